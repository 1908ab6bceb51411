/* heap.c: the heap of pairs and its copying collector. The heap is two halves
 * of the chosen number of cells with disjoint pair numbers, so that a pair
 * kept across a collection by mistake names a cell of the old half, which the
 * root-check build poisons. The roots are exact: the stack, sc[], dict[] and the
 * library's own cells. */
#include <stdlib.h>
#include <string.h>

#include "internal.h"

WrHeap wrHeap;
long wrHp;
long wrHpEnd;
#ifdef WENDLE_ROOT_CHECK
long wrHpLimit;
#endif
Cell wrRoots[WR_ROOTS];
WrStatistics wrStats;

static struct {
  int size;      /* cells in each half */
  long start;    /* the first pair of the half in use */
  long counted;  /* pairs below this one are counted in wrStats.cells */
} heap;

void wrHeapInit(int cells) {
  heap.size = cells;
  for (Cell c = -2 * cells; c < 0; c++) {
    WR_F(c) = WR_POISON;
    WR_S(c) = 0;
  }
  heap.start = -cells;
  wrHp = heap.start;
  heap.counted = wrHp;
  wrHpEnd = 0;
#ifdef WENDLE_ROOT_CHECK
  wrHpLimit = wrHp;
#endif
}

unsigned long wrCellsAllocated(void) { return wrStats.cells + (unsigned long)(wrHp - heap.counted); }

/* The cells of the start-up are not the program's. */
void wrResetStatistics(void) {
  wrStats.cells = 0;
  heap.counted = wrHp;
  wrStats.gcs = 0;
  wrReductions = 0;
}

Cell wrPair(Cell f, Cell s) {
  Cell c = wrNew();
  WR_F(c) = f;
  WR_S(c) = s;
  return c;
}

/* The new place of a cell. An indirection is not copied: whoever holds it gets
 * the value it stands for, and the chain is forwarded there too. The usual
 * cases are inline, with the next free pair of the half being filled in a
 * local of the caller; the others go through copyNext. */
static long copyNext;

static inline Cell copyPair(Cell c, Cell f, long *next) {
  Cell r = (Cell)(*next)++;
  WR_F(r) = f;
  WR_S(r) = WR_S(c);
  WR_F(c) = WR_FORWARD;
  WR_S(c) = r;
  return r;
}

/* A cell whose fst is a tag other than a forwarding one. */
__attribute__((noinline)) static Cell evacuateTagged(Cell start) {
  Cell c = start;
  int hops = 0;
  while (WR_F(c) == WR_IND) {
    c = WR_S(c);
    if (c >= 0) break;
    if (++hops > 2 * heap.size) wrInternal("indirection cycle");
  }
  Cell result;
  if (c >= 0) {
    result = c;
  } else if (WR_F(c) == WR_FORWARD) {
    result = WR_S(c);
  } else {
    if (WR_F(c) == WR_POISON) wrInternal("poisoned cell reached by the collector");
    result = copyPair(c, WR_F(c), &copyNext);
  }
  while (start < 0 && WR_F(start) == WR_IND) {
    Cell next = WR_S(start);
    WR_F(start) = WR_FORWARD;
    WR_S(start) = result;
    start = next;
  }
  return result;
}

static inline Cell evacuate(Cell c, long *next) {
  if (c >= 0) return c;
  Cell f = WR_F(c);
  if ((uint32_t)f >= WR_TAGS) return copyPair(c, f, next);
  if (f == WR_FORWARD) return WR_S(c);
  copyNext = *next;
  Cell r = evacuateTagged(c);
  *next = copyNext;
  return r;
}

static void evacuateAll(Cell *cells, long n) {
  long next = copyNext;
  for (long i = 0; i < n; i++) cells[i] = evacuate(cells[i], &next);
  copyNext = next;
}

void wrCollect(int need) {
  int needed = wrHpEnd - wrHp < need;
#ifdef WENDLE_ROOT_CHECK
  long oldHp = wrHp;
#endif
  wrStats.cells += (unsigned long)(wrHp - heap.counted);
  long fromStart = heap.start;
  long toStart = fromStart == -heap.size ? -2L * heap.size : -heap.size;
  copyNext = toStart;

  evacuateAll(wrStack, wrSp - wrStack + 1);
  evacuateAll(sc, num_scs);
  evacuateAll(dict, num_dicts);
  evacuateAll(wrRoots, WR_ROOTS);
  long next = copyNext;
  for (Cell c = (Cell)toStart; c < next; c++) {
    Cell f = WR_F(c);
    if ((uint32_t)f >= WR_TAGS) {
      WR_F(c) = evacuate(f, &next);
      WR_S(c) = evacuate(WR_S(c), &next);
    } else if (f == WR_POISON || f == WR_FORWARD || f == WR_IND) {
      wrInternal("bad cell in the collector");
    }
  }
  copyNext = next;
  wrSweepFiles();

#ifdef WENDLE_ROOT_CHECK
  for (Cell c = (Cell)fromStart; c < oldHp; c++) {
    WR_F(c) = WR_POISON;
    WR_S(c) = 0;
  }
#endif
  heap.start = toStart;
  wrHp = copyNext;
  heap.counted = copyNext;
  wrHpEnd = toStart + heap.size;
#ifdef WENDLE_ROOT_CHECK
  wrHpLimit = wrHp + need;
  if (wrHpLimit > wrHpEnd) wrHpLimit = wrHpEnd;
#endif
  if (needed) {
    wrStats.gcs++;
    long free = wrHpEnd - wrHp;
    if (free < need || free < 1000) wrError("Garbage collection fails to reclaim sufficient space");
  }
}
