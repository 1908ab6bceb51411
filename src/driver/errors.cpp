// The interpreter's error reports: ERROR, INTERNAL ERROR and FATAL ERROR, and
// the end of an evaluation's output that every report prints first.
#include <cstdio>
#include <cstdlib>

#include "base/control.h"
#include "base/options.h"
#include "base/report.h"
#include "driver/driver.h"
#include "load/load.h"
#include "machine/machine.h"
#include "storage/storage.h"

bool evalInProgress = false;

namespace {
const char* plural(unsigned long count) { return count == 1 ? "" : "s"; }
}  // namespace

void finishEvalOutput() {
  if (evalInProgress) {
    evalInProgress = false;
    std::printf("\n");
    if (toggles.showStats) {
      unsigned long reductions = machine.numReductions;
      unsigned long cells = heap.cellsAllocated;
      unsigned gcs = heap.gcCount;
      std::printf("(%lu reduction%s, ", reductions, plural(reductions));
      std::printf("%lu cell%s", cells, plural(cells));
      if (gcs > 0) std::printf(", %u garbage collection%s", gcs, plural(gcs));
      std::printf(")\n");
    }
  }
  std::fflush(stdout);
}

void wendle::errorHeader(int line) {
  progressBreak();
  finishEvalOutput();
  std::printf("ERROR");
  if (const char* file = currentFile()) {
    std::printf(" \"%s\"", file);
    setLastFile(file, line);
    if (line != 0) std::printf(" (line %d)", line);
    setCurrentFile(nullptr);
  }
  std::printf(": ");
  std::fflush(stdout);
}

void wendle::errorAbort() {
  std::printf("\n");
  std::fflush(stdout);
  throw CommandAbort{};
}

void wendle::internalError(const char* routine) {
  progressBreak();
  finishEvalOutput();
  std::printf("INTERNAL ERROR: %s\n", routine);
  std::fflush(stdout);
  throw CommandAbort{};
}

void wendle::fatalError(const char* message) {
  std::fflush(stdout);
  std::printf("\nFATAL ERROR: %s\n", message);
  controlBroadcast(Control::EXIT);
  std::fflush(stdout);
  std::exit(1);
}

void abandonEvaluation() {
  progressBreak();
  finishEvalOutput();
  std::fflush(stdout);
  throw CommandAbort{};
}
