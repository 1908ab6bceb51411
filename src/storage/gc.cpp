// Mark-and-sweep collection of the heap of pairs. Roots are what every module
// marks on MARK, the control stack and a conservative scan of the native stack.
#include <sys/resource.h>

#include <cstring>

#include <initializer_list>

#include "base/options.h"
#include "storage/internal.h"

namespace {

std::uintptr_t stackTop = 0;  // the highest native stack address scanned

inline int markBit(Cell c) { return -c.raw - 1; }
inline bool isMarked(Cell c) {
  int b = markBit(c);
  return (heap.markSpace[b >> 4] >> (b & 15)) & 1;
}
inline void setMark(Cell c) {
  int b = markBit(c);
  heap.markSpace[b >> 4] = static_cast<std::uint16_t>(heap.markSpace[b >> 4] | (1u << (b & 15)));
}
inline void clearMark(Cell c) {
  int b = markBit(c);
  heap.markSpace[b >> 4] = static_cast<std::uint16_t>(heap.markSpace[b >> 4] & ~(1u << (b & 15)));
}
inline bool isIndirection(Cell c) { return isPair(c) && fst(c).raw == INDIRECTION; }

// Short-circuits a chain of indirections starting at c, reversing the links on
// the way out and pointing every cell of the chain at the target on the way back.
Cell compressChain(Cell c) {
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
  for (;;) {
    Cell f = fst(c);
    if (isPair(f))
      setFst(c, markCell(f));
    else if (isBoxTag(f))
      return;
    Cell d = snd(c);
    if (isIndirection(d)) {
      d = compressChain(d);
      setSnd(c, d);
    }
    if (!isPair(d) || isMarked(d)) return;
    setMark(d);
    c = d;
  }
}

void markStack() {
  for (int i = 0; i <= stack.sp; i++) mark(stack.entries[i]);
}

// An optimising compiler may keep, instead of the Cell itself, the address of
// one of the pair's words or the pair's byte offset (twice the Cell) across a
// call; both keep the pair alive too.
void markDerivedPointer(std::uintptr_t w) {
  auto words = static_cast<std::uintptr_t>(heap.size) * sizeof(std::int16_t);
  for (auto base : {reinterpret_cast<std::uintptr_t>(heap.fstArray), reinterpret_cast<std::uintptr_t>(heap.sndArray)})
    if (w >= base && w < base + words)
      markConservative(static_cast<std::int16_t>(static_cast<int>((w - base) / sizeof(std::int16_t)) - heap.size));
}

__attribute__((no_sanitize_address)) void markStackWord(std::uintptr_t p) {
  markConservative(*reinterpret_cast<const std::int16_t*>(p));
  if ((p & 3) == 0 && p + 4 <= stackTop) {
    std::int32_t offset = *reinterpret_cast<const std::int32_t*>(p);
    if (offset < 0 && offset >= -2 * heap.size && (offset & 1) == 0)
      markConservative(static_cast<std::int16_t>(offset / 2));
  }
}

// The frame records of the native stack: each holds the caller's frame pointer
// and a return address, addresses that are never Cells. Their 16-bit pieces
// would otherwise pass for pairs, the same ones all along a long evaluation,
// and keep whatever comes to be allocated there alive (a long output, say).
struct FrameRecords {
  std::uintptr_t at[512];
  int count = 0;
};

__attribute__((no_sanitize_address)) void findFrameRecords(FrameRecords& records, std::uintptr_t low) {
  auto fp = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  while (fp + 16 <= stackTop && (fp & 7) == 0 && records.count < 512) {
    if (fp >= low) records.at[records.count++] = fp;
    auto next = *reinterpret_cast<const std::uintptr_t*>(fp);
    if (next <= fp) break;
    fp = next;
  }
}

// Scans the native stack in 16-bit steps, so that a Cell kept in the low half of
// a wider slot is found, from the entry of the collection (whose frame holds the
// spilled callee-saved registers) upwards. The collector's own deeper frames are
// left out: what an earlier collection left in them is stale.
__attribute__((no_sanitize_address)) void markNativeStack(std::uintptr_t low) {
  if (stackTop & 1) fatalError("gcCStack");
  FrameRecords records;
  findFrameRecords(records, low);  // in increasing order of address
  int r = 0;
  constexpr std::uintptr_t wordSize = sizeof(std::uintptr_t);
  auto p = low;
  for (; p < stackTop && (p & (wordSize - 1)) != 0; p += 2) markStackWord(p);
  for (; p + wordSize <= stackTop; p += wordSize) {
    while (r < records.count && records.at[r] + wordSize < p) r++;
    if (r < records.count && (p == records.at[r] || p == records.at[r] + wordSize)) continue;
    std::uintptr_t w = *reinterpret_cast<const std::uintptr_t*>(p);
    markDerivedPointer(w);
    for (std::uintptr_t q = p; q < p + wordSize; q += 2) markStackWord(q);
  }
  for (; p < stackTop; p += 2) markStackWord(p);
}

// Marks every root and sweeps; returns the number of pairs reclaimed. A stress
// collection leaves unreachable file references to the next real collection,
// so that files are closed, and the file table fills, exactly when they would be
// without stress.
int collect(bool forStress, std::uintptr_t scanLow) {
  for (int i = 0; i < heap.size / 16 + 1; i++) heap.markSpace[i] = 0;
  controlBroadcast(Control::MARK);
  markStack();
  markDicts();
  markSavedExpr();
  markNativeStack(scanLow);
  for (Cell c = heap.freeList; isPair(c); c = snd(c)) clearMark(c);
  heap.freeList = Cell();
  int reclaimed = 0;
  for (int i = 1; i <= heap.size; i++) {
    Cell c(-i);
    if (isMarked(c)) continue;
    if (fst(c).raw == FILE_REF) {
      if (forStress) continue;
      closeFile(snd(c).raw);
    }
    // A free pair holds no Cells: the conservative scan may reach it before it
    // is reused, and marking through its stale fields would keep whatever
    // garbage they still name alive. The box tag also stops a second close.
    setFst(c, INTEGER);
    setSnd(c, heap.freeList);
    heap.freeList = c;
    reclaimed++;
  }
  return reclaimed;
}

}  // namespace

