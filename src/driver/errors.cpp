// The interpreter's error reports: ERROR, INTERNAL ERROR and FATAL ERROR, each
// after the end of the output of an evaluation that was under way.
#include <cstdio>
#include <cstdlib>

#include "base/control.h"
#include "base/options.h"
#include "base/report.h"
#include "driver/driver.h"
#include "load/load.h"
#include "machine/machine.h"
#include "prims/prims.h"
#include "storage/storage.h"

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
