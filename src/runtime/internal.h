/* internal.h: what the files of the run-time library share and a program
 * does not see: the function table, the roots, the statistics, the reports,
 * and the entry of each part. */
#ifndef WR_INTERNAL_H
#define WR_INTERNAL_H

#include <stdio.h>

#include "wendc.h"

/* Constructor numbers the library relies on. */
#define WR_NIL mkCfun(0)
#define WR_CONS mkCfun(1)
#define WR_FALSE mkCfun(0)
#define WR_TRUE mkCfun(1)
#define WR_UNIT mkCfun(0)

/* The function table: the primitives at their numbers in the compiler's
 * table, the library's own functions after them, then the supercombinators.
 * A function's Cell gives its number and kind (wendc.h); the table gives its
 * code and its arity. */
#define WR_NPRIMS 60
#define WR_FUN_INPUT 60 /* the rest of standard input */
#define WR_FUN_LIBRARY 61
#define WR_FUN_SC 64
#define WR_MAX_FUNS (WR_FUN_SC + 8192)
#define WR_INPUT WR_FUNCELL(WR_FUN_INPUT, 1)

extern Cell wrScCell(int i); /* the Cell of supercombinator i of arity above 0 */

static inline int wrKindOf(int arity) { return arity < WR_KIND_BIG ? arity : WR_KIND_BIG; }

/* Cells the library holds itself; the collector keeps them up to date. */
enum {
  WR_ROOT_REQUESTS, /* the requests of the dialogue not yet carried out */
  WR_ROOT_PENDING,  /* the end of the response list, not yet answered */
  WR_ROOT_CHARS,    /* 256 cells: the list constructor applied to each character */
  WR_ROOTS = WR_ROOT_CHARS + 256
};
extern Cell wrRoots[WR_ROOTS];

typedef struct {
  unsigned long cells; /* cells allocated before the current allocation run */
  unsigned gcs;
  int show; /* +s: the statistics line at the end */
} WrStatistics;
extern WrStatistics wrStats;


/* heap.c */
void wrHeapInit(int cells);
unsigned long wrCellsAllocated(void);
void wrResetStatistics(void);
Cell wrPair(Cell f, Cell s); /* only within cells reserved by heap() */

/* eval.c */
Cell wrStringCell(const char *text);
const char *wrStringText(Cell c);
Cell wrMakeFloat(float x);
float wrFloatOf(Cell c);
void wrSetRoot(Cell *b, Cell value);
void wrSetRootAp(Cell *b, Cell f, Cell x);
void wrEnsureStack(int entries);
static inline void wrPush(Cell x) {
  if (wrSp >= WR_STACK_LIMIT) wrStackOverflow();
  *++wrSp = x;
}

/* The library's evaluations: the fields an inline answer pushes are checked
 * first, as the evaluator checks its own pushes. */
static inline Cell wrValue(Cell n) { return wrSp + 2 <= WR_STACK_LIMIT ? wrEval(n) : wrEvalSlow(n); }

/* report.c */
_Noreturn void wrExit(int status);
_Noreturn void wrErrorMessage(Cell message);
_Noreturn void wrError(const char *text);
_Noreturn void wrDialogueError(Cell request);
void wrFlushBeforeStderr(void);
void wrFlushBeforeInput(void);
void wrWroteStdout(void);

/* prims.c, compare.c, shows.c, dialogue.c */
void wrInstallPrimitives(void);
void wrInstallComparisons(void);
void wrInstallShows(void);
void wrInstallDialogue(void);
const char *wrFloatText(float x);
void wrRunDialogue(int mainIndex);
void wrRestoreEcho(void);
void wrWriteString(FILE *out, Cell s);

/* files.c */
#define WR_NUM_FILES 20
Cell wrOpenFile(const char *path); /* the unread file, or 0 when it cannot be read */
Cell wrReadFileStep(Cell c);
void wrSweepFiles(void);
void wrCloseFiles(void);

#endif
