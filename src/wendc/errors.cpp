// wendc's error reports and keyboard interrupt: there is no command loop, so
// every error ends the compilation.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "driver/control.h"
#include "driver/report.h"

void errorHeader(int line) {
  progressBreak();
  std::printf("ERROR");
  if (const char* file = currentFile()) {
    std::printf(" \"%s\"", file);
    if (line != 0) std::printf(" (line %d)", line);
  }
  std::printf(": ");
  std::fflush(stdout);
}

void errorAbort() {
  std::printf("\nAborting compilation\n");
  std::fflush(stdout);
  std::exit(1);
}

void errorAt(int line, const char* format, ...) {
  errorHeader(line);
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  errorAbort();
}

void internalError(const char* routine) {
  std::fflush(stdout);
  std::printf("\nINTERNAL ERROR: %s\n", routine);
  controlBroadcast(Control::EXIT);
  std::fflush(stdout);
  std::exit(1);
}

void fatalError(const char* message) { internalError(message); }

void handleInterrupt() {
  if (!breakModeImmediate()) return;
  interruptRequested = 0;
  installInterruptHandler();
  std::printf("{Interrupted!}\n");
  controlBroadcast(Control::BREAK);
  std::fflush(stdout);
  progressBreak();
  errorAbort();
}
