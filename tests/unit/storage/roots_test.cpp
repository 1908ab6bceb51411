// What the collector keeps of the Cells that C++ code holds: the entries of a
// scope's roots, the two fields of a pair being allocated and one cell an
// allocation holds besides, and nothing else. The plain storage routines (::)
// are used throughout, since the fixture's own keep what they make.
#include <string>

#include "support/capture.h"
#include "support/fixture.h"

namespace {

using RootsTest = Installed;

bool isFree(Cell c) {
  for (Cell f = firstFree(); isPair(f); f = nextFree(f))
    if (f == c) return true;
  return false;
}

TEST_F(RootsTest, AScopeRestoresTheDepthItFoundAlsoWhenTheCommandIsAbandoned) {
  push(NIL);
  {
    Roots roots;
    roots.hold(::cons(NIL, NIL));
    roots.hold(NIL);
    EXPECT_EQ(stack.sp, 2);
  }
  EXPECT_EQ(stack.sp, 0);
  CapturedOutput out;
  try {
    Roots roots;
    roots.hold(NIL);
    errorAt(0, "abandoned");
  } catch (const CommandAbort&) {
  }
  EXPECT_EQ(out.finish(), "ERROR: abandoned\n");
  EXPECT_EQ(stack.sp, 0);
}

TEST_F(RootsTest, AHeldCellSurvivesACollectionAndOneHeldNowhereIsReclaimed) {
  Roots roots;
  Cell& held = roots.hold(::cons(mkInt(1), NIL));
  Cell dropped = ::cons(mkInt(2), NIL);
  garbageCollect();
  EXPECT_EQ(intOf(fst(held)), 1);
  EXPECT_FALSE(isFree(held));
  EXPECT_TRUE(isFree(dropped));
}

// The fields of the new pair, an indirection among them, and the cell that
// makePairHolding names are the collection's roots while it runs inside the
// allocation; they are held by nothing else here.
TEST_F(RootsTest, AnAllocationKeepsItsFieldsAndItsHeldCellWhileItCollects) {
  Cell target, f, s, held;
  {
    Roots roots;  // while they are made; then the allocation alone holds them
    target = roots.hold(::cons(mkInt(7), NIL));
    f = roots.hold(::makePair(INDIRECTION, target));
    s = roots.hold(::cons(mkInt(8), NIL));
    held = roots.hold(::cons(mkInt(9), NIL));
  }
#ifndef WENDLE_ROOT_CHECK
  while (firstFree() != NIL) ::makePair(NIL, NIL);  // the next allocation collects
#endif
  Cell c = makePairHolding(held, f, s);
#ifndef WENDLE_ROOT_CHECK
  EXPECT_EQ(heap.gcCount, 1);
#endif
  EXPECT_EQ(fst(c), f);
  EXPECT_EQ(snd(c), s);
  EXPECT_EQ(fst(f), INDIRECTION) << "an indirection held by copy stays one";
  EXPECT_EQ(snd(f), target);
  for (Cell x : {f, target, s, held}) EXPECT_FALSE(isFree(x));
  EXPECT_EQ(intOf(fst(target)), 7);
  EXPECT_EQ(intOf(fst(held)), 9);
}

#ifdef WENDLE_ROOT_CHECK
// The root check collects before every allocation, and a pair it frees is
// refused by every accessor: a Cell kept across an allocation without a root
// fails the first test that reaches it.
TEST_F(RootsTest, AFreedPairIsRefusedByCellKindAndTheAccessors) {
  Cell forgotten = ::cons(NIL, NIL);
  ::cons(NIL, NIL);
  CapturedOutput out;
  EXPECT_THROW(cellKind(forgotten), CommandAbort);
  EXPECT_THROW(fst(forgotten), CommandAbort);
  EXPECT_THROW(setSnd(forgotten, NIL), CommandAbort);
  EXPECT_NE(out.finish().find("INTERNAL ERROR: cellKind"), std::string::npos);
}

// Those collections are not the program's: no count, no message, no error
// when they reclaim little, and unreachable files are left to a real one.
TEST_F(RootsTest, TheCheckingCollectionsAreInvisible) {
  toggles.gcMessages = 1;
  CapturedOutput out;
  Cell file = openFile("/dev/null");
  ASSERT_TRUE(isPair(file));
  int slot = snd(file).raw;
  for (int i = 0; i < 100; i++) ::cons(NIL, NIL);
  EXPECT_EQ(heap.gcCount, 0);
  EXPECT_NE(fileInSlot(slot), nullptr);
  garbageCollect();
  EXPECT_EQ(fileInSlot(slot), nullptr);
  toggles.gcMessages = 0;
  std::string shown = out.finish();
  EXPECT_EQ(shown.find("{{Gc"), 0u);
  EXPECT_EQ(shown.find("{{Gc", 1), std::string::npos);
}
#endif

}  // namespace
