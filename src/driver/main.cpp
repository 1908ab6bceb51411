// Entry point of the interpreter: banner, command loop, farewell.
#include <cstdio>
#include <cstdlib>

#include "base/control.h"
#include "base/report.h"
#include "driver/driver.h"
#include "storage/storage.h"

int main(int argc, char** argv) {
  installHost(interpreterHost);
  raiseStackLimit();
  std::printf("Wendle Version 2.28b\n\n");
  std::fflush(stdout);
  installInterruptHandler();
  interpreter(argc, argv);
  std::printf("[Leaving Wendle]\n");
  controlBroadcast(Control::EXIT);
  // Output that could not be written is a failure even where the session went on.
  bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
  return written ? EXIT_SUCCESS : EXIT_FAILURE;
}
