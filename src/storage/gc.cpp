// Mark-and-sweep collection of the heap of pairs. The roots are what every
// module marks on MARK and the control stack, nothing else: C++ code holds the
// Cells it needs across an allocation on the control stack (Roots).
#include <sys/resource.h>

#include "base/options.h"
#include "storage/internal.h"

namespace {

inline bool isMarked(Cell c) { return markByte(c) != 0; }
inline void setMark(Cell c) { markByte(c) = MARKED; }
inline bool isIndirection(Cell c) { return isPair(c) && fst(c).raw == INDIRECTION; }

// Short-circuits a chain of indirections starting at c, reversing the links on
// the way out and pointing every cell of the chain at the target on the way back.
// Out of line: the marking meets few indirections, and its loop keeps fewer
// values at hand without them.
[[gnu::noinline]] Cell compressChain(Cell c) {
  Cell back;
  while (isIndirection(c)) {
    Cell next = snd(c);
    setFst(c, INDIRECTION_MARK);
    setSnd(c, back);
    back = c;
    c = next;
  }
  Cell target = c;
  if (isPair(target) && fst(target).raw == INDIRECTION_MARK) target = heap.blackHole;
  while (isPair(back)) {
    Cell prev = snd(back);
    setFst(back, INDIRECTION);
    setSnd(back, target);
    back = prev;
  }
  return target;
}

// Marks along snd from a pair that is already marked; recursion only along fst.
void markFrom(Cell c) {
  Cell f = fst(c);
  for (;;) {
    if (isPair(f)) {
      // markCell, without its call where f is no indirection, nor the
      // recursion where neither of f's words looks like a pair (a list's
      // element: the constructor applied to a number or a character)
      const std::int16_t g = fst(f).raw;
      if (g == INDIRECTION) {
        setFst(c, markCell(f));
      } else if (!isMarked(f)) {
        setMark(f);
        if ((g | snd(f).raw) < 0) markFrom(f);
      }
    }
    Cell d = snd(c);
    if (!isPair(d)) return;
    if (isBoxTag(f)) return;  // its snd is no Cell (tested only where it looks like a pair)
    Cell next = fst(d);  // read once: it is also the next pair's fst
    if (next.raw == INDIRECTION) {
      d = compressChain(d);
      setSnd(c, d);
      if (!isPair(d)) return;
      next = fst(d);
    }
    if (isMarked(d)) return;
    setMark(d);
    c = d;
    f = next;
  }
}

// An entry of the control stack, or a root of the pair being allocated, may be
// the very Cell that running code holds in a local: an indirection there stays
// valid (marked itself, its chain still compressed beyond it).
void markHeld(Cell c) {
  if (!isIndirection(c)) {
    markCell(c);
    return;
  }
  if (isMarked(c)) return;
  setMark(c);
  Cell d = snd(c);
  if (isIndirection(d)) {
    d = compressChain(d);
    setSnd(c, d);
  }
  if (isPair(d) && !isMarked(d)) {
    setMark(d);
    markFrom(d);
  }
}

void markStack() {
  for (int i = 0; i <= stack.sp; i++) markHeld(stack.entries[i]);
  markHeld(heap.pendingFst);
  // A box's snd is no Cell, except an indirection's.
  if (!isBoxTag(heap.pendingFst) || heap.pendingFst == INDIRECTION) markHeld(heap.pendingSnd);
  markHeld(heap.pendingHeld);
}

#ifdef WENDLE_ROOT_CHECK
// Frees a pair: it gets the free tag, which the accessors refuse.
inline void freePair(Cell c) {
  fstBase[c.raw] = FREE_PAIR_TAG;
  sndBase[c.raw] = heap.freeList.raw;
  heap.freeList = c;
}

// Sweeps pairs -1, -2, .. in that order, so the free list starts with the last
// pair swept, and clears the marks. Returns the number of pairs reclaimed.
int sweep() {
  heap.freeList = Cell();
  int reclaimed = 0;
  for (int i = 1; i <= heap.size; i++) {
    Cell c(-i);
    if (isMarked(c)) continue;
    if (fstBase[c.raw] == FILE_REF) closeFile(sndBase[c.raw]);
    freePair(c);
    reclaimed++;
  }
  clearMarks();
  return reclaimed;
}

// The sweep of a collection before an allocation. It leaves unreachable file
// references to the next real collection, so that files are closed, and the
// file table fills, exactly when they would be without it. It starts below the
// pair allocated last and wraps around, so that allocation moves on through
// the heap and a freed pair keeps its tag for as long as possible.
int sweepForRootCheck() {
  heap.freeList = Cell();
  int reclaimed = 0;
  for (int k = 0; k < heap.size; k++) {
    int i = heap.lastAllocated - k;
    if (i < 1) i += heap.size;
    Cell c(-i);
    if (isMarked(c) || fstBase[c.raw] == FILE_REF) continue;
    freePair(c);
    reclaimed++;
  }
  clearMarks();
  return reclaimed;
}
#else
// What the sweep of pairs -1, -2, .. would do to the unmarked ones, without
// visiting them: a file reference among them has its file closed and becomes
// an INTEGER box, so that no later collection closes the slot again. Such
// pairs are rare, so blocks of pairs are first tested all at once, and the
// heap not at all once a collection found none and no file was opened since
// (any other reference is a copy of one already there).
void closeUnreachableFiles() {
  if (!heap.fileRefsMayExist) return;
  const std::int16_t* fsts = fstBase - heap.size;
  constexpr int BLOCK = 64;
  bool found = false;
  for (int start = 0; start < heap.size; start += BLOCK) {
    const int end = start + BLOCK < heap.size ? start + BLOCK : heap.size;
    if (end - start == BLOCK) {
      // Counted in 16 bits, as the words are: a compare and a subtraction for
      // every eight words.
      std::uint16_t hits = 0;
      for (int i = 0; i < BLOCK; i++) hits = static_cast<std::uint16_t>(hits + (fsts[start + i] == FILE_REF));
      if (!hits) continue;
    }
    for (int i = end - 1; i >= start; i--) {
      Cell c(i - heap.size);
      if (fstBase[i - heap.size] != FILE_REF) continue;
      found = true;
      if (isMarked(c)) continue;
      closeFile(sndBase[i - heap.size]);
      fstBase[i - heap.size] = INTEGER;
    }
  }
  heap.fileRefsMayExist = found;
}
#endif

// Marks every root: what each module holds, the control stack and the rest of storage.
void markRoots() {
  controlBroadcast(Control::MARK);
  markStack();
  markDicts();
  markSavedExpr();
}

#ifdef WENDLE_ROOT_CHECK
// After each collection of the root-check build: no mark is left, and the free
// list holds exactly the pairs reclaimed, each once, each with the free tag.
void checkHeap(int reclaimed) {
  for (int i = 1; i <= heap.size; i++)
    if (isMarked(Cell(-i))) internalError("checkHeap");
  int n = 0;
  for (Cell c = heap.freeList; c.raw != 0; c = nextFree(c)) {
    if (c.raw >= 0 || c.raw < -heap.size || fstBase[c.raw] != FREE_PAIR_TAG || ++n > reclaimed)
      internalError("checkHeap");
  }
  if (n != reclaimed) internalError("checkHeap");
}
#endif

}  // namespace

