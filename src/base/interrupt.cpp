// The keyboard interrupt, shared by both programs: the signal handler only
// records the request, and the break mode decides whether a poll point acts on
// it at once (immediate) or leaves it pending (deferred, during a collection).
#include <csignal>

#include "base/host.h"
#include "base/report.h"

volatile std::sig_atomic_t interruptRequested = 0;

namespace {

struct BreakState {
  bool immediate = true;
  void (*volatile notice)() = nullptr;  // told of each request (watchInterrupts)
};
BreakState breakState;

void recordInterrupt(int) {
  interruptRequested = 1;
  if (auto notice = breakState.notice) notice();
}

}  // namespace

// Without SA_RESTART a read from the console returns with EINTR, so a program
// waiting at the prompt gets to see the request.
void installInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = recordInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
}

void watchInterrupts(void (*notice)()) { breakState.notice = notice; }

bool setBreakMode(bool immediate) {
  bool previous = breakState.immediate;
  breakState.immediate = immediate;
  if (immediate && interruptRequested) handleInterrupt();
  return previous;
}

bool breakModeImmediate() { return breakState.immediate; }

void handleInterrupt() { host().handleInterrupt(); }
