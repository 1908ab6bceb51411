/*
 * Runs the kind inference passes over hand-built type constructors, signatures, classes and an
 * instance, and reads back the kinds they store. A test first builds the definitions with their
 * kind slots unset or holding only a variable count, then hands a whole group to one pass, which
 * fills the slots in place. A kind left undetermined by its uses becomes *. Failing passes abandon
 * the command, and their printed report depends on the global toggle fullKindErrors.
 */
#include <functional>

#include "base/options.h"
#include "static/static.h"
#include "types/types_fixture.h"

namespace {

class KindsTest : public TypesTest {
 protected:
  void SetUp() override {
    TypesTest::SetUp();
    toggles.fullKindErrors = 0;
    // Eq gets its parameter kind by hand, so constraints on it can be checked without running the
    // class pass first.
    cclass(r.constants["Eq"]).kinds = pair(STAR, NIL);
    cclass(r.constants["Eq"]).arity = 1;
  }
  // The toggles are global and KindErrors switches this one on, so it is reset here for whatever
  // runs next.
  void TearDown() override { toggles.fullKindErrors = 0; }

  Cell con(const char* s) { return ap(IDENT_CON, textCell(findText(s))); }
  Cell dataType(const char* s, int arity, std::initializer_list<Cell> constructors) {
    Cell cs;
    // Consing from the last constructor to the first leaves the list in the order written.
    for (auto it = std::rbegin(constructors); it != std::rend(constructors); ++it) cs = cons(*it, cs);
    return defineTycon(s, DATA_DEFN, arity, NIL, cs);
  }
  // The slot for the kinds starts out holding just the number of variables; kindSignature replaces
  // it with the kinds it infers.
  static Cell scheme(int count, Cell body) { return pair(TYPE_SCHEME, pair(mkSelector(count), body)); }
  Cell qualified(const char* ctx, const char* t) { return pair(CONTEXT_TYPE, pair(r.context(ctx), r.type(t))); }

