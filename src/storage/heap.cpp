// The heap of pairs with its free list, numbers, floats, the list utilities and
// the control stack.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/options.h"
#include "storage/internal.h"

HeapWords heapWords;
MarkBytes markBytes;
HeapState heap;
static_assert(MAX_HEAP == HEAP_WORDS);
ControlStack stack;
int argCount = 0;

std::atomic<int> allocationLimit{0};
#ifndef WENDLE_ROOT_CHECK
std::atomic<int> installedLimit{INT_MAX};
#endif

namespace {

// The keyboard interrupt's handler: the next allocation takes the slow path.
void lowerAllocationLimit() {
  allocationLimit.store(INT_MIN, std::memory_order_relaxed);
#ifndef WENDLE_ROOT_CHECK
  installedLimit.store(INT_MAX, std::memory_order_relaxed);
#endif
}

#ifndef WENDLE_ROOT_CHECK
// A heap starts with every pair zero: no pair it has not handed out may look
// like a file reference to its first collection. The arrays start zeroed, so
// only the pairs an earlier heap handed out are cleared (its state says which).
void clearWrittenPairs() {
  int written = heap.swept ? heap.size : -1 - heap.installedNext;
  std::memset(fstBase - written, 0, static_cast<std::size_t>(written) * sizeof(std::int16_t));
  std::memset(sndBase - written, 0, static_cast<std::size_t>(written) * sizeof(std::int16_t));
}

// The limits of both inline paths as the heap's state sets them.
void restoreLimits() {
  allocationLimit.store(heap.windowEnd, std::memory_order_relaxed);
  installedLimit.store(heap.swept ? INT_MAX : -heap.size - 1, std::memory_order_relaxed);
}
#endif

}  // namespace

void installHeap() {
#ifndef WENDLE_ROOT_CHECK
  clearWrittenPairs();
#endif
#ifndef WENDLE_ROOT_CHECK
  std::free(heap.marks);
#endif
  heap = HeapState{};
  allocationLimit.store(0, std::memory_order_relaxed);
#ifndef WENDLE_ROOT_CHECK
  installedLimit.store(INT_MAX, std::memory_order_relaxed);
#endif
  int n = settings.heapSize;
  if (n > HEAP_WORDS) errorAt(0, "Cannot allocate heap storage (%d cells)", n);
#ifdef WENDLE_ROOT_CHECK
  std::memset(fstBase - n, 0, static_cast<std::size_t>(n) * sizeof(std::int16_t));
  std::memset(sndBase - n, 0, static_cast<std::size_t>(n) * sizeof(std::int16_t));
#endif
  heap.size = n;
  settings.heapSizeFixed = true;
#ifdef WENDLE_ROOT_CHECK
  for (int i = 1; i < n; i++) setSnd(Cell(-i), Cell(-(i + 1)));
  setSnd(Cell(-n), Cell());
  heap.freeList = Cell(-1);
  heap.freeCount = n;
#endif
  heap.gcCount = 0;
  std::memset(markBase, MARKED, MARK_TAIL);
  clearMarks();
#ifndef WENDLE_ROOT_CHECK
  heap.markWords = n / 64 + 1;
  heap.marks = static_cast<std::uint64_t*>(std::calloc(static_cast<std::size_t>(heap.markWords), sizeof(std::uint64_t)));
  if (!heap.marks) errorAt(0, "Unable to allocate gc markspace");
  packMarks();
  restoreLimits();
#endif
  watchInterrupts(lowerAllocationLimit);
}

// Every mark cleared but those past the last pair.
void clearMarks() { std::memset(markBase - heap.size, 0, static_cast<std::size_t>(heap.size)); }

#ifndef WENDLE_ROOT_CHECK
// The mark bytes (0 or MARKED) into bits, sixteen at a time where the
// processor gathers the bytes' top bits in one instruction, eight at a time
// otherwise: the multiplication moves byte k's low bit to bit 56 + k, and no
// two of its partial products meet.
void packMarks() {
  const std::uint8_t* bytes = markBase - heap.size;
  for (int w = 0; w < heap.markWords; w++, bytes += 64) {
    std::uint64_t bits = 0;
#ifdef __SSE2__
    for (int k = 0; k < 4; k++) {
      __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k));
      bits |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(sixteen))) << (16 * k);
    }
#else
    for (int k = 0; k < 8; k++) {
      std::uint64_t eight;
      std::memcpy(&eight, bytes + 8 * k, sizeof eight);
      bits |= (((eight & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56) << (8 * k);
    }
#endif
    heap.marks[w] = bits;
  }
}

