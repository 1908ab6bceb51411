// The heap of pairs with its free list, numbers, floats, the list utilities and
// the control stack.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/options.h"
#include "storage/internal.h"

HeapState heap;
ControlStack stack;
int argCount = 0;

void installHeap() {
  std::free(heap.fstArray);
  std::free(heap.sndArray);
  std::free(heap.markSpace);
  heap = HeapState{};
  int n = settings.heapSize;
  heap.fstArray = static_cast<std::int16_t*>(std::calloc(static_cast<std::size_t>(n), sizeof(std::int16_t)));
  heap.sndArray = static_cast<std::int16_t*>(std::calloc(static_cast<std::size_t>(n), sizeof(std::int16_t)));
  if (!heap.fstArray || !heap.sndArray) errorAt(0, "Cannot allocate heap storage (%d cells)", n);
  heap.size = n;
  settings.heapSizeFixed = true;
  heap.fstBase = heap.fstArray + n;
  heap.sndBase = heap.sndArray + n;
  for (int i = 1; i < n; i++) setSnd(Cell(-i), Cell(-(i + 1)));
  setSnd(Cell(-n), Cell());
  heap.freeList = Cell(-1);
  heap.freeCount = n;
  heap.gcCount = 0;
  heap.markSpace = static_cast<std::uint16_t*>(std::calloc(static_cast<std::size_t>(n / 16 + 1), sizeof(std::uint16_t)));
  if (!heap.markSpace) errorAt(0, "Unable to allocate gc markspace");
}

Cell makePairSlow(Cell f, Cell s) {
  pollInterrupt();
  heap.pendingFst = f;
  heap.pendingSnd = s;
#ifdef WENDLE_ROOT_CHECK
  // The ordinary collection still runs, counted and shown, exactly where an
  // ordinary build would run it: when its free list would be empty. While the
  // modules are installed, some still hold Cells of a heap installed before
  // (tests install again and again), so the check starts once all are.
  if (heap.freeCount == 0)
    garbageCollect();
  else if (!installing())
    collectForRootCheck();
  heap.freeCount--;
#endif
  if (heap.freeList.raw == 0) garbageCollect();
  Cell c = heap.freeList;
  heap.freeList = nextFree(c);
  heap.fstBase[c.raw] = heap.pendingFst.raw;
  heap.sndBase[c.raw] = heap.pendingSnd.raw;
  heap.pendingFst = heap.pendingSnd = Cell();
  heap.lastAllocated = -c.raw;
  heap.cellsAllocated++;
  return c;
}

#ifdef WENDLE_ROOT_CHECK
void freePairUsed(const char* routine) { internalError(routine); }
#endif

void overwrite(Cell dst, Cell src) {
  if (!isPair(dst) || !isPair(src)) internalError("overwrite");
  setFst(dst, fst(src));
  setSnd(dst, snd(src));
}

Cell mkInt(int n) {
  // The range test is made in 16 bits: the sum reaches 2446 exactly for -15160..15161.
  auto v = static_cast<std::int16_t>(n);
  auto c = static_cast<std::int16_t>(v + SMALL_INT_ZERO);
  if (c >= SMALL_INT_BASE) return Cell(c);
  return makePair(INTEGER, Cell(v));
}

Cell mkFloat(double x) {
  float f = static_cast<float>(x);
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  Roots roots;
  Cell& lo = roots.hold(mkInt(static_cast<std::int16_t>(bits & 0xFFFF)));
  Cell hi = mkInt(static_cast<std::int16_t>(bits >> 16));
  Cell halves = makePair(lo, hi);
  return makePair(FLOAT_VALUE, halves);
}

