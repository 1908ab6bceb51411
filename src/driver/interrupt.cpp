// The interpreter's answer to a keyboard interrupt: abandon the command, with
// the statistics of an evaluation that was under way.
#include <cstdio>

#include "base/control.h"
#include "base/report.h"
#include "driver/driver.h"
#include "prims/prims.h"

void wendle::handleInterrupt() {
  if (!breakModeImmediate()) return;  // a collection is running: acted on when it ends
  interruptRequested = 0;
  std::printf("{Interrupted!}\n");
  controlBroadcast(Control::BREAK);
  progressBreak();
  finishEvalOutput();
  std::fflush(stdout);
  throw CommandAbort{};
}
