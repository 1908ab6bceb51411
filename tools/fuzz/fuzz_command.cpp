// Fuzz target: one command typed at the prompt of a session on the standard
// prelude, then 1+2. Commands that edit, load, change settings or directories,
// or run the shell are left out; expressions, :type, :info, :names and :? run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "session.h"

namespace {

bool isSafeCommand(const std::string& line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos) return true;
  if (line[i] == '!') return false;
  if (line[i] != ':') return true;
  std::size_t end = line.find_first_of(" \t", i);
  std::string word = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
  for (const char* safe : {":?", ":t", ":type", ":i", ":info", ":n", ":names"})
    if (word == safe) return true;
  return false;
}

}  // namespace

// A few lines: the first is the command, the others are what a program it runs
// reads from standard input, or further commands when it reads nothing.
constexpr int MAX_LINES = 4;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startSession();
  fuzz::startInput(data, size);
  std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos) return -1;
  std::string lines;
  std::size_t start = 0;
  for (int n = 0; n < MAX_LINES && start <= text.size(); n++) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!isSafeCommand(line)) return -1;
    lines += (n > 0 ? "\n" : "") + line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  fuzz::runCommands(lines);
  fuzz::checkSessionStillWorks();
  return 0;
}