Cell markCell(Cell c) {
  while (isIndirection(c)) c = compressChain(c);
  if (!isPair(c) || isMarked(c)) return c;
  setMark(c);
  markFrom(c);
  return c;
}

void markConservative(std::int16_t w) {
  if (w >= 0 || w < -heap.size) return;
  Cell c(w);
  if (!isIndirection(c)) {
    markCell(c);
    return;
  }
  // An indirection held by running code stays valid, while its chain is compressed.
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

// The frames of an abandoned command stay on the native stack below the command
// loop, and the next command's frames keep their stale words in padding and
// unset slots, where the conservative scan would take them for live Cells (a
// whole abandoned structure can survive that way and fill the heap). RESET runs
// at the command loop's depth, so this wipes what the previous command left
// (2 MB: the recursive passes of a sanitizer build reach that deep).
__attribute__((noinline)) void clearDeadNativeStack() {
  char dead[2 << 20];
  explicit_bzero(dead, sizeof dead);
}

// Static analysis and marking recurse over trees as deep as the heap allows
// (a chain of some ten thousand operators); with the frames of a sanitizer
// build that passes the usual 8 MB, so the main stack may grow to 64 MB where
// the hard limit allows. Raised here because both programs call this first.
void recordStackTop(void* addr) {
  stackTop = reinterpret_cast<std::uintptr_t>(addr) & ~static_cast<std::uintptr_t>(1);
  const rlim_t wanted = 64UL << 20;
  rlimit limit {};
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= wanted ? wanted : limit.rlim_max;
    setrlimit(RLIMIT_STACK, &limit);
  }
}

// The start of the native stack region to scan: this frame of the collection's
// entry point, into which the callee-saved registers have been spilled.
#define SCAN_FROM_HERE()                \
  __builtin_unwind_init();              \
  volatile std::int16_t scanMark = 0;   \
  auto scanLow = reinterpret_cast<std::uintptr_t>(&scanMark) & ~static_cast<std::uintptr_t>(1)

__attribute__((noinline)) void garbageCollect() {
  SCAN_FROM_HERE();
  bool wasImmediate = setBreakMode(false);
  if (toggles.gcMessages) {
    std::printf("{{Gc");
    std::fflush(stdout);
  }
  int reclaimed = collect(false, scanLow);
  if (toggles.gcMessages) {
    std::printf(":");
    std::fflush(stdout);
    std::printf("%d}}", reclaimed);
    std::fflush(stdout);
  }
  heap.freeCount = reclaimed;
  setBreakMode(wasImmediate);
  if (reclaimed < 1000 || heap.freeList.raw == 0) errorAt(0, "Garbage collection fails to reclaim sufficient space");
  heap.gcCount++;
}

// The collection of the stress build: the same marking and sweeping, but neither
// counted, nor printed, nor checked, so that what users see does not change.
__attribute__((noinline)) void collectForStress() {
  SCAN_FROM_HERE();
  bool wasImmediate = setBreakMode(false);
  collect(true, scanLow);
  setBreakMode(wasImmediate);
}
