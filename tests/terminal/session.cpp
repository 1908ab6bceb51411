// Running a program at a pseudo-terminal (forkpty) for the tests.
#include "session.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Long enough for a start-up under the sanitizers or the root check on a busy
// machine; a passing test never waits for it.
constexpr auto PATIENCE = std::chrono::seconds(90);

// The terminal's bytes with their control characters spelt out.
std::string visible(const std::string& s) {
  // A newline gives its escape and then a real line break, so a failure message keeps the shape of
  // the screen. Byte 200 becomes \xc8.
  std::string v;
  for (unsigned char c : s) {
    if (c == '\n') {
      v += "\\n\n";
    } else if (c == '\r') {
      v += "\\r";
    } else if (c < 32 || c >= 127) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", c);
      v += code;
    } else {
      v += static_cast<char>(c);
    }
  }
  return v;
}

}  // namespace

TerminalSession::TerminalSession(const std::vector<std::string>& command, const std::string& folder,
                                 const std::vector<std::string>& environment) {
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  // The parent gets the child's pid, with the master's descriptor in terminal; the child gets 0
  // and has the other side as its standard input, output and error.
  child = forkpty(&terminal, nullptr, nullptr, &size);
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    for (const std::string& setting : environment) {
      std::size_t equals = setting.find('=');
      if (equals == std::string::npos)
        unsetenv(setting.c_str());
      else
        setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    // execv needs a null after the last word and does not search PATH, so the first word has to be
    // a path.
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and the buffered output copied
    // from the test process.
    _exit(127);
  }
  if (child < 0) ADD_FAILURE() << "forkpty failed";
}

TerminalSession::~TerminalSession() {
  // child is -1 after a failed fork or once waitForExit has reaped the program, and kill with -1
  // would signal every process it may.
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  if (terminal >= 0) close(terminal);
}

void TerminalSession::type(const std::string& keys) {
  std::size_t done = 0;
  while (done < keys.size()) {
    ssize_t n = write(terminal, keys.data() + done, keys.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

bool TerminalSession::readSome(std::chrono::steady_clock::time_point deadline) {
  // True means that waiting may go on, not that bytes came: an interrupted poll or read gives true
  // too, and the next call works out the time left afresh.
  if (closed) return false;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  pollfd ready{terminal, POLLIN, 0};
  int n = poll(&ready, 1, static_cast<int>(left.count()));
  if (n < 0) return errno == EINTR;
  if (n == 0) return false;
  char buffer[4096];
  ssize_t got = read(terminal, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return true;
  if (got <= 0) {  // EIO: every end of the terminal on the program's side is closed
    closed = true;
    return false;
  }
  output.append(buffer, static_cast<std::size_t>(got));
  return true;
}

testing::AssertionResult TerminalSession::waitFor(const std::string& text) {
  auto deadline = std::chrono::steady_clock::now() + PATIENCE;
  for (;;) {
    // Everything after seen is searched, not just the newest bytes, so a text split over two reads
    // is found. With "wendle> 6 * 7\r\n42" and seen at 8, "42" is found at 15: between becomes "6
    // * 7\r\n" and seen 17.
    std::size_t at = output.find(text, seen);
    if (at != std::string::npos) {
      between = output.substr(seen, at - seen);
      seen = at + text.size();
      return testing::AssertionSuccess();
    }
    if (!readSome(deadline))
      return testing::AssertionFailure() << "waited for \"" << visible(text) << "\" "
                                         << (closed ? "until the program ended" : "in vain")
                                         << "; the terminal shows, up to the last text waited for:\n"
                                         << visible(output.substr(0, seen)) << "\nand after it:\n"
                                         << visible(output.substr(seen));
  }
}

// The master's side of a pseudo-terminal reports the modes of the program's side.
testing::AssertionResult TerminalSession::waitForRawMode() {
  auto deadline = std::chrono::steady_clock::now() + PATIENCE;
  for (;;) {
    termios modes{};
    if (tcgetattr(terminal, &modes) != 0) return testing::AssertionFailure() << "tcgetattr failed";
    if ((modes.c_lflag & ICANON) == 0) return testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() > deadline)
      return testing::AssertionFailure() << "the terminal stayed in line mode; it shows:\n" << visible(output);
    poll(nullptr, 0, 2);
  }
}

int TerminalSession::waitForExit() {
  auto deadline = std::chrono::steady_clock::now() + PATIENCE;
  // Output is drained first, since a program blocked on a full terminal could not end. Both loops
  // share the one deadline.
  while (readSome(deadline)) {
  }
  for (;;) {
    int status = 0;
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      // The pid is reaped and may be reused, so the destructor must not signal it. An end by
      // signal gives 128 plus its number: 137 for SIGKILL.
      child = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() > deadline) return -1;
    poll(nullptr, 0, 20);  // the program has closed the terminal and is on its way out
  }
}

ScratchFolder::ScratchFolder() {
  // mkdtemp replaces the six X's in place, so it needs a string it can write to.
  std::string pattern = (std::filesystem::temp_directory_path() / "wendle-terminal-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  folder = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void ScratchFolder::write(const std::string& name, const std::string& text) const {
  // The temporary stream is flushed and closed at the end of the statement, before the program can
  // read the file.
  std::ofstream(folder + "/" + name) << text;
}
