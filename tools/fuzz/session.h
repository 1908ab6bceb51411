// The interpreter as the fuzz targets drive it: one session per process on the
// standard prelude, commands fed through the real command loop from memory,
// the output caught in memory and checked for what counts as a finding.
#pragma once

#include <cstddef>
#include <string>

namespace fuzz {

// Loads the prelude (once) in a scratch directory of its own, which stays the
// working directory: the only place where a fuzzed program may write files.
void startSession();

// Each target starts each input with it.
void startInput(const unsigned char* data, std::size_t size);

// Runs the command loop on the given lines until they end; returns what the
// session printed. A command still running after 0.3 s of processor time is
// interrupted as Ctrl-C would; an INTERNAL ERROR or FATAL ERROR is a finding.
std::string runCommands(const std::string& lines);

// Writes a file into the scratch directory and returns its name.
std::string writeScratchFile(const char* name, const unsigned char* data, std::size_t size);

// Parses a scratch file as a script (input only: no analysis after the parse),
// then drops what the parse added.
void parseOnly(const std::string& file, std::size_t size);

// After an input has been tried, the session must still be sound: 1+2 prints 3.
void checkSessionStillWorks();

// Stops the process with a message libFuzzer shows as the cause of a crash.
[[noreturn]] void finding(const char* what, const std::string& output);

}  // namespace fuzz
