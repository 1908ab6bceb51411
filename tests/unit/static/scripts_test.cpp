// Static analysis of parsed scripts: every report with its line, and the
// groups and names a good script leaves.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "load/load.h"
#include "trees.h"

using namespace trees;

namespace {

// Parses the text as a script file named "script" and analyses it.
void load(const std::string& text) {
  // mkstemp fills in the X's, so this must be a writable array; the file it makes is removed on
  // both ways out.
  char path[] = "/tmp/wendle-static-XXXXXX";
  int fd = mkstemp(path);
  // A failed ASSERT returns from this helper alone; the calling test goes on with its next
  // statement.
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  // Reports quote this name and not the temporary path, which differs from run to run, so the
  // expected texts can be fixed strings.
  setCurrentFile("script");
  try {
    parseScript(path, static_cast<long>(text.size()));
    checkDefns();
  } catch (const CommandAbort&) {
    unlink(path);
    // The file is removed first, then the abort goes on to the caller, where failureOf expects it.
    throw;
  }
  unlink(path);
  setCurrentFile(nullptr);
}

struct ScriptCase {
  const char* name;
  const char* script;
  // The expected report without its final newline, which the test adds.
  const char* report;
};
// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ScriptErrors : public Installed, public testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptErrors, Reported) {
  // The whole output is compared, so an extra message or a different line number fails the case.
  EXPECT_EQ(failureOf([] { load(GetParam().script); }), std::string(GetParam().report) + "\n");
}

