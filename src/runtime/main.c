/* main.c: the start of a program written by wendc. It reads the options
 * (-hN the heap's cells, +s the statistics), learns the name and arity of
 * every supercombinator, makes sc[] and dict[] into cells, and runs main. */
#define _POSIX_C_SOURCE 200809L
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

#include "internal.h"

#define DEFAULT_HEAP 28000
#define MIN_HEAP 7500
#define MAX_HEAP 32765

/* Room left on the C stack below the deepest evaluation for the reports. */
#define C_STACK_MARGIN (256 * 1024)
#define C_STACK_MOST (512L * 1024 * 1024)

/* The supercombinators as they register themselves before main starts, in
 * no particular order. */
typedef struct {
  Super *code;
  int arity;
} Registration;
static Registration registered[WR_MAX_FUNS - WR_FUN_SC];
static int numRegistered;

void wrRegister(Super *code, int arity) {
  if (numRegistered == WR_MAX_FUNS - WR_FUN_SC) return;
  registered[numRegistered].code = code;
  registered[numRegistered].arity = arity;
  numRegistered++;
}

static int byCode(const void *a, const void *b) {
  uintptr_t x = (uintptr_t)((const Registration *)a)->code, y = (uintptr_t)((const Registration *)b)->code;
  return x < y ? -1 : x > y;
}

_Noreturn static void usage(const char *arg) {
  fprintf(stderr, "Unknown option %s (the options are -hN for the heap size and +s or -s for statistics)\n", arg);
  exit(1);
}

/* Within one word every toggle takes the word's leading sign; h reads digits
 * and goes on. The heap size keeps to the interpreter's bounds. */
static int readOptions(int argc, char **argv) {
  int heapSize = DEFAULT_HEAP;
  for (int i = 1; i < argc; i++) {
    const char *p = argv[i];
    if (p[0] != '+' && p[0] != '-') usage(argv[i]);
    int value = p[0] == '+';
    for (p++; *p; p++) {
      if (*p == 's') {
        wrStats.show = value;
      } else if (*p == 'h') {
        long n = 0;
        while (p[1] >= '0' && p[1] <= '9') {
          if (n <= MAX_HEAP) n = n * 10 + (p[1] - '0');
          p++;
        }
        heapSize = n < MIN_HEAP ? MIN_HEAP : n > MAX_HEAP ? MAX_HEAP : (int)n;
      } else {
        usage(argv[i]);
      }
    }
  }
  return heapSize;
}

/* Evaluation nests on the C stack; its depth is checked against what the
 * stack may grow to, so that deep recursion is reported, not a crash. */
static void limitCStack(void) {
  struct rlimit rl;
  long size = 8L * 1024 * 1024;
  if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) size = (long)rl.rlim_cur;
  if (rl.rlim_cur == RLIM_INFINITY || size > C_STACK_MOST) size = C_STACK_MOST;
  long usable = size > 4 * C_STACK_MARGIN ? size - C_STACK_MARGIN : size / 2;
  wrCStackLimit = (char *)__builtin_frame_address(0) - usable;
}

Cell wrScCell(int i) { return WR_FUNCELL(WR_FUN_SC + i, wrKindOf(wrFuns[WR_FUN_SC + i].arity)); }

static void installFunctions(void) {
  if (num_scs > WR_MAX_FUNS - WR_FUN_SC) wrError("Program has too many supercombinators for the run-time library");
  wrInstallPrimitives();
  wrInstallComparisons();
  wrInstallShows();
  wrInstallDialogue();
  qsort(registered, (size_t)numRegistered, sizeof registered[0], byCode);
  for (int i = 0; i < num_scs; i++) {
    Registration key = {scNames[i], 0};
    const Registration *found = bsearch(&key, registered, (size_t)numRegistered, sizeof registered[0], byCode);
    if (!found) wrInternal("a supercombinator did not register");
    wrFuns[WR_FUN_SC + i].code = found->code;
    wrFuns[WR_FUN_SC + i].arity = found->arity;
  }
}

/* A constant gets a cell of its own, which its code overwrites with its value
 * the first time it is needed; a dictionary entry that names an instance
 * member becomes that member applied to its dictionary. */
static void installCells(void) {
  heap(256);
  for (int c = 0; c < 256; c++) wrRoots[WR_ROOT_CHARS + c] = wrPair(WR_CONS, mkChar(c));
  for (int i = 0; i < num_scs; i++) {
    heap(1);
    sc[i] = wrFuns[WR_FUN_SC + i].arity == 0 ? wrPair(WR_CAF, i) : wrScCell(i);
  }
  for (int k = 0; k < num_dicts; k++) {
    heap(1);
    if (dict[k] == 0)
      dict[k] = wrPair(primUndefMem, WR_UNIT);
    else if (dictImps[k] >= 0 && dictImps[k] < num_scs)
      dict[k] = wrPair(sc[dictImps[k]], dict[k]);
  }
}

int main(int argc, char **argv) {
  int heapSize = readOptions(argc, argv);
  if (argcheck != ARGCHECK) wrError("Program and run-time library do not match");
  limitCStack();
  wrStack[0] = WR_UNIT;
  wrSp = wrStack;
  wrHeapInit(heapSize);
  installFunctions();
  installCells();
  wrResetStatistics();
  if (num_scs < 1) wrInternal("no main");
  wrRunDialogue(num_scs - 1);
  wrExit(0);
}
