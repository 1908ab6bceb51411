/*
 * Checks how types from the variable table become closed, numbered types, and how such types and
 * contexts are compared. Extraction follows bindings and numbers each unmarked free variable on
 * first sight, while variables fixed by an earlier markType stay as they are. The marks, the list
 * of numbered variables and its count live in checker.work, so the tests call unmarkAll before any
 * marking, and mark before they extract. The last tests cover what a reset clears and what a
 * garbage collection must keep.
 */
#include "types/types_fixture.h"

namespace {

std::string typeText(Cell t) {
  return printed([&](std::FILE* f) { printType(f, t); });
}

TEST_F(TypesTest, ExtractionNumbersVariablesInOrderOfAppearance) {
  unmarkAll();
  // In the reader's notation _7 is entry 7 of the variable table, whereas a and b are offsets 0
  // and 1.
  Cell t = keep(extractType(r.type("_7 -> _3 -> _7"), 0));
  EXPECT_TRUE(equalTypes(t, r.type("a -> b -> a")));
  EXPECT_EQ(checker.work.genericCount, 2);
  Cell gs = checker.work.genericList;  // newest first
  ASSERT_EQ(length(gs), 2);
  // Entry 7 was met first and got number 0, entry 3 got number 1; the list therefore begins with
  // 3.
  EXPECT_EQ(intOf(fst(gs)), 3);
  EXPECT_EQ(intOf(fst(snd(gs))), 7);
}

TEST_F(TypesTest, FixedVariablesStayFreeAndBoundOnesAreReplaced) {
  // The b in the binding is offset 1 from base 0, so entry 5 stands for a list of entry 1.
  bindTypeVar(5, r.type("[b]"), 0);
  unmarkAll();
  markType(r.type("Maybe (_3, _5)"), 0);  // fixes entry 3, and entry 1 through 5's binding
  EXPECT_EQ(typeVar(3).offset, FIXED_VAR);
  EXPECT_EQ(typeVar(1).offset, FIXED_VAR);
  // Only _7 is unmarked and becomes a. _3 is fixed and stays, and _5 gives way to its binding,
  // whose element _1 was fixed through it.
  EXPECT_EQ(typeText(extractType(r.type("_7 -> _3 -> _5"), 0)), "a -> _3 -> [_1]");
  EXPECT_EQ(checker.work.genericCount, 1);
}

TEST_F(TypesTest, RestartGenericsKeepsTheFirstNumbers) {
  unmarkAll();
  EXPECT_EQ(typeText(extractType(r.type("_7 -> _3"), 0)), "a -> b");
  // The argument is how many numbers to keep: entry 7 holds number 0 and survives, entry 3 held
  // number 1 and is unmarked again.
  restartGenerics(1);
  EXPECT_EQ(checker.work.genericCount, 1);
  EXPECT_EQ(length(checker.work.genericList), 1);
  EXPECT_EQ(typeVar(3).offset, UNMARKED_VAR);
  // Entry 7 keeps number 0; entry 3 is numbered afresh after entry 5.
  EXPECT_EQ(typeText(extractType(r.type("(_5, _3, _7)"), 0)), "(b,c,a)");
  // Restarting at 0 forgets entry 7 too, so entry 3, now met first, becomes a.
  restartGenerics(0);
  EXPECT_EQ(checker.work.genericList, NIL);
  EXPECT_EQ(typeText(extractType(r.type("_3 -> _7"), 0)), "a -> b");
}

TEST_F(TypesTest, ExtractPredKeepsTheClass) {
  // The c is offset 2 from base 0, hence entry 2. It is the first variable extracted from the
  // predicate and is printed as a.
  bindTypeVar(4, r.type("Maybe c"), 0);
  unmarkAll();
  Cell p = extractPred(r.type("Eq _4"), 0);
  EXPECT_EQ(fst(p), r.constants["Eq"]);
  EXPECT_EQ(printed([&](std::FILE* f) { printPred(f, p); }), "Eq (Maybe a)");
}

TEST_F(TypesTest, SameScheme) {
  auto qualified = [&](const char* ctx, const char* t) {
    return pair(CONTEXT_TYPE, pair(r.context(ctx), r.type(t)));
  };
  auto generic = [&](const char* kinds, Cell body) { return pair(TYPE_SCHEME, pair(r.kind(kinds), body)); };
  // An empty context counts as none, on either side and also inside a scheme. Otherwise contexts
  // must agree in length, order and arguments, and a scheme matches only a scheme with the same
  // kinds.
  struct Case {
    const char* what;
    Cell declared, inferred;
    bool same;
  } cases[] = {
      {"equal types", r.type("a -> [b]"), r.type("a -> [b]"), true},
      {"different variables", r.type("a -> b"), r.type("a -> a"), false},
      {"a free variable", r.type("a"), r.type("_0"), false},
      {"empty context", qualified("", "a -> a"), r.type("a -> a"), true},
      {"empty context inferred", r.type("a"), qualified("", "a"), true},
      {"context on one side", qualified("Eq a", "a"), r.type("a"), false},
      {"contexts in order", qualified("Eq a, Ord b", "a -> b"), qualified("Eq a, Ord b", "a -> b"), true},
      {"contexts out of order", qualified("Eq a, Ord b", "a -> b"), qualified("Ord b, Eq a", "a -> b"), false},
      {"context arguments", qualified("Eq a", "a -> b"), qualified("Eq b", "a -> b"), false},
      {"longer context", qualified("Eq a", "a"), qualified("Eq a, Eq a", "a"), false},
      {"schemes", generic("* -> *", r.type("a")), generic("* -> *", r.type("a")), true},
      {"scheme kinds", generic("(* -> *) -> *", r.type("a")), generic("* -> *", r.type("a")), false},
      {"scheme on one side", generic("* -> *", r.type("a")), r.type("a"), false},
      {"scheme around context", generic("* -> *", qualified("", "a")), generic("* -> *", r.type("a")), true},
  };
  for (const Case& c : cases) EXPECT_EQ(sameScheme(c.declared, c.inferred), c.same) << c.what;
}

TEST_F(TypesTest, SamePredListsComparesHeadsAndArguments) {
  EXPECT_TRUE(samePredLists(r.context("Eq [a], Ord b"), r.context("Eq [a], Ord b")));
  EXPECT_FALSE(samePredLists(r.context("Eq a"), r.context("Ord a")));
  EXPECT_FALSE(samePredLists(r.context("Eq a"), r.context("Eq a, Ord a")));
  EXPECT_TRUE(samePredLists(NIL, NIL));
}

TEST_F(TypesTest, ResetClearsTheWorkingState) {
  bindTypeVar(0, r.type("Int"), 0);
  checker.work.bindingForbidden = true;
  checker.work.resultType = r.type("Int");
  // Any cell other than NIL will do here, since the reset is only expected to drop the list.
  checker.work.pendingPreds = pair(NIL, NIL);
  unmarkAll();
  // Extracting one free variable puts an entry in genericList, without which the checks on the
  // generics would pass trivially.
  extractType(r.type("b"), 0);
  typeControl(Control::RESET);
  EXPECT_EQ(checker.work.typeVarCount, 0);
  EXPECT_FALSE(checker.work.bindingForbidden);
  EXPECT_EQ(checker.work.resultType, NIL);
  EXPECT_EQ(checker.work.pendingPreds, NIL);
  EXPECT_EQ(checker.work.genericList, NIL);
  EXPECT_EQ(checker.work.genericCount, 0);
  EXPECT_NE(checker.tables.fnSkeleton, NIL);  // the shared skeletons survive
}

// Bindings live only in the table: a collection must keep what they point to.
[[gnu::noinline]] void bindFreshLists(Cell elem) {
  // The test body never holds the cells made here; from its side only the table entries lead to
  // them.
  for (int n = 0; n < 26; n++) bindTypeVar(n, kept::ap(LIST, elem), 0);
}

TEST_F(TypesTest, CollectionKeepsBoundTypes) {
  Cell tInt = r.constants["Int"];
  bindFreshLists(tInt);
  garbageCollect();
  for (int i = 0; i < 4000; i++) makePair(NIL, NIL);  // reuses whatever was freed
  for (int n = 0; n < 26; n++) {
    // The filler pairs hold NIL in both halves, so a binding whose cell was freed and reused would
    // no longer show LIST here.
    ASSERT_EQ(fst(typeVar(n).bound), LIST);
    ASSERT_EQ(snd(typeVar(n).bound), tInt);
  }
  // The shared skeletons are reached through checker.tables rather than through a binding, and
  // must survive the same collection.
  EXPECT_EQ(typeText(checker.tables.fnSkeleton), "a -> b");
  EXPECT_EQ(typeText(checker.tables.listSkeleton), "[a]");
}

}  // namespace
