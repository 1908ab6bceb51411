// The report routines every module calls: the program's own, reached through
// its host, and the formatted ERROR that both programs share.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "base/host.h"
#include "base/report.h"

void errorHeader(int line) { host().errorHeader(line); }

// The program's routines do not return; abort stands guard should one do so.
void errorAbort() {
  host().errorAbort();
  std::abort();
}

void internalError(const char* routine) {
  host().internalError(routine);
  std::abort();
}

void fatalError(const char* message) {
  host().fatalError(message);
  std::abort();
}

void errorAt(int line, const char* format, ...) {
  errorHeader(line);
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  errorAbort();
}