const ScriptCase scriptErrors[] = {
    {"RepeatedTypeVariable", "type T a a = a\n",
     "ERROR \"script\" (line 1): Repeated type variable \"a\" on left hand side"},
    {"RecursiveSynonym", "x = ()\ntype T = [T]\n", "ERROR \"script\" (line 2): Recursive type synonym \"T\""},
    {"MutuallyRecursiveSynonyms", "type A = B\ntype B = A\n",
     "ERROR \"script\" (line 1): Type synonyms \"A\" and \"B\" are mutually recursive"},
    {"UndefinedTypeVariable", "data T = C a\n", "ERROR \"script\" (line 1): Undefined type variable \"a\""},
    {"UndefinedTypeConstructor", "data T = C U\n", "ERROR \"script\" (line 1): Undefined type constructor \"U\""},
    {"RepeatedConstructor", "data A = C\ndata B = D | C\n",
     "ERROR \"script\" (line 1): Repeated definition for constructor function \"C\""},
    {"RestrictedSynonymWithoutBinding", "type T = () in f\n",
     "ERROR \"script\" (line 1): No top level binding of \"f\" for restricted synonym \"T\""},
    {"ClassHeaderNotAVariable", "class Eq [a]\n", "ERROR \"script\" (line 1): Type variable required in class header"},
    {"RepeatedClassVariable", "class C a a\n", "ERROR \"script\" (line 1): Repeated type variable \"a\" in class header"},
    {"UndefinedClass", "instance Foo ()\n", "ERROR \"script\" (line 1): Undefined class \"Foo\""},
    {"WrongNumberOfClassArguments", "class C a\ninstance C () ()\n",
     "ERROR \"script\" (line 2): Wrong number of arguments for class \"C\""},
    {"SignatureInInstance", "class C a where\n  f :: a -> a\ninstance C () where\n  f :: ()\n",
     "ERROR \"script\" (line 3): Type signature decls not permitted in instance decl"},
    {"NoMember", "class C a where\n  f :: a -> a\ninstance C () where\n  g x = x\n",
     "ERROR \"script\" (line 4): No member \"g\" in class \"C\""},
    {"PatternBindingInInstance", "class C a where\n  f, g :: a\ninstance C () where\n  (f, g) = ((), ())\n",
     "ERROR \"script\" (line 4): Pattern binding illegal in instance declaration"},
    {"RepeatedMember", "class C a where\n  f :: a\nclass D a where\n  f :: a\n",
     "ERROR \"script\" (line 2): Repeated definition for member function \"f\""},
    {"NPlusZero", "f (n+0) = n\n", "ERROR \"script\" (line 1): Integer k in (n+k) pattern must be > 0"},
    {"NPlusVariable", "f (n+x) = n\n", "ERROR \"script\" (line 1): Second argument in (n+k) pattern must be an integer"},
    {"OneTimesN", "f (1*n) = n\n", "ERROR \"script\" (line 1): Integer c in (c*n) pattern must be > 1"},
    {"RepeatedPatternVariable", "f x x = x\n", "ERROR \"script\" (line 1): Repeated variable \"x\" in pattern"},
    {"DifferentArities", "f x = ()\nf x y = ()\n",
     "ERROR \"script\" (line 1): Equations give different arities for \"f\""},
    {"MultiplyDefined", "f x = ()\ng = ()\nf y = ()\n", "ERROR \"script\" (line 1): \"f\" multiply defined"},
    {"UnitLhs", "() = p\n", "ERROR \"script\" (line 1): No variables defined in lhs pattern"},
    {"NilLhs", "[] = p\n", "ERROR \"script\" (line 1): Improper left hand side"},
    {"IntegerLhs", "1 = x\n", "ERROR \"script\" (line 1): Improper left hand side"},
    {"TupleAppliedOnLhs", "(x, y) z = (1, 2)\n", "ERROR \"script\" (line 1): Improper left hand side"},
    {"TupleAppliedInPattern", "f ((a, b) c) = a\n", "ERROR \"script\" (line 1): Illegal pattern syntax"},
    {"OperatorEquationOverApplication", "f x + 1 = ()\n", "ERROR \"script\" (line 1): Illegal pattern syntax"},
    {"ConstructorArity", "data Maybe a = Nothing | Just a\nf (Just x y) = x\n",
     "ERROR \"script\" (line 2): Constructor function \"Just\" needs 1 args in pattern"},
    {"SignatureWithoutBody", "x, y :: ()\nx = ()\n",
     "ERROR \"script\" (line 1): Type declaration for variable \"y\" with no body"},
    {"RepeatedSignature", "x :: ()\nx = ()\nx :: ()\n", "ERROR \"script\" (line 3): Repeated type declaration for \"x\""},
    {"UndefinedVariable", "f = ()\ng = f\nh = let y = () in z\n", "ERROR \"script\" (line 3): Undefined variable \"z\""},
    {"GeneratorDoesNotSeeItsOwnPattern", "s = [x | x <- x]\n", "ERROR \"script\" (line 1): Undefined variable \"x\""},
    {"WildcardInExpression", "g = _\n", "ERROR \"script\" (line 1): Illegal `_' in expression"},
    {"AsPatternInExpression", "g = x@y\n", "ERROR \"script\" (line 1): Illegal `@' in expression"},
    {"LazyPatternInExpression", "g = ~x\n", "ERROR \"script\" (line 1): Illegal `~' in expression"},
    {"FixityWithoutDefinition", "infixl 6 +++\nf = ()\n",
     "ERROR \"script\": No top level definition for operator symbol \"+++\""},
    {"AmbiguousMember", "class C a where\n  f :: ()\n",
     "ERROR \"script\" (line 2): Ambiguous type signature in class declaration\n"
     "*** ambiguous type : C a => ()\n*** assigned to    : f\n"},
};

// The names become parts of test names, so they must be unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(Script, ScriptErrors, testing::ValuesIn(scriptErrors),
                         [](const testing::TestParamInfo<ScriptCase>& c) { return std::string(c.param.name); });

using Scripts = Installed;

TEST_F(Scripts, GroupsInDependencyOrder) {
  load("k = h\nf = g\nh = ()\ng = f\nr = let { x = y; y = () } in x\n");
  // h comes before k, which uses it, although k is written first. f and g use each other and
  // therefore share a group.
  EXPECT_EQ(groupTexts(scriptLists.valDefns), "[h] [k] [f g] [r]");
  Cell r = bindingIn(scriptLists.valDefns, "r");
  // From the binding of r this skips the variable and the type, takes the first alternative and
  // skips its arguments and line, which leaves the body.
  Cell let = snd(snd(fst(snd(snd(r)))));
  ASSERT_TRUE(isTagged(let, LET_IN));
  // Local bindings are sorted like those of the top level: x = y is written first but needs y.
  EXPECT_EQ(groupTexts(fst(snd(let))), "[y] [x]");
}

