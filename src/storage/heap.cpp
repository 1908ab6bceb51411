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
const HeapState::Window noWindows[2] = {{0, 0}, {0, 0}};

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
  allocationLimit.store(heap.windowEnd(), std::memory_order_relaxed);
  installedLimit.store(heap.swept ? INT_MAX : -heap.size - 1, std::memory_order_relaxed);
}
#endif

}  // namespace

void installHeap() {
#ifndef WENDLE_ROOT_CHECK
  clearWrittenPairs();
#endif
#ifndef WENDLE_ROOT_CHECK
  std::free(heap.windows);
#endif
  heap = HeapState{};
#ifndef WENDLE_ROOT_CHECK
  heap.nextWindow = noWindows + 1;  // until the first collection lists them
#endif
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
  // Runs of free pairs are at least one marked pair apart; an empty window
  // comes before them and another after.
  heap.windows = static_cast<HeapState::Window*>(std::malloc(static_cast<std::size_t>(n / 2 + 3) * sizeof(HeapState::Window)));
  if (!heap.windows) errorAt(0, "Unable to allocate gc markspace");
  heap.windows[0] = {0, 0};
  restoreLimits();
#endif
  watchInterrupts(lowerAllocationLimit);
}

// Every mark cleared but those past the last pair.
void clearMarks() { std::memset(markBase - heap.size, 0, static_cast<std::size_t>(heap.size)); }

#ifndef WENDLE_ROOT_CHECK
namespace {

// The next run of unmarked pairs becomes the window; false when none is left.
inline bool openNextWindow() {
  const HeapState::Window* w = heap.nextWindow;
  if (w->start == 0) return false;
  heap.nextWindow = w + 1;
  heap.next = w->start;
  return true;
}

// The marks of the 64 pairs from bytes on as bits (bit k for bytes[k]), the
// bytes cleared for the next collection unless keep: sixteen at a time where
// the processor gathers the bytes' top bits in one instruction, eight at a
// time otherwise (the multiplication moves byte k's low bit to bit 56 + k, and
// no two of its partial products meet).
inline std::uint64_t takeMarks(std::uint8_t* bytes, bool keep) {
  std::uint64_t bits = 0;
#ifdef __SSE2__
  for (int k = 0; k < 4; k++) {
    __m128i* sixteen = reinterpret_cast<__m128i*>(bytes + 16 * k);
    bits |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_loadu_si128(sixteen))))
            << (16 * k);
    if (!keep) _mm_storeu_si128(sixteen, _mm_setzero_si128());
  }
#else
  for (int k = 0; k < 8; k++) {
    std::uint64_t eight;
    std::memcpy(&eight, bytes + 8 * k, sizeof eight);
    bits |= (((eight & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56) << (8 * k);
    if (!keep) std::memset(bytes + 8 * k, 0, sizeof eight);
  }
#endif
  return bits;
}

// The runs of unmarked pairs, from the lowest pair up, in one pass over the
// marks (clearing them), and an empty window (Cell 0) after them; returns the
// number of pairs not marked. Adding the lowest free bit to the free bits
// clears the lowest run and sets the bit after it; a run that reaches the end
// of a word of 64 goes on into the next (the marks past the last pair are
// set, so the last run ends there). The count is of the marks, with the
// processor's own count where it has one (a call of the library's otherwise);
// where it also has the bit instructions, the lowest bit is taken in one.
[[gnu::target_clones("arch=haswell", "popcnt", "default")]] int listWindows() {
  HeapState::Window* out = heap.windows + 1;
  std::uint8_t* bytes = markBase - heap.size;
  const int words = heap.size / 64 + 1;  // the last one holds marks past the last pair
  int marked = 0;
  int start = 0;
  bool open = false;  // a run started in an earlier word
  for (int w = 0; w < words; w++, bytes += 64) {
    const int at = w * 64 - heap.size;  // the Cell of the word's bit 0
    const std::uint64_t used = takeMarks(bytes, w == words - 1);
    marked += __builtin_popcountll(used);
    std::uint64_t free = ~used;
    if (open) {
      if (used == 0) continue;
      const int end = __builtin_ctzll(used);
      *out++ = {start, at + end};
      open = false;
      free &= ~0ULL << end;
    }
    while (free != 0) {
      const std::uint64_t past = free + (free & (0 - free));
      const int first = __builtin_ctzll(free);
      if (past == 0) {
        start = at + first;
        open = true;
        break;
      }
      *out++ = {at + first, at + __builtin_ctzll(past)};
      free &= past;
    }
  }
  bytes -= 64;
  std::memset(bytes, 0, static_cast<std::size_t>(markBase - bytes));  // the last word's pairs
  *out = {0, 0};
  heap.nextWindow = heap.windows + 1;
  return words * 64 - marked;
}

// The pair an allocation takes when the fast path found none: the installed
// order until the first collection, then the windows; a collection when no
// pair is left.
Cell takeFreePair() {
  if (!heap.swept) {
    if (heap.installedNext >= -heap.size) return Cell(heap.installedNext--);
    garbageCollect();
  }
  if (heap.next >= heap.windowEnd() && !openNextWindow()) {
    garbageCollect();
    if (!openNextWindow()) internalError("makePair");
  }
  return Cell(heap.next++);
}

}  // namespace

int startWindows() {
  heap.swept = true;
  heap.next = 0;
  int free = listWindows();
  restoreLimits();  // an empty window: the next allocation takes the first
  return free;
}

Cell firstFree() {
  if (!heap.swept) return heap.installedNext >= -heap.size ? Cell(heap.installedNext) : Cell();
  if (heap.next < heap.windowEnd()) return Cell(heap.next);
  return Cell(heap.nextWindow->start);
}

// c is a free pair: in the window or in one still to come.
Cell nextFree(Cell c) {
  if (!heap.swept) return c.raw - 1 >= -heap.size ? Cell(c.raw - 1) : Cell();
  int end = heap.windowEnd();
  const HeapState::Window* w = heap.nextWindow;
  if (c.raw < heap.next || c.raw >= end) {
    while (w->start != 0 && c.raw >= w->end) w++;
    if (w->start == 0) return Cell();
    end = w->end;
    w++;
  }
  return c.raw + 1 < end ? Cell(c.raw + 1) : Cell(w->start);
}

namespace {

[[gnu::noinline]] Cell makePairSlowly(Cell f, Cell s);

}  // namespace

// The short way of an allocation the fast path could not make: the installed
// order until the first collection, and the next window of a heap that live
// pairs cut into many; the long way polls and collects.
Cell makePairSlow(Cell f, Cell s) {
  if (!interruptRequested) {
    const HeapState::Window* w = heap.nextWindow;
    int c = heap.next;
    int end = w[-1].end;
    if (c >= end) {
      c = w->start;
      end = w->end;
      if (c != 0) heap.nextWindow = w + 1;
    }
    if (c != 0) {
      heap.next = c + 1;
      allocationLimit.store(end, std::memory_order_relaxed);
    } else if (!heap.swept && heap.installedNext >= -heap.size) {
      c = heap.installedNext--;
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

Cell mkBoxedInt(int n) { return makePair(INTEGER, Cell(static_cast<std::int16_t>(n))); }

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