  // The report of a failing pass, with the error header "ERROR: ".
  static std::string report(const std::function<void()>& pass) {
    testing::internal::CaptureStdout();
    // An EXPECT rather than an ASSERT: when the pass does not throw, the capture is still ended on
    // the next line.
    EXPECT_THROW(pass(), CommandAbort);
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(KindsTest, DataTypesGetKindsFromTheirFields) {
  // data T f a = C (f a) | D;  data P a = P Int;  type S a = [a]
  Cell t = dataType("T", 2, {ap(con("C"), r.type("a b")), con("D")});
  Cell p = dataType("P", 1, {ap(con("P"), r.type("Int"))});
  Cell s = defineTycon("S", SYNONYM_DEFN, 1, NIL, r.type("[a]"));
  kindTyconGroup(cons(t, cons(p, cons(s, NIL))));
  // The field applies a to b, so a needs an arrow kind. Nothing says more about b, which becomes
  // *, and a is then * -> *.
  EXPECT_EQ(showKind(tycon(t).kind), "(* -> *) -> * -> *");
  // The parameter of P is not used in any field, so its kind is free and becomes *.
  EXPECT_EQ(showKind(tycon(p).kind), "* -> *");
  EXPECT_EQ(showKind(tycon(s).kind), "* -> *");
  // Kind variables come from the same table as type variables, and the pass must give them back.
  EXPECT_EQ(checker.work.typeVarCount, 0);
}

TEST_F(KindsTest, MutuallyRecursiveTypesAgreeInEitherOrder) {
  // data A f = A (B f);  data B g = B (g Int) (A g)
  Cell a = dataType("A", 1, {});
  Cell b = dataType("B", 1, {});
  // The fields are filled in only now because each type mentions the other, and the reader has to
  // know both names.
  tycon(a).defn = cons(ap(con("A"), r.type("B a")), NIL);
  tycon(b).defn = cons(ap(ap(con("B"), r.type("a Int")), r.type("A a")), NIL);
  // A is constrained only through B, where g is applied to Int. With A first in the group, that
  // fact must still reach it before its kind is settled.
  for (Cell group : {cons(a, cons(b, NIL)), cons(b, cons(a, NIL))}) {
    kindTyconGroup(group);
    EXPECT_EQ(showKind(tycon(a).kind), "(* -> *) -> *");
    EXPECT_EQ(showKind(tycon(b).kind), "(* -> *) -> *");
  }
}

TEST_F(KindsTest, SignaturesGetTheKindsOfTheirVariables) {
  // In (a b, c) both b and c are free to become *. In the third row a occurs only in the context
  // and takes its kind from Eq. In the last, Either b still lacks an argument and has kind * -> *,
  // so a must be (* -> *) -> *.
  struct Case {
    Cell scheme;
    const char* kinds;
  } cases[] = {
      {scheme(2, r.type("a b -> b")), "(* -> *) -> * -> *"},
      {scheme(3, r.type("(a b, c)")), "(* -> *) -> * -> * -> *"},
      {scheme(1, qualified("Eq a", "Int")), "* -> *"},
      {scheme(2, r.type("a (Either b)")), "((* -> *) -> *) -> * -> *"},
  };
  for (const Case& c : cases) {
    kindSignature(1, c.scheme);
    EXPECT_EQ(showKind(fst(snd(c.scheme))), c.kinds);
  }
  Cell plain = r.type("Int -> Int");
  kindSignature(1, plain);  // no generic variables: nothing to store
  // The list of schemes awaiting their kinds must be empty once a pass is done.
  EXPECT_EQ(checker.work.openSchemes, NIL);
}

TEST_F(KindsTest, SignatureWithManyVariablesGetsItsKinds) {
  // Only the first of the 150 variables is used; the others must get a kind all the same.
  Cell s = scheme(150, r.type("a"));
  kindSignature(1, s);
  Cell kinds = fst(snd(s));
  int n = 0;
  // A function kind is a pair of argument and result, so following snd visits one variable at a
  // time and ends at the result kind.
  for (; isPair(kinds); kinds = snd(kinds)) {
    ASSERT_EQ(fst(kinds), STAR);
    n++;
  }
  EXPECT_EQ(n, 150);
  EXPECT_EQ(kinds, STAR);
}

TEST_F(KindsTest, KindErrors) {
  Cell maybe = r.constants["Maybe"];
  // The passes are closures because each runs twice, once for either form of the report. The brief
  // form quotes the type only when a constructor application is at fault.
  struct Case {
    std::function<void()> pass;
    const char* brief;
    const char* full;
  } cases[] = {
      {[&] { kindSignature(3, maybe); },
       "ERROR: Illegal type in type expression\n\n",
       "ERROR: Kind error in type expression\n*** constructor    : Maybe\n*** kind           : * -> *\n"
       "*** does not match : *\n\n"},
      {[&] { kindSignature(3, r.type("Int Bool")); },
       "ERROR: Illegal type \"Int Bool\" in constructor application\n\n",
       "ERROR: Kind error in constructor application\n*** expression     : Int Bool\n"
       "*** constructor    : Int\n*** kind           : *\n*** does not match : a -> b\n\n"},
      {[&] { kindSignature(3, r.type("Maybe Maybe")); },
       "ERROR: Illegal type \"Maybe Maybe\" in constructor application\n\n",
       "ERROR: Kind error in constructor application\n*** expression     : Maybe Maybe\n"
       "*** constructor    : Maybe\n*** kind           : * -> *\n*** does not match : *\n\n"},
      {[&] { kindSignature(3, scheme(1, r.type("a a"))); },
       "ERROR: Illegal type \"a a\" in constructor application\n\n",
       "ERROR: Kind error in constructor application\n*** expression     : a a\n*** constructor    : a\n"
       "*** kind           : a -> b\n*** does not match : a\n"
       "*** because        : unification would give infinite kind\n\n"},
      {[&] { kindSignature(3, qualified("Eq Maybe", "Int")); },
       "ERROR: Illegal type in class constraint\n\n",
       "ERROR: Kind error in class constraint\n*** constructor    : Maybe\n*** kind           : * -> *\n"
       "*** does not match : *\n\n"},
      {[&] { kindTyconGroup(cons(dataType("Bad", 0, {ap(con("Bad"), maybe)}), NIL)); },
       "ERROR: Illegal type in datatype definition\n\n",
       "ERROR: Kind error in datatype definition\n*** constructor    : Maybe\n*** kind           : * -> *\n"
       "*** does not match : *\n\n"},
      {[&] { kindTyconGroup(cons(defineTycon("Syn", SYNONYM_DEFN, 0, NIL, maybe), NIL)); },
       "ERROR: Illegal type in synonym definition\n\n",
       "ERROR: Kind error in synonym definition\n*** constructor    : Maybe\n*** kind           : * -> *\n"
       "*** does not match : *\n\n"},
  };
  for (const Case& c : cases) {
    toggles.fullKindErrors = 0;
    EXPECT_EQ(report(c.pass), c.brief);
    // The full form adds the term, its kind and the kind its place demands, as in Int Bool, where
    // Int has kind * but is applied like a -> b.
    toggles.fullKindErrors = 1;
    EXPECT_EQ(report(c.pass), c.full);
  }
}

TEST_F(KindsTest, SynonymsNeedAllTheirArguments) {
  // String takes no parameter and is given one; Endo, below, takes one and is given none.
  EXPECT_EQ(report([&] { kindSignature(2, r.type("String Int")); }),
            "ERROR: Wrong number of arguments for type synonym \"String\"\n");
  EXPECT_EQ(report([&] { kindSignature(2, r.type("Endo -> Int")); }),
            "ERROR: Wrong number of arguments for type synonym \"Endo\"\n");
  // The checker starts afresh after a failed pass.
  Cell s = scheme(1, r.type("Endo a"));
  kindSignature(2, s);
  EXPECT_EQ(showKind(fst(snd(s))), "* -> *");
}

TEST_F(KindsTest, ClassGroupsInferParameterAndMemberKinds) {
  // class Functor f where fmap :: (a -> b) -> f a -> f b
  // class Eq a => Ord a where cmp :: a -> a -> Bool   (one group with Eq)
  Cell functor = newClass(findText("Functor"));
  Cell eq = r.constants["Eq"];
  Cell ord = r.constants["Ord"];
  r.constants["Functor"] = functor;
  Cell fmap = scheme(3, qualified("Functor a", "(b -> c) -> a b -> a c"));
  Cell cmp = scheme(1, qualified("Ord a", "a -> a -> Bool"));
  // Fills in a class as static analysis would leave it, with at most one member signature, held
  // with its line number; the kinds are left to the pass.
  auto define = [&](Cell c, const char* head, const char* supers, Cell member) {
    ClassRecord& k = cclass(c);
    k.arity = 1;
    k.line = 4;
    k.head = r.type(head);
    k.supers = r.context(supers);
    k.members = member == NIL ? NIL : cons(pair(mkInt(5), pair(NIL, member)), NIL);
  };
  define(functor, "Functor a", "", fmap);
  define(eq, "Eq a", "", NIL);
  define(ord, "Ord a", "Eq a", cmp);
  // The three classes go in as one group, so Ord can take its parameter's kind from its superclass
  // Eq as well as from cmp.
  kindClassGroup(cons(functor, cons(eq, cons(ord, NIL))));
  auto kinds = [](Cell ks) { return printed([&](std::FILE* f) { printKinds(f, ks); }); };
  // The member applies a to b and to c, which makes the class parameter a constructor of kind * ->
  // *.
  EXPECT_EQ(kinds(cclass(functor).kinds), "(* -> *)");
  EXPECT_EQ(kinds(cclass(eq).kinds), "(*)");
  EXPECT_EQ(kinds(cclass(ord).kinds), "(*)");
  // The class variable comes first, then b and c of the member itself.
  EXPECT_EQ(showKind(fst(snd(fmap))), "(* -> *) -> * -> * -> *");
  EXPECT_EQ(showKind(fst(snd(cmp))), "* -> *");
  EXPECT_EQ(checker.work.openSchemes, NIL);

  // instance Eq a => Functor (Either a);  instance Functor Int
  Cell i = newInst();
  inst(i).line = 9;
  inst(i).head = r.type("Functor (Either a)");
  inst(i).context = r.context("Eq a");
  // The second argument is 1 here, where the head has the variable a, and 0 below, where it has
  // none. Either a still lacks one argument, which is just the kind * -> * that Functor asks for.
  kindInstance(i, 1);
  EXPECT_EQ(kinds(inst(i).kinds), "(*)");
  Cell bad = newInst();
  inst(bad).head = r.type("Functor Int");
  // Int has kind * while the class pass gave Functor's parameter * -> *, so the head itself breaks
  // the constraint.
  EXPECT_EQ(report([&] { kindInstance(bad, 0); }), "ERROR: Illegal type in class constraint\n\n");
}

}  // namespace