void markHeldCell(Cell c) { markHeld(c); }

Cell markCell(Cell c) {
  while (isIndirection(c)) c = compressChain(c);
  if (!isPair(c) || isMarked(c)) return c;
  setMark(c);
  markFrom(c);
  return c;
}

// Static analysis and marking recurse over trees as deep as the heap allows
// (a chain of some ten thousand operators); with the frames of a sanitizer
// build that passes the usual 8 MB, so the main stack may grow to 64 MB where
// the hard limit allows.
void raiseStackLimit() {
  const rlim_t wanted = 64UL << 20;
  rlimit limit {};
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= wanted ? wanted : limit.rlim_max;
    setrlimit(RLIMIT_STACK, &limit);
  }
}

// Keyboard interrupts wait while a collection runs, since the mark bits, the
// reversed indirection chains and the free list are inconsistent in between; an
// error inside it leaves the mode to the command loop, which sets it anew.
void garbageCollect() {
  bool wasImmediate = setBreakMode(false);
  if (toggles.gcMessages) {
    std::printf("{{Gc");
    std::fflush(stdout);
  }
#ifdef WENDLE_ROOT_CHECK
  markRoots();
  int reclaimed = sweep();
  checkHeap(reclaimed);
  heap.freeCount = reclaimed;
#else
  markRoots();
  closeUnreachableFiles();
  int reclaimed = startWindows();
#endif
  if (toggles.gcMessages) {
    std::printf(":");
    std::fflush(stdout);
    std::printf("%d}}", reclaimed);
    std::fflush(stdout);
  }
  setBreakMode(wasImmediate);
  if (reclaimed < 1000) errorAt(0, "Garbage collection fails to reclaim sufficient space");
  heap.gcCount++;
}

#ifdef WENDLE_ROOT_CHECK
// The collection before every allocation: the same marking and sweeping, but
// neither counted, nor printed, nor checked for its yield, so that what users
// see does not change.
void collectForRootCheck() {
  bool wasImmediate = setBreakMode(false);
  markRoots();
  checkHeap(sweepForRootCheck());
  setBreakMode(wasImmediate);
}
#endif
