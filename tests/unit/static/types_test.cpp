// Type definitions: checks, conversion, synonym expansion, dependency order,
// constructors and restricted synonyms.
#include "trees.h"

using namespace trees;

namespace {

// The constructors stay in the order given, and that order sets their numbers. The returned cell
// is the entry that recordTycon has just put at the front of scriptLists.tyconDefns.
Cell data(int line, Cell lhs, std::initializer_list<Cell> constrs) { return recordTycon(line, lhs, list(constrs), DATA_DEFN); }
Cell synonym(int line, Cell lhs, Cell rhs) { return recordTycon(line, lhs, rhs, SYNONYM_DEFN); }

class TypeErrors : public Installed, public testing::WithParamInterface<ErrorCase> {};

TEST_P(TypeErrors, Reported) {
  // The script only records definitions, so it has to run before checkDefns, which does the
  // checking. A row that raises no error fails too, because outputOf expects a CommandAbort.
  GetParam().script();
  EXPECT_EQ(failureOf(checkDefns), error(GetParam().message));
}

// Each row builds its trees inside a lambda, so they are made when the test runs, after the
// fixture is set up, and not while this array is initialized.
const ErrorCase typeErrors[] = {
    {"RepeatedTypeVariable", [] { synonym(1, apply(con("T"), {var("a"), var("a")}), var("a")); },
     "Repeated type variable \"a\" on left hand side"},
    {"RecursiveSynonym", [] { synonym(1, con("T"), kept::ap(LIST, con("T"))); }, "Recursive type synonym \"T\""},
    {"MutuallyRecursiveSynonyms",
     [] {
       synonym(1, con("A"), con("B"));
       synonym(2, con("B"), con("A"));
     },
     "Type synonyms \"A\" and \"B\" are mutually recursive"},
    {"CycleClosesAtItsFirstSynonym",
     [] {
       // Applying to an empty list gives back con("B") itself, so A is plainly B. The cycle runs
       // A, B, C and back to A, and the message names its first synonym and the one that refers
       // back to it, leaving out B.
       synonym(1, con("A"), apply(con("B"), {}));
       synonym(2, con("B"), kept::ap(LIST, con("C")));
       synonym(3, con("C"), arrow(UNIT, con("A")));
     },
     "Type synonyms \"A\" and \"C\" are mutually recursive"},
    {"UndefinedTypeVariable", [] { data(1, con("T"), {apply(con("C"), {var("a")})}); },
     "Undefined type variable \"a\""},
    {"UndefinedTypeConstructor", [] { data(1, con("T"), {apply(con("C"), {con("U")})}); },
     "Undefined type constructor \"U\""},
    {"RepeatedConstructor",
     [] {
       // The two C's belong to different types, yet they clash: constructor names are shared by
       // the whole script.
       data(1, con("A"), {con("C")});
       data(2, con("B"), {con("D"), con("C")});
     },
     "Repeated definition for constructor function \"C\""},
    {"RestrictedSynonymWithoutBinding", [] { recordTycon(1, con("T"), UNIT, reversed({var("f")})); },
     "No top level binding of \"f\" for restricted synonym \"T\""},
};

// The row names become part of the test names, so they must be unique and use only characters that
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Script, TypeErrors, testing::ValuesIn(typeErrors), caseName);

// data Maybe a = Nothing | Just a
TEST_F(Installed, ConstructorsAreNumberedAndTyped) {
  Cell maybe = data(7, apply(con("Maybe"), {var("a")}), {con("Nothing"), apply(con("Just"), {var("a")})});
  checkDefns();
  Cell nothing = findName(findText("Nothing"));
  Cell just = findName(findText("Just"));
  ASSERT_NE(just, NIL);
  EXPECT_EQ(fst(tycon(maybe).defn), nothing);
  EXPECT_EQ(fst(snd(tycon(maybe).defn)), just);
  EXPECT_EQ(scriptLists.tyconDefns, NIL);

  NameRecord& j = name(just);
  EXPECT_EQ(j.defn, CONSTRUCTOR_DEFN);
  EXPECT_EQ(j.arity, 1);
  EXPECT_EQ(j.number, 1);
  EXPECT_EQ(j.line, 7);
  ASSERT_TRUE(isTagged(j.type, TYPE_SCHEME));
  // Two steps pass the TYPE_SCHEME tag and the first part of the scheme, leaving the tree ((ARROW
  // a) (Maybe a)) with the type variable a as offset 0.
  Cell t = snd(snd(j.type));  // a -> Maybe a
  EXPECT_EQ(fst(fst(t)), ARROW);
  EXPECT_EQ(snd(fst(t)), mkOffset(0));
  EXPECT_EQ(fst(snd(t)), maybe);
  EXPECT_EQ(snd(snd(t)), mkOffset(0));

  EXPECT_EQ(name(nothing).number, 0);
  EXPECT_EQ(name(nothing).arity, 0);
  // Nothing takes no arguments, so the body of its scheme is the result type with no arrow around
  // it.
  EXPECT_EQ(snd(snd(name(nothing).type)), snd(t)) << "constructors share the result type";
}

