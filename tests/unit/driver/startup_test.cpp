/*
 * Starts the command loop in a forked child, feeds it typed commands through a pipe and checks
 * what reaches stderr for a given command line. errorStreamOf lays out a temporary directory of
 * scripts, runs one session there and hands back the error text, so each expectation is a single
 * string comparison. The child's standard output is discarded, which keeps banners and prompts out
 * of the result.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "driver/driver.h"

namespace {

std::string readAll(int fd) {
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  return text;
}

// Runs the command loop in a child process, in a fresh directory holding the
// given files, with the input on a pipe; returns what it wrote on stderr.
std::string errorStreamOf(const std::vector<std::pair<std::string, std::string>>& files,
                          std::vector<std::string> args, const std::string& input) {
  char dir[] = "/tmp/wendle-startupXXXXXX";
  if (mkdtemp(dir) == nullptr) return "no directory";
  for (const auto& [name, text] : files) std::ofstream(std::string(dir) + "/" + name) << text;
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) return "no pipe";
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir) != 0) _exit(2);
    dup2(toChild[0], 0);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(fromChild[1], 2);
    // The child must drop its copy of the writing end, or its own input could not reach end of
    // file.
    close(toChild[1]);
    close(fromChild[0]);
    setenv("WENDLE", "prelude", 1);
    std::vector<char*> argv{const_cast<char*>("wendle")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    interpreter(static_cast<int>(argv.size()) - 1, argv.data());
    std::fflush(stdout);
    _exit(0);
  }
  close(toChild[0]);
  // While this copy stays open readAll cannot finish: read returns 0 only once every writing end
  // is closed.
  close(fromChild[1]);
  if (write(toChild[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return "no input";
  close(toChild[1]);
  std::string text = readAll(fromChild[0]);
  close(fromChild[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  for (const auto& file : files) unlink((std::string(dir) + "/" + file.first).c_str());
  rmdir(dir);
  // A crash or a non-zero exit changes the returned text, so even a test expecting "" fails.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += "[failed]";
  return text;
}

TEST(StartupTest, AProjectOnTheCommandLineIgnoresOtherScriptNamesWithANotice) {
  std::vector<std::pair<std::string, std::string>> files{
      {"prelude", "id x = x\n"}, {"a.ws", "a = 1\n"}, {"p1.ws", "p = 1\n"}, {"p.prj", "p1.ws\n"}};
  EXPECT_EQ(errorStreamOf(files, {"a.ws", "+", "p.prj"}, ":q\n"),
            "\nUsing project file, ignoring additional filenames\n");
  EXPECT_EQ(errorStreamOf(files, {"+", "p.prj"}, ":q\n"), "");
}

}  // namespace
