// Temporary definitions until the driver exists.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "driver/control.h"
#include "driver/options.h"
#include "driver/report.h"

// Holds the shared settings objects and a minimal error path: errors print to standard output,
// then either unwind with CommandAbort or end the process. The file, break-mode and interrupt
// hooks have no effect.
Toggles toggles;
Settings settings;
ScriptList scripts;
const ToggleEntry toggleTable[] = {{0, nullptr, nullptr}};
volatile std::sig_atomic_t interruptRequested = 0;

void errorHeader(int) { std::printf("ERROR: "); }
void errorAbort() {
  std::printf("\n");
  throw CommandAbort{};
}
// The line number is dropped by errorHeader, so errorAt(12, "bad %s", "x") prints "ERROR: bad x".
// va_end must precede errorAbort, which throws.
void errorAt(int line, const char* format, ...) {
  errorHeader(line);
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  errorAbort();
}
void internalError(const char* routine) {
  std::printf("INTERNAL ERROR: %s\n", routine);
  throw CommandAbort{};
}
// Exits instead of throwing, so no CommandAbort handler can resume.
void fatalError(const char* message) {
  std::printf("\nFATAL ERROR: %s\n", message);
  std::exit(1);
}
void setCurrentFile(const char*) {}
const char* currentFile() { return nullptr; }
void setLastFile(const char*, int) {}
bool setBreakMode(bool) { return true; }
bool breakModeImmediate() { return true; }
void installInterruptHandler() {}
void handleInterrupt() {}
void driverControl(Control) {}
