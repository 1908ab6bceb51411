// Classes, instances and signatures: headers, superclass order, members and
// their numbering, member definitions, constraints and ambiguity.
#include "trees.h"

using namespace trees;

namespace {

// class C a where f, g :: a -> a   (the body last first, as parsed)
Cell classC(Cell body) {
  return recordClass(1, Cell(), apply(con("C"), {var("a")}),
                     appendOnto(body, list({sig(2, {"f", "g"}, arrow(var("a"), var("a")))})));
}

// The kinds of a scheme over one variable of kind *: * -> *.
bool isOneStarVariable(Cell kinds) { return isPair(kinds) && fst(kinds) == STAR && snd(kinds) == STAR; }

class ClassErrors : public Installed, public testing::WithParamInterface<ErrorCase> {};

TEST_P(ClassErrors, Reported) {
  // The trees are built inside the test, after SetUp, because they need the installation;
  // checkDefns then analyses what the script recorded.
  GetParam().script();
  EXPECT_EQ(failureOf(checkDefns), error(GetParam().message));
}

const ErrorCase classErrors[] = {
    {"TypeVariableRequired", [] { recordClass(1, Cell(), apply(con("Eq"), {kept::ap(LIST, var("a"))}), Cell()); },
     "Type variable required in class header"},
    {"RepeatedClassVariable", [] { recordClass(1, Cell(), apply(con("C"), {var("a"), var("a")}), Cell()); },
     "Repeated type variable \"a\" in class header"},
    {"UndefinedSuperclass",
     [] { recordClass(1, list({apply(con("Foo"), {var("a")})}), apply(con("C"), {var("a")}), Cell()); },
     "Undefined class \"Foo\""},
    {"RepeatedMember",
     [] {
       // Both signatures are put last first, the order in which the parser would leave them.
       recordClass(1, Cell(), apply(con("C"), {var("a")}), reversed({sig(2, {"f"}, var("a")), sig(3, {"f"}, var("a"))}));
     },
     "Repeated definition for member function \"f\""},
    {"PatternBindingInClass",
     [] { classC(list({eqn(tuple({var("x"), var("y")}), 3, tuple({UNIT, UNIT}))})); },
     "Pattern binding illegal in class declaration"},
    {"WrongNumberOfClassArguments",
     [] {
       // The class is recorded as well, so the instance gets past the lookup of C and fails on its
       // two arguments.
       classC(Cell());
       recordInstance(4, Cell(), apply(con("C"), {UNIT, UNIT}), Cell());
     },
     "Wrong number of arguments for class \"C\""},
    {"SignatureInInstance",
     [] {
       classC(Cell());
       recordInstance(4, Cell(), apply(con("C"), {UNIT}), list({sig(5, {"f"}, UNIT)}));
     },
     "Type signature decls not permitted in instance decl"},
    {"NoSuchMember",
     [] {
       // The class has the members f and g, so h is the name that cannot be found.
       classC(Cell());
       recordInstance(4, Cell(), apply(con("C"), {UNIT}), list({eqn(var("h"), 5, UNIT)}));
     },
     "No member \"h\" in class \"C\""},
    {"PatternBindingInInstance",
     [] {
       classC(Cell());
       recordInstance(4, Cell(), apply(con("C"), {UNIT}), list({eqn(tuple({var("f"), var("g")}), 5, UNIT)}));
     },
     "Pattern binding illegal in instance declaration"},
    {"UndefinedVariableInDefault",
     [] { classC(list({eqn(apply(var("f"), {var("x")}), 3, var("nowhere"))})); },
     "Undefined variable \"nowhere\""},
};

INSTANTIATE_TEST_SUITE_P(Script, ClassErrors, testing::ValuesIn(classErrors), caseName);

// class C a where { f, g :: a -> a; g x = h x };  h y = y
TEST_F(Installed, MembersAndDefaults) {
  Cell x = var("x");
  // The default of g calls h, which is bound at the top level and not in the class. The cell x
  // serves as both pattern and argument, which the last check relies on.
  Cell c = classC(list({eqn(apply(var("g"), {x}), 3, apply(var("h"), {x}))}));
  scriptLists.valDefns = list({eqn(apply(var("h"), {var("y")}), 4, var("y"))});
  checkDefns();
  ClassRecord& k = cclass(c);
  EXPECT_EQ(fst(k.head), c);
  // The class variable a has become offset 0, the first generic variable.
  EXPECT_EQ(snd(k.head), mkOffset(0));
  ASSERT_EQ(k.memberCount, 2);
  Cell f = fst(k.members);
  Cell g = fst(snd(k.members));
  EXPECT_EQ(textToStr(name(f).text), std::string("f"));
  // Members are numbered from 1 in the order of the signature: f is 1 and g is 2.
  EXPECT_EQ(name(f).number, 1);
  EXPECT_EQ(name(g).number, 2);
  EXPECT_EQ(name(g).defn, MEMBER_DEFN);
  Cell scheme = name(g).type;  // C a => a -> a, over one variable of kind *
  ASSERT_TRUE(isTagged(scheme, TYPE_SCHEME));
  EXPECT_TRUE(isOneStarVariable(fst(snd(scheme))));
  // A scheme is the tag, then the kinds, then the type; a qualified type is the tag, then the
  // predicates, then the type proper. The first predicate is the class head itself.
  Cell qual = snd(snd(scheme));
  ASSERT_TRUE(isTagged(qual, CONTEXT_TYPE));
  EXPECT_EQ(fst(fst(snd(qual))), k.head);

  // Defaults are placed by member number: f has none, so NIL holds its place and the
  // implementation of g comes second.
  ASSERT_EQ(length(k.defaults), 2);
  EXPECT_EQ(fst(k.defaults), NIL);
  Cell impl = fst(snd(k.defaults));
  // A definition is a list of alternatives, each made of its arguments, a line and a body. This
  // takes the body of the first, the application of h to x.
  Cell body = snd(snd(fst(name(impl).defn)));
  EXPECT_EQ(fst(body), fst(bindingIn(scriptLists.valDefns, "h"))) << "a default sees the top level";
  EXPECT_EQ(snd(body), x);
}

// class Eq a;  class Eq a => Ord a
TEST_F(Installed, SuperclassesComeFirst) {
  Cell eq = recordClass(1, Cell(), apply(con("Eq"), {var("a")}), Cell());
  Cell ord = recordClass(2, list({apply(con("Eq"), {var("a")})}), apply(con("Ord"), {var("a")}), Cell());
  // The classes are checked one by one, without checkDefns, so that sccClasses can be called on
  // its own afterwards.
  for (Cell cs = scriptLists.classDefns; cs != NIL; cs = snd(cs)) checkClassDefn(fst(cs));
  EXPECT_EQ(cclass(ord).superCount, 1);
  // At this stage the kinds field starts with the superclass itself, while supers holds
  // predicates, whose fst is the class.
  EXPECT_EQ(fst(cclass(ord).kinds), eq);
  EXPECT_EQ(fst(fst(cclass(ord).supers)), eq);
  // Ord depends on Eq, so the group of Eq must come first; each of the two groups starts with its
  // class.
  Cell groups = sccClasses(scriptLists.classDefns);
  ASSERT_EQ(length(groups), 2);
  EXPECT_EQ(fst(fst(groups)), eq);
  EXPECT_EQ(fst(fst(snd(groups))), ord);
}

// class C a where f, g :: a -> a;  instance C [b] where f y = y
TEST_F(Installed, InstanceMembersByNumber) {
  Cell c = classC(Cell());
  Cell y = var("y");
  Cell in = recordInstance(4, Cell(), apply(con("C"), {ap(LIST, var("b"))}), list({eqn(apply(var("f"), {y}), 5, y)}));
  checkDefns();
  InstanceRecord& r = inst(in);
  EXPECT_EQ(r.cls, c);
  EXPECT_EQ(fst(r.head), c);
  EXPECT_EQ(fst(snd(r.head)), LIST);
  // The b of the list type has become offset 0, just as the variable of a class head does.
  EXPECT_EQ(snd(snd(r.head)), mkOffset(0));
  // g has no definition here and comes after f, so the list ends at f without a place for g.
  ASSERT_EQ(length(r.members), 1);
  Cell alt = fst(name(fst(r.members)).defn);
  EXPECT_EQ(snd(snd(alt)), fst(fst(alt))) << "the body's y is the argument";
}

// class Eq a;  x :: Eq a => a -> a;  x = x
TEST_F(Installed, QualifiedSignature) {
  Cell eq = recordClass(1, Cell(), apply(con("Eq"), {var("a")}), Cell());
  Cell type = ap(CONTEXT_TYPE, pair(list({apply(con("Eq"), {var("a")})}), arrow(var("a"), var("a"))));
  scriptLists.valDefns = reversed({sig(2, {"x"}, type), eqn(var("x"), 3, var("x"))});
  checkDefns();
  // A binding is the variable, then its type, then its alternatives, so this is the declared type.
  Cell scheme = fst(snd(bindingIn(scriptLists.valDefns, "x")));
  ASSERT_TRUE(isTagged(scheme, TYPE_SCHEME));
  EXPECT_TRUE(isOneStarVariable(fst(snd(scheme))));
  // The analysis changes the type in place: the scheme holds the very cell built above, in which
  // the class name has been replaced by the class.
  EXPECT_EQ(snd(snd(scheme)), type);
  EXPECT_EQ(fst(fst(fst(snd(type)))), eq);
  // The constrained variable a also occurs in a -> a, so a use of x can settle it.
  EXPECT_FALSE(isAmbiguous(scheme));
}

// What is analysed decides the wording; the printed type and expression follow.
TEST_F(Installed, AmbiguousSignatures) {
  const std::string header = "ERROR: Ambiguous type signature in ";
  recordClass(1, Cell(), apply(con("Eq"), {var("a")}), Cell());
  // The constraint is on b, which does not occur in a -> a, so no use of x could decide which
  // instance is meant.
  Cell type = ap(CONTEXT_TYPE, pair(list({apply(con("Eq"), {var("b")})}), arrow(var("a"), var("a"))));
  scriptLists.valDefns = reversed({sig(2, {"x"}, type), eqn(var("x"), 3, var("x"))});
  std::string out = failureOf(checkDefns);
  // rfind with position 0 matches at the start of the text or nowhere, so this checks a prefix.
  EXPECT_EQ(out.rfind(header + "type declaration\n*** ambiguous type : ", 0), 0u) << out;
  EXPECT_NE(out.find("\n*** assigned to    : "), std::string::npos);

  // The first analysis was abandoned part way, so a reset comes before the next script is
  // recorded.
  controlBroadcast(Control::RESET);
  // The type of k is () and does not mention the class variable a, which makes the member
  // ambiguous.
  recordClass(1, Cell(), apply(con("K"), {var("a")}), list({sig(2, {"k"}, UNIT)}));
  out = failureOf(checkDefns);
  EXPECT_EQ(out.rfind(header + "class declaration", 0), 0u) << out;
}

TEST_F(Installed, AmbiguityOfInferredTypes) {
  Cell cls = newClass(findText("Eq"));
  Cell pred = ap(cls, mkOffset(1));
  Cell free = ap(cls, mkInt(7));  // a variable of the environment, not generic
  Cell body = arrow(mkOffset(0), mkInt(7));
  // The predicate is on offset 1 while the body has just offset 0 and the environment variable 7,
  // so nothing fixes offset 1.
  EXPECT_TRUE(isAmbiguous(ap(TYPE_SCHEME, pair(STAR, ap(CONTEXT_TYPE, pair(list({pred}), body))))));
  // A predicate on the environment variable does not count, and offset 0 occurs in the body. The
  // type is passed without a scheme around it, which is accepted too.
  EXPECT_FALSE(isAmbiguous(ap(CONTEXT_TYPE, pair(list({free, ap(cls, mkOffset(0))}), body))));
  EXPECT_FALSE(isAmbiguous(body));
}

}  // namespace
