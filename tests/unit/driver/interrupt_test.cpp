#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/options.h"
#include "base/report.h"
#include "driver/driver.h"
#include "machine/machine.h"
#include "prims/prims.h"
#include "storage/storage.h"
#include "support/capture.h"

namespace {

TEST(InterruptTest, DeferredRequestIsHandledWhenImmediateModeReturns) {
  installInterruptHandler();
  toggles = Toggles{};
  bool previous = setBreakMode(false);
  EXPECT_TRUE(previous);
  std::raise(SIGINT);
  EXPECT_TRUE(interruptRequested);
  EXPECT_NO_THROW(pollInterrupt());  // a collection would be running: nothing happens
  EXPECT_FALSE(breakModeImmediate());

  machine.numReductions = 5;
  heap.cellsAllocated = 9;
  heap.gcCount = 0;
  evalInProgress = true;
  CapturedOutput out;
  EXPECT_THROW(setBreakMode(true), CommandAbort);
  EXPECT_EQ(out.finish(), "{Interrupted!}\n\n(5 reductions, 9 cells)\n");
  EXPECT_FALSE(interruptRequested);
  EXPECT_TRUE(breakModeImmediate());
}

// Reads from fd until the text so far ends with what, or 10 seconds pass.
bool readUntil(int fd, std::string& text, const std::string& what) {
  while (text.size() < what.size() || text.compare(text.size() - what.size(), what.size(), what) != 0) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) return false;
    char buf[256];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    text.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// The command loop of a child process reading commands from a pipe, on a prelude
// of its own; the parent talks to it through the two pipe ends.
struct Child {
  pid_t pid = -1;
  int in = -1, out = -1;
  char prelude[32] = "/tmp/wendle-preludeXXXXXX";
  std::string text;

  bool start(const char* script) {
    int fd = mkstemp(prelude);
    if (fd < 0) return false;
    ssize_t length = static_cast<ssize_t>(std::string(script).size());
    bool written = write(fd, script, static_cast<size_t>(length)) == length;
    close(fd);
    int toChild[2], fromChild[2];
    if (!written || pipe(toChild) != 0 || pipe(fromChild) != 0) return false;
    std::fflush(stdout);
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      setenv("WENDLE", prelude, 1);
      installInterruptHandler();
      char program[] = "wendle";
      char* argv[] = {program, nullptr};
      interpreter(1, argv);
      std::printf("[Leaving Wendle]\n");
      std::fflush(stdout);
      _exit(0);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in = toChild[1];
    out = fromChild[0];
    return true;
  }
  bool send(const std::string& line) {
    return write(in, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }
  bool expect(const std::string& what) { return readUntil(out, text, what); }
  // Closes the input and waits for the child; true when it left normally.
  bool finish() {
    if (in >= 0) close(in);
    in = -1;
    bool left = expect("[Leaving Wendle]\n");
    if (!left) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(out);
    unlink(prelude);
    return left && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

// The interrupt cuts the console read short and the loop prompts again.
TEST(InterruptTest, AnInterruptAtThePromptReturnsToThePrompt) {
  Child child;
  ASSERT_TRUE(child.start("id x = x\n"));
  bool prompted = child.expect("Type :? for help\n? ");
  usleep(200000);  // let the child block in its read
  kill(child.pid, SIGINT);
  // The progress line left open by loading is closed first, with a newline.
  bool interrupted = prompted && child.expect("{Interrupted!}\n\n? ");
  bool quit = child.send(":q\n");
  EXPECT_TRUE(child.finish() && prompted && interrupted && quit) << child.text;
}

// "{Interrupted!}", the newline closing the progress line, and the statistics
// line of the abandoned evaluation, whatever its counts, then the prompt.
bool isInterruptedEvaluation(const std::string& text) {
  unsigned long reductions = 0, cells = 0;
  unsigned gcs = 0;
  int used = 0;
  const char* t = text.c_str();
  const char* start = "{Interrupted!}\n\n\n";
  if (text.compare(0, std::strlen(start), start) != 0) return false;
  t += std::strlen(start);
  if (std::sscanf(t, "(%lu reductions, %lu cells%n", &reductions, &cells, &used) != 2 || used == 0) return false;
  t += used;
  used = 0;
  if (std::sscanf(t, ", %u garbage collection%n", &gcs, &used) == 1 && used > 0) {
    t += used;
    if (*t == 's') t++;
  }
  return reductions > 0 && std::strcmp(t, ")\n? ") == 0;
}

// An evaluation that never ends (matching the literal keeps its argument
// evaluated, so it runs in constant space) polls for the interrupt between reductions: the
// statistics so far follow the message, and the next command runs normally.
TEST(InterruptTest, AnInterruptStopsALongEvaluation) {
  Child child;
  ASSERT_TRUE(child.start(
      "primitive plus \"primPlusInt\" :: Int -> Int -> Int\n"
      "up :: Int -> Int\n"
      "up 0 = up 1\n"
      "up n = up (plus n 1)\n"));
  bool prompted = child.expect("Type :? for help\n? ") && child.send("up 0\n");
  usleep(300000);  // well into the evaluation
  kill(child.pid, SIGINT);
  bool interrupted = prompted && child.expect(")\n? ");
  std::string stopped = child.text.substr(child.text.find("help\n? ") + 7);
  bool next = interrupted && child.send("'x'\n") && child.expect("'x'\n(1 reduction, 6 cells)\n? ");
  bool quit = child.send(":q\n");
  EXPECT_TRUE(child.finish() && prompted && interrupted && next && quit) << child.text;
  // The open progress line is closed, then the evaluation's output ends.
  EXPECT_TRUE(isInterruptedEvaluation(stopped)) << stopped;
}

// A program reading the commands' own input stops at the interrupt: what it left
// unread is its data, so the session ends instead of running it.
TEST(InterruptTest, AnInterruptedProgramReadingInputEndsTheSession) {
  Child child;
  ASSERT_TRUE(child.start(
      "primitive input \"primInput\" :: () -> [Char]\n"
      "echo :: [Char] -> [Char]\n"
      "echo [] = []\n"
      "echo (c : cs) = c : echo cs\n"));
  bool prompted = child.expect("Type :? for help\n? ") && child.send("echo (input ())\nab\n");
  bool echoed = prompted && child.expect("ab\n");
  usleep(200000);  // the program waits for more input
  kill(child.pid, SIGINT);
  // No prompt follows the statistics: the session has ended.
  bool ended = echoed && child.expect(")\n[Leaving Wendle]\n");
  bool left = child.finish();
  EXPECT_TRUE(prompted && echoed && ended && left) << child.text;
  EXPECT_NE(child.text.find("ab\n{Interrupted!}\n"), std::string::npos) << child.text;
}

}  // namespace
