#include <csignal>
#include <vector>

#include "support/capture.h"
#include "support/fixture.h"

using GcTest = Installed;

#ifndef WENDLE_ROOT_CHECK
TEST_F(GcTest, TheHeapHoldsHeapSizePairsBeforeACollection) {
  int free = 0;
  for (Cell c = firstFree(); isPair(c); c = nextFree(c)) free++;
  EXPECT_EQ(free + static_cast<int>(heap.cellsAllocated), MIN_HEAP);
  for (int i = 0; i < free; i++) ::makePair(NIL, NIL);
  EXPECT_EQ(heap.gcCount, 0);
  ::makePair(NIL, NIL);
  EXPECT_EQ(heap.gcCount, 1);
}

// Before the first collection the pairs go out in the installed order, after
// it by the runs it listed; either way a keyboard interrupt is acted on at the
// next allocation, which then takes no pair, so the following one takes the
// pair it would have taken.
TEST_F(GcTest, AnInterruptIsActedOnAtTheNextAllocation) {
  installInterruptHandler();
  for (int collections : {0, 1}) {
    if (collections) garbageCollect();
    ::makePair(NIL, NIL);
    Cell next = firstFree();
    std::uint32_t allocated = heap.cellsAllocated;
    std::raise(SIGINT);
    CapturedOutput out;
    EXPECT_THROW(::makePair(NIL, NIL), CommandAbort);
    EXPECT_EQ(out.finish(), "{Interrupted!}\n");
    EXPECT_EQ(heap.cellsAllocated, allocated);
    EXPECT_EQ(::makePair(NIL, NIL), next);
    EXPECT_EQ(heap.gcCount, collections);
  }
}

// A list of n pairs held on the stack, each after the garbage pairs the
// pattern gives, and a collection: the list cuts the free pairs into short runs.
namespace {
void cutIntoShortRuns(int n, int (*garbageAfter)(int)) {
  garbageCollect();
  push(NIL);
  for (int i = 0; i < n; i++) {
    stackAt(0) = ::cons(NIL, stackAt(0));
    for (int k = garbageAfter(i); k > 0; k--) ::makePair(NIL, NIL);
  }
  while (isPair(firstFree())) ::makePair(NIL, NIL);
  garbageCollect();
}
}  // namespace

// Live pairs cut the free ones into runs of one and two: allocation takes
// exactly the pairs of the free list, in its order, and collects only when
// the list is used up.
TEST_F(GcTest, PairsGoOutInTheFreeListsOrderAcrossShortRuns) {
  cutIntoShortRuns(2000, [](int i) { return 1 + i % 2; });
  std::vector<Cell> order;
  for (Cell c = firstFree(); isPair(c); c = nextFree(c)) order.push_back(c);
  ASSERT_GT(order.size(), 3000u);
  int gcs = heap.gcCount;
  for (Cell expected : order) {
    ASSERT_EQ(firstFree(), expected);
    ASSERT_EQ(::makePair(NIL, NIL), expected);
  }
  EXPECT_EQ(heap.gcCount, gcs);
  EXPECT_EQ(length(stackAt(0)), 2000);
}

// An interrupt acted on elsewhere leaves the allocator's limit lowered: the
// next allocation still takes the next pair of its window, not of the next.
TEST_F(GcTest, AnInterruptPolledElsewhereLeavesTheOrderAlone) {
  installInterruptHandler();
  cutIntoShortRuns(2000, [](int) { return 2; });
  ::makePair(NIL, NIL);  // the first of a run of two
  Cell next = firstFree();
  std::raise(SIGINT);
  CapturedOutput out;
  EXPECT_THROW(pollInterrupt(), CommandAbort);
  EXPECT_EQ(out.finish(), "{Interrupted!}\n");
  EXPECT_EQ(::makePair(NIL, NIL), next);
}

TEST_F(GcTest, TooLittleReclaimedIsAnError) {
  push(NIL);
  EXPECT_THROW(for (;;) stackAt(0) = ::cons(NIL, stackAt(0)), CommandAbort);
}
#endif

// The sweep runs from pair -1 down to -heapSize pushing each free pair, so the
// list starts with the last pair swept and runs upwards from there.
TEST_F(GcTest, TheFreeListStartsWithTheLastPairSwept) {
  garbageCollect();
  Cell c = firstFree();
  ASSERT_TRUE(isPair(c));
  int count = 1;
  for (Cell next = nextFree(c); isPair(next); c = next, next = nextFree(next), count++) ASSERT_GT(next.raw, c.raw);
  EXPECT_GT(count, 1000);
}

TEST_F(GcTest, ReachableCellsSurviveAndIndirectionsAreShortCircuited) {
  Cell target = ap(mkInt(7), NIL);
  Cell chain = ap(INDIRECTION, ap(INDIRECTION, target));
  push(ap(chain, NIL));
  garbageCollect();
  Cell root = stackAt(0);
  EXPECT_EQ(fst(root), target);
  EXPECT_EQ(intOf(fst(target)), 7);
}

TEST_F(GcTest, ACycleOfIndirectionsBecomesTheBlackHole) {
  heap.blackHole = newName(findText("Gc Black Hole"));
  Cell a = ap(INDIRECTION, NIL);
  Cell b = ap(INDIRECTION, a);
  setSnd(a, b);
  push(ap(a, NIL));
  garbageCollect();
  EXPECT_EQ(fst(stackAt(0)), heap.blackHole);
}

namespace {
__attribute__((noinline)) int openAndForget() {
  Cell f = openFile("/dev/null");
  return isPair(f) ? snd(f).raw : -1;
}
}  // namespace

// A full table of abandoned files is emptied by the collection that openFile runs.
TEST_F(GcTest, AbandonedFilesAreClosedWhenTheTableIsFull) {
  for (int i = 0; i < 3 * NUM_FILES; i++) ASSERT_GE(openAndForget(), 0);
}
