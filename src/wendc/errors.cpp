// wendc's error reports and keyboard interrupt: there is no command loop, so
// every error ends the compilation, and its output file with it.
#include <cstdio>
#include <cstdlib>

#include "base/control.h"
#include "base/report.h"
#include "load/load.h"
#include "wendc/wendc.h"

void wendc::errorHeader(int line) {
  progressBreak();
  std::printf("ERROR");
  if (const char* file = currentFile()) {
    std::printf(" \"%s\"", file);
    if (line != 0) std::printf(" (line %d)", line);
  }
  std::printf(": ");
  std::fflush(stdout);
}

void wendc::errorAbort() {
  discardOutputFile();
  std::printf("\nAborting compilation\n");
  std::fflush(stdout);
  std::exit(1);
}

void wendc::internalError(const char* routine) {
  discardOutputFile();
  std::fflush(stdout);
  std::printf("\nINTERNAL ERROR: %s\n", routine);
  controlBroadcast(Control::EXIT);
  std::fflush(stdout);
  std::exit(1);
}

void wendc::fatalError(const char* message) { internalError(message); }

void wendc::handleInterrupt() {
  if (!breakModeImmediate()) return;
  interruptRequested = 0;
  installInterruptHandler();
  std::printf("{Interrupted!}\n");
  controlBroadcast(Control::BREAK);
  std::fflush(stdout);
  progressBreak();
  errorAbort();
}