float floatOf(Cell c) {
  Cell halves = snd(c);
  auto bits = static_cast<std::uint32_t>(static_cast<std::uint16_t>(intOf(fst(halves)))) |
              static_cast<std::uint32_t>(static_cast<std::uint16_t>(intOf(snd(halves)))) << 16;
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

const char* floatToText(float x) {
  static char result[32];
  char digits[32];
  std::snprintf(digits, sizeof digits, "%g", static_cast<double>(x));
  std::size_t cut = std::strcspn(digits, "eE.");
  std::memcpy(result, digits, cut);
  std::size_t out = cut;
  if (digits[cut] != '.') {
    result[out++] = '.';
    result[out++] = '0';
  }
  std::snprintf(result + out, sizeof result - out, "%s", digits + cut);
  return result;
}

// --- Lists and application spines -------------------------------------------

int length(Cell xs) {
  int n = 0;
  for (; isPair(xs); xs = snd(xs)) n++;
  return n;
}

Cell appendOnto(Cell xs, Cell ys) {
  if (!isPair(xs)) return ys;
  Cell last = xs;
  while (isPair(snd(last))) last = snd(last);
  setSnd(last, ys);
  return xs;
}

Cell reverseOnto(Cell xs, Cell ys) {
  while (isPair(xs)) {
    Cell rest = snd(xs);
    setSnd(xs, ys);
    ys = xs;
    xs = rest;
  }
  return ys;
}

Cell isMember(Cell x, Cell xs) {
  for (; isPair(xs); xs = snd(xs))
    if (fst(xs) == x) return fst(xs);
  return Cell();
}

Cell findBySnd(Cell x, Cell xs) {
  for (; isPair(xs); xs = snd(xs))
    if (snd(fst(xs)) == x) return fst(xs);
  return Cell();
}

Cell repeatCell(int n, Cell x) {
  Roots roots;
  Cell& element = roots.hold(x);
  Cell xs;
  while (n-- > 0) xs = cons(element, xs);
  return xs;
}

Cell removeAll(Cell xs, Cell ys) {
  Cell result;
  Cell last;
  while (isPair(xs)) {
    Cell next = snd(xs);
    bool found = false;
    for (Cell y = ys; isPair(y) && !found; y = snd(y)) found = fst(y) == fst(xs);
    if (!found) {
      setSnd(xs, Cell());
      if (isPair(last))
        setSnd(last, xs);
      else
        result = xs;
      last = xs;
    }
    xs = next;
  }
  return result;
}

Cell takeFirst(int n, Cell xs) {
  if (n <= 0) return Cell();
  Cell p = xs;
  while (--n > 0 && isPair(p)) p = snd(p);
  if (isPair(p)) setSnd(p, Cell());
  return xs;
}

Cell removeFirst(Cell x, Cell xs) {
  if (!isPair(xs)) return xs;
  if (fst(xs) == x) return snd(xs);
  for (Cell p = xs; isPair(snd(p)); p = snd(p)) {
    if (fst(snd(p)) == x) {
      setSnd(p, snd(snd(p)));
      break;
    }
  }
  return xs;
}

Cell headOf(Cell e) {
  argCount = 0;
  while (isPair(e) && !isTag(fst(e))) {
    e = fst(e);
    argCount++;
  }
  return e;
}

Cell argsOf(Cell e) {
  Roots roots;
  Cell& spine = roots.hold(e);
  Cell args;
  while (isPair(spine) && !isTag(fst(spine))) {
    args = cons(snd(spine), args);
    spine = fst(spine);
  }
  return args;
}

int argCountOf(Cell e) {
  headOf(e);
  return argCount;
}

Cell nthArg(int n, Cell e) {
  for (n = argCountOf(e) - n - 1; n > 0; n--) e = fst(e);
  return snd(e);
}

Cell applyToList(Cell f, Cell xs) {
  while (isPair(xs)) {
    Cell rest = snd(xs);
    setSnd(xs, fst(xs));
    setFst(xs, f);
    f = xs;
    xs = rest;
  }
  return f;
}

void stackOverflow() { errorAt(0, "Control stack overflow"); }
