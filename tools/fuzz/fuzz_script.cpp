// Fuzz target: the whole front end on a script. It is loaded after the prelude,
// then dropped by its mark, and the session must still evaluate 1+2.
#include <cstddef>
#include <cstdint>

#include "session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startSession();
  fuzz::startInput(data, size);
  std::string file = fuzz::writeScratchFile("script.ws", data, size);
  fuzz::runCommands(":load " + file + "\n:load");
  fuzz::checkSessionStillWorks();
  return 0;
}
