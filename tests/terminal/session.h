// A program run at a pseudo-terminal for the tests: keys are typed into it and
// its output is waited for. Every wait has a generous timeout, so that a loaded
// machine makes the tests slower but not flaky.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class TerminalSession {
 public:
  // Starts the program (the first word of the command) in the folder, at a
  // terminal of 80 columns, with the environment it inherits changed by the
  // words of `environment`: NAME=value sets a variable, NAME alone removes it.
  TerminalSession(const std::vector<std::string>& command, const std::string& folder,
                  const std::vector<std::string>& environment);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void type(const std::string& keys);
  // Succeeds when the text appears in what the program wrote after the text
  // waited for last; fails when the program ends without writing it, or after
  // the timeout. passed() is then what came in between.
  testing::AssertionResult waitFor(const std::string& text);
  const std::string& passed() const { return between; }
  // Succeeds once the terminal no longer reads by lines: the program has taken
  // it into raw mode, as a line editor does once it has shown its prompt.
  // Keys typed before would be read, and echoed, by the terminal.
  testing::AssertionResult waitForRawMode();
  // The exit status once the program has ended, or -1 when it does not end.
  int waitForExit();

 private:
  bool readSome(std::chrono::steady_clock::time_point deadline);

  pid_t child = -1;
  int terminal = -1;
  std::string output;
  std::size_t seen = 0;
  std::string between;
  bool closed = false;
};

// A folder of its own for a test, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return folder; }
  void write(const std::string& name, const std::string& text) const;

 private:
  std::string folder;
};
