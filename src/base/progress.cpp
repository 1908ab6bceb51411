// The progress display of the front-end phases, shared by both programs. With
// toggle '.' a phase prints its name and dots up to the right margin; without,
// it prints its name and erases it again when the phase ends.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/options.h"
#include "base/report.h"

namespace {

constexpr long SCREEN_WIDTH = 80;

struct ProgressState {
  bool lineOpen = false;
  long nameLength = 0;  // characters to erase (without dots)
  long printed = 0;     // width printed so far (with dots)
  long margin = SCREEN_WIDTH - 1;
  long total = 1;
};
ProgressState progress;

void printDotsTo(long width) {
  while (progress.printed < width) {
    std::putchar('.');
    progress.printed++;
  }
}

}  // namespace

void progressStart(const char* phase, long total) {
  progress.total = total == 0 ? 1 : total;
  progress.lineOpen = true;
  long length = static_cast<long>(std::strlen(phase));
  if (toggles.progressDots) {
    progress.printed = length;
    progress.margin = SCREEN_WIDTH - 1;
  } else {
    progress.nameLength = length;
  }
  std::fputs(phase, stdout);
  std::fflush(stdout);
}

void progressStep(long count) {
  if (!toggles.progressDots) return;
  // 64-bit product: a count of a large file times the margin overflows 32 bits.
  std::int64_t target = static_cast<std::int64_t>(count) * progress.margin / progress.total;
  if (target > progress.margin) target = progress.margin;
  printDotsTo(static_cast<long>(target));
  std::fflush(stdout);
}

// Without dots the line stays open after the name is erased, so the next error
// report still starts on a fresh line.
void progressEnd() {
  if (toggles.progressDots) {
    printDotsTo(progress.margin);
    std::putchar('\n');
    progress.lineOpen = false;
  } else {
    for (long i = 0; i < progress.nameLength; i++) std::fputs("\b \b", stdout);
  }
  std::fflush(stdout);
}

void progressBreak() {
  if (!progress.lineOpen) return;
  progress.lineOpen = false;
  std::putchar('\n');
  std::fflush(stdout);
}
