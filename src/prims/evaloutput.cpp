// The end of the output of an evaluation at the prompt, printed once whatever
// ends it: a newline and, with toggle s, the statistics line.
#include <cstdio>

#include "base/options.h"
#include "base/report.h"
#include "machine/machine.h"
#include "prims/prims.h"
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

void abandonEvaluation() {
  progressBreak();
  finishEvalOutput();
  std::fflush(stdout);
  throw CommandAbort{};
}