// A fixity for a constructor of the script itself needs no binding.
TEST_F(Scripts, FixityOfOwnConstructor) {
  // The mark starts a new script, so the constructor declared below belongs to the script that
  // gives its fixity.
  startScriptMark();
  load("infixr 5 :+:\ndata P = () :+: ()\n");
  // Reaching this line already shows that the fixity was accepted, since load would have thrown;
  // the arity counts the operands on both sides of the infix constructor.
  EXPECT_EQ(name(findName(findText(":+:"))).arity, 2);
}

// A name of an earlier script cannot be defined again.
TEST_F(Scripts, RedefiningAnEarlierName) {
  load("class C a where\n  map :: a -> a\n");
  // Without a new mark, map would not count as a name of an earlier script.
  startScriptMark();
  EXPECT_EQ(failureOf([] { load("xs = ()\nmap f = f\n"); }),
            "ERROR \"script\" (line 2): Attempt to redefine variable \"map\"\n");
}

TEST_F(Scripts, AGoodScript) {
  load(
      "data List a = Nil | Cons a (List a)\n"
      "class Container f where\n"
      "  empty :: f a\n"
      "  insert :: a -> f a -> f a\n"
      "  insert x c = c\n"
      "instance Container List where\n"
      "  empty = Nil\n"
      "len :: List a -> Int'\n"
      "len Nil = zero\n"
      "len (Cons _ xs) = len xs\n"
      "type Int' = ()\n"
      "zero = ()\n");
  // len uses zero, so zero comes first, and the recursion of len leaves it alone in its group.
  EXPECT_EQ(groupTexts(scriptLists.valDefns), "[zero] [len]");
  Cell cons = findName(findText("Cons"));
  // Constructors and members are counted differently: Cons, the second constructor, has number 1,
  // while insert, the second member, has number 2.
  EXPECT_EQ(name(cons).number, 1);
  EXPECT_EQ(name(cons).arity, 2);
  Cell insert = findName(findText("insert"));
  EXPECT_EQ(name(insert).number, 2);
  Cell container = findClass(findText("Container"));
  // The one default is for insert, the second member, so the list also has a place for empty. The
  // instance defines just empty, the first member, and its list has length 1.
  EXPECT_EQ(length(cclass(container).defaults), 2);
  Cell in = fst(scriptLists.instDefns);
  EXPECT_EQ(length(inst(in).members), 1);
  EXPECT_EQ(name(findName(findText("len"))).defn, RESERVED_DEFN);
  // The signature of len mentions the variable a, so it is closed into a scheme.
  Cell sigType = fst(snd(bindingIn(scriptLists.valDefns, "len")));
  EXPECT_TRUE(isTagged(sigType, TYPE_SCHEME));
}

// type T = () in f, g :: T: the signature joins the top level, and only the
// groups defining f or g see through T.
TEST_F(Scripts, RestrictedSynonym) {
  load("type T = () in f, g :: T\nf = ()\ng = f\nh = ()\n");
  Cell t = findTycon(findText("T"));
  // This type has no variables and stays the bare constructor T, without a scheme around it.
  EXPECT_EQ(fst(snd(bindingIn(scriptLists.valDefns, "g"))), t);
  EXPECT_EQ(groupTexts(scriptLists.valDefns), "[f] [g] [h]");
  // The second group is that of g, which the declaration lists, so T becomes an ordinary synonym
  // while that group is handled.
  revealRestrictedSynonyms(fst(snd(scriptLists.valDefns)));
  EXPECT_EQ(tycon(t).what, SYNONYM_DEFN);
  // The group of h is not listed, and the same call makes T restricted again. The state of T thus
  // follows the latest group passed in.
  revealRestrictedSynonyms(fst(snd(snd(scriptLists.valDefns))));
  EXPECT_EQ(tycon(t).what, RESTRICTED_SYNONYM_DEFN);
}

// A load that fails part way leaves nothing that disturbs the next one.
TEST_F(Scripts, FailedLoadThenGoodLoad) {
  // w is undefined, so the analysis stops inside a let within a case alternative, with the
  // variables of both still in scope. The report itself is ignored, as the test is about what
  // remains.
  failureOf([] { load("f x = case x of { y -> let z = y in w }\n"); });
  controlBroadcast(Control::RESET);
  // The same script with z in place of w: it uses the same names again, so anything left of the
  // first attempt could upset it.
  load("f x = case x of { y -> let z = y in z }\n");
  EXPECT_EQ(groupTexts(scriptLists.valDefns), "[f]");
}

}  // namespace
