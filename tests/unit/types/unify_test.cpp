/*
 * Checks how types and kinds are unified, resolved and measured against a shared table of type
 * variables. A type is a skeleton read together with an offset, so OFFSET n at offset o means
 * entry n + o; unification binds entries and leaves skeletons alone. The tests read types from
 * text, run a checker routine, and print a type with the bindings applied or inspect the entries
 * directly. Several routines return part of their result through checker.work or argCount, which
 * later calls overwrite, so those values are read right after the call.
 */
#include <cstring>

#include "support/names.h"
#include "types/types_fixture.h"

namespace {

// One pair of types with its expected outcome. The probe is printed after a success to show what
// was bound; for failing rows it is left empty and not read.
struct UnifyCase {
  const char* lhs;
  const char* rhs;
  bool unifies;
  const char* failure;  // unifyFailure after a failure (nullptr: a plain mismatch)
  const char* probe;    // a type printed after a success
  const char* probed;
};

void PrintTo(const UnifyCase& c, std::ostream* os) { *os << c.lhs << " ~ " << c.rhs; }

class UnifyTest : public TypesTest, public testing::WithParamInterface<UnifyCase> {};

TEST_P(UnifyTest, UnifiesAndBinds) {
  const UnifyCase& c = GetParam();
  Cell lhs = r.type(c.lhs);
  Cell rhs = r.type(c.rhs);
  // A leftover reason must not survive: a plain mismatch has to reset it to nullptr, which this
  // value makes visible.
  checker.work.unifyFailure = "stale";
  // Both sides are read at offset 0, so a letter means the same variable left and right.
  ASSERT_EQ(unify(lhs, 0, rhs, 0), c.unifies);
  if (c.unifies) {
    // For "a -> b" against "b -> Int", a is bound to b and b to Int, so the probe "a" prints Int.
    // Variables still free are lettered afresh, which is why "(f, a)" can print as "(a,b)".
    EXPECT_EQ(show(r.type(c.probe)), c.probed);
  } else if (c.failure == nullptr) {
    EXPECT_EQ(checker.work.unifyFailure, nullptr);
  } else {
    EXPECT_STREQ(checker.work.unifyFailure, c.failure);
  }
}

// A function type is (->) applied to two arguments, so "m b" against "Int -> Bool" splits from the
// right: b becomes Bool and m becomes (->) Int. Flip Int Bool expands to Bool -> Int, giving c =
// Bool and d = Int. Const Bool and Const Char fail although both would expand to Int, because
// equal synonym heads are compared by their arguments.
const UnifyCase unifyCases[] = {
    {"a", "a", true, nullptr, "a -> b", "a -> b"},
    {"a -> b", "b -> Int", true, nullptr, "a", "Int"},
    {"a", "[a]", false, INFINITE_TYPE, "", ""},
    {"a -> b", "Maybe (b -> a) -> Int", false, INFINITE_TYPE, "", ""},
    {"(a, b)", "(Int, [b])", false, INFINITE_TYPE, "", ""},
    {"Int", "Bool", false, nullptr, "", ""},
    {"Int -> a", "Int", false, nullptr, "", ""},
    // Synonyms are expanded when their heads differ, and a variable is bound to
    // the expansion, never to the synonym application.
    {"String", "[Char]", true, nullptr, "a", "a"},
    {"[Char]", "String", true, nullptr, "a", "a"},
    {"a", "String", true, nullptr, "a", "[Char]"},
    {"Endo a", "Int -> b", true, nullptr, "(a, b)", "(Int,Int)"},
    {"Const Bool", "Int", true, nullptr, "a", "a"},
    {"Flip Int Bool", "c -> d", true, nullptr, "(c, d)", "(Bool,Int)"},
    // Same synonym head: compared argument by argument, without expansion.
    {"Const Bool", "Const Char", false, nullptr, "", ""},
    {"Const", "Const", true, nullptr, "a", "a"},
    {"Const", "Maybe", false, nullptr, "", ""},
    {"Secret", "Int", false, nullptr, "", ""},
    // Higher-kinded variables match the head of a partial application.
    {"m Int", "[Int]", true, nullptr, "m", "[]"},
    {"m b", "Int -> Bool", true, nullptr, "(m, b)", "((->) Int,Bool)"},
    {"Either Int Bool", "m a", true, nullptr, "m a", "Either Int Bool"},
    {"m", "Maybe", true, nullptr, "m Char", "Maybe Char"},
    {"f a", "m b", true, nullptr, "(f, a)", "(a,b)"},
    {"m a", "Int", false, nullptr, "", ""},
    {"m", "Int", false, KINDS_DO_NOT_MATCH, "", ""},
    {"m", "a", false, KINDS_DO_NOT_MATCH, "", ""},
    {"a", "Maybe", false, KINDS_DO_NOT_MATCH, "", ""},
    // Matched from the right, [] meets [c]: one head with different argument counts.
    {"f [] b", "[c] -> d", false, KINDS_DO_NOT_MATCH, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnifyTest, testing::ValuesIn(unifyCases), RowName());

TEST_F(TypesTest, UnifyingAVariableWithItselfBindsNothing) {
  ASSERT_TRUE(unify(r.type("a"), 0, r.type("a"), 0));
  // An entry bound to itself would form a chain without an end for whatever follows bindings.
  EXPECT_EQ(typeVar(0).bound, NIL);
  // The same entry reached through another offset and an absolute reference.
  ASSERT_TRUE(unify(r.type("c"), 0, r.type("_2"), 0));
  // a is OFFSET 0, so at offset 2 it names entry 0 + 2 = 2, the same entry as c at offset 0.
  ASSERT_TRUE(unify(r.type("a"), 2, r.type("c"), 0));
  EXPECT_EQ(typeVar(2).bound, NIL);
}

TEST_F(TypesTest, BindingsAreSharedThroughOffsets) {
  // A scheme body instantiated twice: the skeleton is shared, the offsets differ.
  Cell body = r.type("a -> b");
  // The fixture holds entries 0 to 25, so these are 26 and 28. Read at 26 the body uses entries 26
  // and 27, read at 28 it uses 28 and 29.
  int o1 = allocTypeVars(2);
  int o2 = allocTypeVars(2);
  ASSERT_TRUE(unify(body, o1, r.type("Int -> Bool"), 0));
  ASSERT_TRUE(unify(body, o2, body, o1));
  EXPECT_EQ(show(body, o2), "Int -> Bool");
  EXPECT_EQ(fst(fst(body)), ARROW);  // the skeleton itself is untouched
}

TEST_F(TypesTest, SynonymArgumentsMayLieAcrossBindings) {
  // m := Flip Int in another offset; m Bool is then Flip Int Bool = Bool -> Int.
  int o = allocTypeVars(1);
  // The a in "Flip a" is read at offset o and so means entry o, which the next line binds to Int.
  // One argument of Flip is thus found through a binding and the other in the type as written.
  bindTypeVar('m' - 'a', r.type("Flip a"), o);
  bindTypeVar(o, r.type("Int"), 0);
  ASSERT_TRUE(unify(r.type("m Bool"), 0, r.type("c -> d"), 0));
  EXPECT_EQ(show(r.type("(c, d)")), "(Bool,Int)");
}

TEST_F(TypesTest, IdenticalTypesBindsNothing) {
  struct Case {
    const char* lhs;
    const char* rhs;
    bool same;
  } cases[] = {
      {"a -> b", "a -> b", true}, {"String", "[Char]", true}, {"a", "b", false},
      {"a", "Int", false},        {"Maybe a", "m a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(identicalTypes(r.type(c.lhs), 0, r.type(c.rhs), 0), c.same) << c.lhs << " / " << c.rhs;
    // Comparison works by unifying with binding forbidden. The flag has to be cleared again after
    // a mismatch too, or later unifications could bind nothing.
    EXPECT_FALSE(checker.work.bindingForbidden);
    for (int n = 0; n < 26; n++) ASSERT_EQ(typeVar(n).bound, NIL) << c.lhs << " / " << c.rhs;
  }
  EXPECT_FALSE(identicalTypes(r.type("a"), 0, r.type("Int"), 0));
  // A refused binding leaves the same reason as an infinite type, although a and Int would unify
  // normally.
  EXPECT_STREQ(checker.work.unifyFailure, INFINITE_TYPE);
}

TEST_F(TypesTest, IsExactTypeRecognisesPlainTypesOnly) {
  Cell string = r.constants["String"];
  Cell charList = r.type("[Char]");
  EXPECT_TRUE(isExactType(charList, string));
  EXPECT_TRUE(isExactType(string, string));
  EXPECT_FALSE(isExactType(r.type("[Int]"), string));
  // An empty context or a scheme around the same type already makes it inexact.
  EXPECT_FALSE(isExactType(pair(CONTEXT_TYPE, pair(NIL, charList)), string));
  EXPECT_FALSE(isExactType(pair(TYPE_SCHEME, pair(STAR, charList)), string));
  // The check empties the variable table, the fixture's 26 entries included, so it must not be
  // called while an inference still needs its variables.
  EXPECT_EQ(checker.work.typeVarCount, 0);  // the checker was reset around the test
}

TEST_F(TypesTest, TypeHeadCountsArgumentsAcrossBindings) {
  bindTypeVar('m' - 'a', r.type("Either Int"), 0);
  EXPECT_EQ(typeHead(r.type("m Bool"), 0), r.constants["Either"]);
  // One argument is written in "m Bool" and one comes from the binding of m to Either Int.
  EXPECT_EQ(argCount, 2);
  EXPECT_EQ(typeHead(r.type("b"), 0), mkOffset(1));
  EXPECT_EQ(argCount, 0);
}

TEST_F(TypesTest, ResolveTypeVarFollowsVariableChains) {
  bindTypeVar(1, mkOffset(0), 2);  // b := c
  bindTypeVar(2, r.type("_3"), 0); // c := d
  resolveTypeVar(1);
  // An unbound end of the chain is returned as OFFSET 0 with the entry number as offset, even
  // though the last link was the absolute _3.
  EXPECT_EQ(checker.work.resultType, mkOffset(0));
  EXPECT_EQ(checker.work.resultOffset, 3);
  Cell list = r.type("[a]");
  bindTypeVar(3, list, 7);          // d := [h]
  resolveTypeVar(1);
  EXPECT_EQ(checker.work.resultType, list);
  // Resolution stops at the first type that is not a variable and hands back its skeleton and
  // offset without applying them, so [a] at 7 stands for [h].
  EXPECT_EQ(checker.work.resultOffset, 7);
}

TEST_F(TypesTest, AllocKindedVarsTakesArrowsOrLists) {
  // Takes one variable from each argument of the arrow: the first of kind * -> *, the second of
  // kind *. The final * is the result and gets no entry.
  int first = allocKindedVars(r.kind("(* -> *) -> * -> *"));
  EXPECT_EQ(checker.work.typeVarCount, first + 2);
  EXPECT_EQ(showKind(typeVar(first).kind), "* -> *");
  EXPECT_EQ(typeVar(first + 1).kind, STAR);
  EXPECT_EQ(typeVar(first + 1).offset, UNMARKED_VAR);

  Cell list = pair(STAR, pair(starKind(2), NIL));
  first = allocKindedVars(list);
  EXPECT_EQ(checker.work.typeVarCount, first + 2);
  EXPECT_EQ(showKind(typeVar(first + 1).kind), "* -> * -> *");
  // STAR has no arguments, so nothing is allocated and the next free index comes back.
  EXPECT_EQ(allocKindedVars(STAR), checker.work.typeVarCount);
}

TEST_F(TypesTest, TheTableHolds800Variables) {
  // Fills the table exactly, so that a single further variable overflows it.
  allocTypeVars(NUM_TYPE_VARS - checker.work.typeVarCount);
  testing::internal::CaptureStdout();
  EXPECT_THROW(allocTypeVars(1), CommandAbort);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Too many type variables in type checker"),
            std::string::npos);
  typeControl(Control::RESET);  // the next command starts with an empty table
  EXPECT_EQ(allocTypeVars(3), 0);
}

// Each row breaks a precondition of its routine. Endo, for instance, takes one argument, but Int
// is not an application that could supply it.
TEST_F(TypesTest, InternalErrorsNameTheirRoutine) {
  struct Case {
    const char* routine;
    void (*run)(TypeReader&);
  } cases[] = {
      {"unify", [](TypeReader& t) { unify(t.type("Maybe"), 0, t.type("Maybe Int"), 0); }},
      {"expandSynonym", [](TypeReader& t) { Cell x = t.type("Int"); int o = 0; expandSynonym(t.constants["Endo"], x, o); }},
      {"markType", [](TypeReader&) { markType(ap(IDENT_VAR, NIL), 0); }},
      {"getKind", [](TypeReader&) { getKind(ap(IDENT_VAR, NIL), 0); }},
      {"equalTypes", [](TypeReader&) { equalTypes(WILDCARD, WILDCARD); }},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(c.run(r), CommandAbort) << c.routine;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("INTERNAL ERROR: ") + c.routine + "\n");
  }
}

// Sixty entries, each bound to the function type from the next one to itself:
// the first stands for a type of 2^60 arrows. The occurs check is made twice
// with the walks' stamps running out: the marks of the first must not count
// as visits in the second.
TEST_F(TypesTest, ChainsOfSharedBindingsAreWalkedOnceEach) {
  int first = allocTypeVars(61);
  Cell endo = r.type("a -> a");
  // Entry i becomes e -> e with e the entry after it, so the size doubles at each step while the
  // table grows by one. The 61st entry stays free.
  for (int i = 0; i < 60; i++) bindTypeVar(first + i, endo, first + i + 1);
  Cell chain = mkInt(first);
  for (int round = 0; round < 2; round++) {
    // At the largest 16-bit value the next stamp must wrap round, in both rounds.
    checker.visitStamp = UINT16_MAX;
    // The free last entry lies at the bottom of the chain, so the walk has to reach it and refuse
    // the binding. Visiting shared parts repeatedly would take about 2^60 steps.
    EXPECT_FALSE(unify(mkInt(first + 60), 0, chain, 0)) << round;
    EXPECT_STREQ(checker.work.unifyFailure, INFINITE_TYPE);
  }
  EXPECT_TRUE(unify(r.type("z"), 0, chain, 0));
  unmarkAll();
  markType(r.type("z"), 0);
  // Marking z follows its binding down the chain to the one variable still free.
  EXPECT_EQ(typeVar(first + 60).offset, FIXED_VAR);
}

TEST_F(TypesTest, APendingInterruptStopsUnification) {
  // Sets by hand the flag that unification polls. The abort clears it, so the next command is not
  // interrupted as well.
  interruptRequested = 1;
  testing::internal::CaptureStdout();
  EXPECT_THROW(unify(r.type("a -> b"), 0, r.type("Int -> Bool"), 0), CommandAbort);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "{Interrupted!}\n");
  EXPECT_EQ(interruptRequested, 0);
}

