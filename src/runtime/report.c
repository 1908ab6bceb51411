/* report.c: every way a program ends. A failure is reported on standard
 * output after what the program wrote there, the terminal gets its echo back,
 * and with +s the statistics line goes to the error stream. */
#include <stdlib.h>
#include <string.h>

#include "internal.h"

static int stdoutPending; /* written since the last flush */

void wrWroteStdout(void) { stdoutPending = 1; }

void wrFlushBeforeInput(void) {
  if (stdoutPending) fflush(stdout);
  stdoutPending = 0;
}

void wrFlushBeforeStderr(void) {
  fflush(stdout);
  stdoutPending = 0;
}

static const char *plural(unsigned long n) { return n == 1 ? "" : "s"; }

_Noreturn void wrExit(int status) {
  fflush(stdout);
  wrRestoreEcho();
  wrCloseFiles();
  if (wrStats.show) {
    unsigned long cells = wrCellsAllocated();
    fprintf(stderr, "(%lu reduction%s, %lu cell%s", wrReductions, plural(wrReductions), cells,
            plural(cells));
    if (wrStats.gcs > 0) fprintf(stderr, ", %u garbage collection%s", wrStats.gcs, plural(wrStats.gcs));
    fputs(")\n", stderr);
  }
  exit(status);
}

/* A supercombinator is reported by its name in the script when its C name is
 * made of it, else by its C name; a primitive by its string. */
_Noreturn void wrFail(const char *who) {
  if (strncmp(who, "sc_", 3) == 0 && !(who[3] >= '0' && who[3] <= '9')) who += 3;
  fflush(stdout);
  printf("\nProgram error: {%s}\n", who);
  wrExit(1);
}

/* The message of error, written as it is computed. Nothing else is needed any
 * more, so the stack is given back first. */
_Noreturn void wrErrorMessage(Cell message) {
  wrSp = wrStack;
  *++wrSp = message;
  fputs("\nProgram error: ", stdout);
  wrWroteStdout();
  wrWriteString(stdout, *wrSp);
  fputs("\n", stdout);
  wrExit(1);
}

_Noreturn void wrError(const char *text) {
  fflush(stdout);
  printf("\nERROR: %s\n", text);
  wrExit(1);
}

_Noreturn void wrStackOverflow(void) { wrError("Control stack overflow"); }

_Noreturn void wrInternal(const char *what) {
  fflush(stdout);
  printf("\nINTERNAL ERROR: %s\n", what);
  wrExit(1);
}
