// The part of an ERROR report that both programs share: the header, the
// formatted message and the end of the report, each program's own routines.
#include <cstdarg>
#include <cstdio>

#include "base/report.h"

void errorAt(int line, const char* format, ...) {
  errorHeader(line);
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  errorAbort();
}