// type P a = (a, a); type Q = P (); data D = D (P ())
TEST_F(Installed, SynonymsAreExpandedOnlyInSynonyms) {
  Cell p = synonym(1, apply(con("P"), {var("a")}), tuple({var("a"), var("a")}));
  Cell q = synonym(2, con("Q"), apply(con("P"), {UNIT}));
  data(3, con("D"), {apply(con("D"), {apply(con("P"), {UNIT})})});
  checkDefns();
  // The body (a, a) with () for a is the 2-tuple constructor applied twice to UNIT, with no
  // mention of P left.
  Cell qt = tycon(q).defn;
  EXPECT_EQ(fst(fst(qt)), mkTuple(2));
  EXPECT_EQ(snd(fst(qt)), UNIT);
  EXPECT_EQ(snd(qt), UNIT);
  // D has no type variables, so its type carries no scheme tag and starts at the arrow. The
  // argument is still an application of P.
  Cell dt = name(findName(findText("D"))).type;  // P () -> D
  EXPECT_EQ(fst(snd(fst(dt))), p);
  EXPECT_EQ(snd(tycon(p).defn), mkOffset(0));
}

// data A = A B; data B = B A; data C = C A
TEST_F(Installed, MutuallyRecursiveDataTypesShareAGroup) {
  Cell a = data(1, con("A"), {apply(con("A"), {con("B")})});
  Cell b = data(2, con("B"), {apply(con("B"), {con("A")})});
  Cell c = data(3, con("C"), {apply(con("C"), {con("A")})});
  // The steps are run one by one because the kind field holds the list of types a definition uses
  // only until sccTycons has run.
  for (Cell ts = scriptLists.tyconDefns; ts != NIL; ts = snd(ts)) checkTyconDefn(fst(ts));
  EXPECT_EQ(fst(tycon(c).kind), a);
  checkSynonyms(scriptLists.tyconDefns);
  // A and B use each other and form one group; C uses A and so comes after it.
  Cell groups = sccTycons(scriptLists.tyconDefns);
  ASSERT_EQ(length(groups), 2);
  EXPECT_EQ(length(fst(groups)), 2);
  EXPECT_EQ(fst(fst(groups)), a);
  EXPECT_EQ(fst(snd(fst(groups))), b);
  EXPECT_EQ(fst(fst(snd(groups))), c);
  EXPECT_EQ(tycon(a).kind, mkInt(0));
}

// type T = () in f, g :: T;  f = ();  g = ()
TEST_F(Installed, RestrictedSynonyms) {
  // The list of names in the fourth argument, where a plain synonym has SYNONYM_DEFN, marks T as
  // restricted. Reversing it puts the signature of g first, which the check on the first item
  // below relies on.
  Cell t = recordTycon(1, con("T"), UNIT, reversed({var("f"), sig(1, {"g"}, con("T"))}));
  scriptLists.valDefns = reversed({eqn(var("f"), 2, UNIT), eqn(var("g"), 3, UNIT)});
  checkDefns();
  EXPECT_EQ(tycon(t).what, RESTRICTED_SYNONYM_DEFN);
  Cell items = snd(fst(scriptLists.restrictedSynonyms));
  EXPECT_TRUE(isTagged(fst(items), IDENT_VAR)) << "the signature was moved out";
  EXPECT_EQ(fst(snd(bindingIn(scriptLists.valDefns, "g"))), t);

  // The groups of f and g do not depend on each other and stand in script order, f first.
  Cell groupOfG = fst(snd(scriptLists.valDefns));
  Cell groupOfF = fst(scriptLists.valDefns);
  revealRestrictedSynonyms(groupOfF);
  EXPECT_EQ(tycon(t).what, SYNONYM_DEFN);
  revealRestrictedSynonyms(groupOfG);
  EXPECT_EQ(tycon(t).what, SYNONYM_DEFN);
  // A hand-made binding of h, which T does not list, so T must turn opaque again.
  revealRestrictedSynonyms(list({pair(var("h"), pair(Cell(), Cell()))}));
  EXPECT_EQ(tycon(t).what, RESTRICTED_SYNONYM_DEFN);
  // T is revealed once more so that the hiding has something to undo. Hiding also empties
  // restrictedSynonyms, so it comes last.
  revealRestrictedSynonyms(groupOfF);
  hideRestrictedSynonyms();
  EXPECT_EQ(tycon(t).what, RESTRICTED_SYNONYM_DEFN);
  EXPECT_EQ(scriptLists.restrictedSynonyms, NIL);
}

}  // namespace