namespace {

// The first pair at or after array index i that no mark holds, or -1.
int unmarkedFrom(int i) {
  if (i >= heap.size) return -1;
  int w = i >> 6;
  std::uint64_t free = ~heap.marks[w] & (~0ULL << (i & 63));
  while (free == 0) {
    if (++w == heap.markWords) return -1;
    free = ~heap.marks[w];
  }
  int found = w * 64 + __builtin_ctzll(free);
  return found < heap.size ? found : -1;
}

// The next run of unmarked pairs becomes the window; false when none is left.
// Runs are short where live pairs cut the heap: its end is looked for in the
// mark word that holds its start before any other.
inline bool nextWindow() {
  const int i = heap.searchFrom;
  int w = i >> 6;
  std::uint64_t marks = 0, free = 0;
  if (i < heap.size) {
    marks = heap.marks[w];
    free = ~marks & (~0ULL << (i & 63));
  }
  while (free == 0) {
    if (i >= heap.size || ++w == heap.markWords) {
      heap.searchFrom = heap.size;
      return false;
    }
    marks = heap.marks[w];
    free = ~marks;
  }
  const int start = w * 64 + __builtin_ctzll(free);  // the bits past the last pair are set
  std::uint64_t used = marks & (~0ULL << (start & 63));
  while (used == 0) used = heap.marks[++w];
  int end = w * 64 + __builtin_ctzll(used);
  if (end > heap.size) end = heap.size;
  heap.next = start - heap.size;
  heap.windowEnd = end - heap.size;
  heap.searchFrom = end;
  return true;
}

// The pair an allocation takes when the fast path found none: the installed
// order until the first collection, then the windows; a collection when no
// pair is left.
Cell takeFreePair() {
  if (!heap.swept) {
    if (heap.installedNext >= -heap.size) return Cell(heap.installedNext--);
    garbageCollect();
  }
  if (heap.next >= heap.windowEnd && !nextWindow()) {
    garbageCollect();
    if (!nextWindow()) internalError("makePair");
  }
  return Cell(heap.next++);
}

}  // namespace

// A collection starts the windows again from the lowest pair.
void startWindows() {
  heap.swept = true;
  heap.next = heap.windowEnd = 0;
  heap.searchFrom = 0;
  restoreLimits();  // an empty window: the next allocation finds one
}

Cell firstFree() {
  if (!heap.swept) return heap.installedNext >= -heap.size ? Cell(heap.installedNext) : Cell();
  if (heap.next < heap.windowEnd) return Cell(heap.next);
  int i = unmarkedFrom(heap.searchFrom);
  return i < 0 ? Cell() : Cell(i - heap.size);
}

Cell nextFree(Cell c) {
  if (!heap.swept) return c.raw - 1 >= -heap.size ? Cell(c.raw - 1) : Cell();
  int i = unmarkedFrom(c.raw + heap.size + 1);
  return i < 0 ? Cell() : Cell(i - heap.size);
}

namespace {

[[gnu::noinline]] Cell makePairSlowly(Cell f, Cell s);

}  // namespace

// The short way of an allocation the fast path could not make: the installed
// order until the first collection, and the next window of a heap that live
// pairs cut into many; the long way polls and collects.
Cell makePairSlow(Cell f, Cell s) {
  if (!interruptRequested) {
    int c = 0;
    if (!heap.swept) {
      if (heap.installedNext >= -heap.size) c = heap.installedNext--;
    } else if (heap.next < heap.windowEnd || nextWindow()) {
      c = heap.next++;
      allocationLimit.store(heap.windowEnd, std::memory_order_relaxed);
    }
    if (c != 0) {
      fstBase[c] = f.raw;
      sndBase[c] = s.raw;
      heap.cellsAllocated++;
      return Cell(c);
    }
  }
  return makePairSlowly(f, s);
}

namespace {

Cell makePairSlowly(Cell f, Cell s) {
  // Restored before the poll: an interrupt arriving after it lowers the limits again.
  restoreLimits();
  pollInterrupt();
  heap.pendingFst = f;
  heap.pendingSnd = s;
  Cell c = takeFreePair();
  restoreLimits();
  fstBase[c.raw] = heap.pendingFst.raw;
  sndBase[c.raw] = heap.pendingSnd.raw;
  heap.pendingFst = heap.pendingSnd = Cell();
  heap.cellsAllocated++;
  return c;
}

}  // namespace
#else
Cell firstFree() { return heap.freeList; }
Cell nextFree(Cell c) { return Cell(sndBase[c.raw]); }

Cell makePairSlow(Cell f, Cell s) {
  pollInterrupt();
  heap.pendingFst = f;
  heap.pendingSnd = s;
  // The ordinary collection still runs, counted and shown, exactly where an
  // ordinary build would run it: when no pair would be free. While the
  // modules are installed, some still hold Cells of a heap installed before
  // (tests install again and again), so the check starts once all are.
  if (heap.freeCount == 0)
    garbageCollect();
  else if (!installing())
    collectForRootCheck();
  heap.freeCount--;
  if (heap.freeList.raw == 0) garbageCollect();
  Cell c = heap.freeList;
  heap.freeList = nextFree(c);
  fstBase[c.raw] = heap.pendingFst.raw;
  sndBase[c.raw] = heap.pendingSnd.raw;
  heap.pendingFst = heap.pendingSnd = Cell();
  heap.lastAllocated = -c.raw;
  heap.cellsAllocated++;
  return c;
}
#endif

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