TEST_F(TypesTest, GetKindOfTypes) {
  struct Case {
    const char* type;
    const char* kind;
  } cases[] = {
      {"Int", "*"},         {"Maybe", "* -> *"},    {"Either Int", "* -> *"}, {"(->) Int", "* -> *"},
      {"(,,)", "* -> * -> * -> *"}, {"m", "* -> *"}, {"m Int", "*"},       {"()", "*"},
      {"[]", "* -> *"},     {"_12", "* -> *"},
  };
  for (const Case& c : cases) EXPECT_EQ(showKind(getKind(r.type(c.type), 0)), c.kind) << c.type;
}

TEST_F(TypesTest, UnifyKinds) {
  struct Case {
    const char* lhs;
    const char* rhs;
    bool unifies;
    const char* failure;
    const char* lhsAfter;
  } cases[] = {
      {"a", "* -> *", true, nullptr, "* -> *"},
      {"a -> *", "* -> b", true, nullptr, "* -> *"},
      {"a -> b", "b -> a", true, nullptr, "a -> a"},
      {"a", "a -> *", false, INFINITE_KIND, ""},
      {"*", "* -> *", false, nullptr, ""},
  };
  for (const Case& c : cases) {
    // Clears the bindings of the previous row, which would otherwise change what the same letters
    // mean in this one.
    typeControl(Control::RESET);
    allocTypeVars(26);
    checker.work.unifyFailure = "stale";
    Cell lhs = r.kind(c.lhs);
    ASSERT_EQ(unifyKinds(lhs, 0, r.kind(c.rhs), 0), c.unifies) << c.lhs << " / " << c.rhs;
    // For "a -> b" against "b -> a" the two variables become one, so the left side prints as a ->
    // a.
    if (c.unifies) EXPECT_EQ(showKind(lhs, 0), c.lhsAfter);
    else if (c.failure) EXPECT_STREQ(checker.work.unifyFailure, c.failure);
    else EXPECT_EQ(checker.work.unifyFailure, nullptr);
  }
}

TEST_F(TypesTest, KindCaches) {
  EXPECT_EQ(starKind(0), STAR);
  // Compares the cells themselves, so this holds only because the kind is cached; sameKind below
  // compares structure.
  EXPECT_EQ(starKind(3), starKind(3));
  EXPECT_EQ(showKind(starKind(3)), "* -> * -> * -> *");
  Cell big = keep(starKind(12));
  EXPECT_NE(starKind(12), big);  // built afresh beyond the cache
  EXPECT_TRUE(sameKind(starKind(12), big));
  EXPECT_FALSE(sameKind(starKind(11), big));

  int before = checker.work.typeVarCount;
  freshKindPattern(2);
  Cell pattern = checker.work.resultType;
  EXPECT_EQ(checker.work.resultOffset, before);
  // Two arguments and a result need three fresh variables. The second call reuses the pattern cell
  // and moves only the offset, by three.
  EXPECT_EQ(checker.work.typeVarCount, before + 3);
  EXPECT_EQ(showKind(pattern), "a -> b -> c");
  freshKindPattern(2);
  EXPECT_EQ(checker.work.resultType, pattern);
  EXPECT_EQ(checker.work.resultOffset, before + 3);
}

}  // namespace
