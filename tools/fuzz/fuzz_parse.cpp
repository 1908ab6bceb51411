// Fuzz target: the reader, layout rule, lexer and parser on a script.
#include <cstddef>
#include <cstdint>

#include "session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startSession();
  fuzz::startInput(data, size);
  std::string file = fuzz::writeScratchFile("parse.ws", data, size);
  fuzz::parseOnly(file, size);
  return 0;
}
