#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "capture.h"
#include "driver/driver.h"
#include "driver/options.h"
#include "driver/report.h"
#include "machine/machine.h"
#include "storage/storage.h"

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

// The command loop in a child process, waiting at its prompt on a pipe: the
// interrupt cuts the console read short and the loop prompts again.
TEST(InterruptTest, AnInterruptAtThePromptReturnsToThePrompt) {
  char prelude[] = "/tmp/wendle-preludeXXXXXX";
  int fd = mkstemp(prelude);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "id x = x\n", 9), 9);
  close(fd);
  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  std::fflush(stdout);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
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
  std::string text;
  bool prompted = readUntil(fromChild[0], text, "Type :? for help\n? ");
  usleep(200000);  // let the child block in its read
  kill(pid, SIGINT);
  // The progress line left open by loading is closed first, with a newline.
  bool interrupted = prompted && readUntil(fromChild[0], text, "{Interrupted!}\n\n? ");
  ssize_t written = write(toChild[1], ":q\n", 3);
  close(toChild[1]);
  bool left = interrupted && readUntil(fromChild[0], text, "[Leaving Wendle]\n");
  if (!left) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(fromChild[0]);
  unlink(prelude);
  EXPECT_TRUE(prompted && interrupted && left) << text;
  EXPECT_EQ(written, 3);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
}

}  // namespace
