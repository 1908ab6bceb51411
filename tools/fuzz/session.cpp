// The fuzz session: a scratch directory, standard input and output in memory,
// a processor-time alarm that raises the keyboard interrupt, and guards that
// keep fuzzed programs from writing outside the scratch directory or running
// shell commands.
#include "session.h"

#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/control.h"
#include "base/host.h"
#include "base/options.h"
#include "base/report.h"
#include "driver/driver.h"
#include "input/input.h"
#include "storage/storage.h"

// The targets link with --wrap=fopen and --wrap=system: a program may open any
// file for reading, but write only to plain names in the scratch directory, and
// no shell command runs.
// libFuzzer's own files are written while no input runs (the corpus) or while
// one does (a finding, into the folder WENDLE_FUZZ_FINDINGS names).
namespace {
bool guardingWrites = false;
std::string findingsFolder;

bool mayWrite(const char* path) {
  if (!guardingWrites) return true;
  if (!findingsFolder.empty() && std::strncmp(path, findingsFolder.c_str(), findingsFolder.size()) == 0 &&
      std::strstr(path, "/..") == nullptr)
    return true;
  return std::strchr(path, '/') == nullptr && std::strcmp(path, "..") != 0;
}
}  // namespace

extern "C" std::FILE* __real_fopen(const char* path, const char* mode);
extern "C" std::FILE* __wrap_fopen(const char* path, const char* mode) {
  bool writes = std::strpbrk(mode, "wa+") != nullptr;
  if (writes && !mayWrite(path)) {
    errno = EACCES;
    return nullptr;
  }
  return __real_fopen(path, mode);
}
extern "C" int __real_system(const char* command);
extern "C" int __wrap_system(const char* command) { return guardingWrites ? -1 : __real_system(command); }

namespace fuzz {
namespace {

constexpr std::size_t OUTPUT_LIMIT = 1 << 20;
constexpr long ALARM_MICROSECONDS = 300000;
std::vector<char> outputBuffer(OUTPUT_LIMIT + 1);
bool started = false;
Toggles savedToggles;

void raiseInterrupt(int) { interruptRequested = 1; }

// Every INTERNAL ERROR goes through the host's routine: noted there, then
// reported as usual, so that text a program prints cannot pass for one.
const char* internalErrorSeen = nullptr;
void noteInternalError(const char* routine) {
  internalErrorSeen = routine;
  interpreterHost.internalError(routine);
}

void checkNoInternalError(const std::string& output) {
  if (internalErrorSeen == nullptr) return;
  internalErrorSeen = nullptr;
  finding("INTERNAL ERROR", output);
}

std::string currentInput;  // shown with a finding of the session check

// A little processor time, then the keyboard interrupt.
void armAlarm(bool on) {
  itimerval t{};
  t.it_value.tv_usec = on ? ALARM_MICROSECONDS : 0;
  setitimer(ITIMER_VIRTUAL, &t, nullptr);
}

std::string runWithInput(const std::string& lines) {
  std::string text = lines + "\n";
  std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  std::FILE* out = fmemopen(outputBuffer.data(), OUTPUT_LIMIT, "w");
  if (!in || !out) finding("fmemopen failed", "");
  std::FILE* savedIn = stdin;
  std::FILE* savedOut = stdout;
  stdin = in;
  stdout = out;
  toggles = savedToggles;
  interruptRequested = 0;
  guardingWrites = true;
  armAlarm(true);
  char program[] = "wendle";
  char* argv[] = {program, nullptr};
  interpreter(1, argv);
  armAlarm(false);
  guardingWrites = false;
  interruptRequested = 0;
  std::fflush(out);
  long length = std::ftell(out);
  std::fclose(out);
  std::fclose(in);
  stdin = savedIn;
  stdout = savedOut;
  std::string output(outputBuffer.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
  checkNoInternalError(output);
  return output;
}

}  // namespace

void finding(const char* what, const std::string& output) {
  constexpr std::size_t SHOWN = 4000;  // the end of the session, where the finding is
  std::size_t from = output.size() > SHOWN ? output.size() - SHOWN : 0;
  std::fprintf(stderr, "\n==== wendle fuzz finding: %s\n%s\n====\n", what, output.c_str() + from);
  std::abort();
}

void startInput(const unsigned char* data, std::size_t size) {
  currentInput.assign(reinterpret_cast<const char*>(data), size < 300 ? size : 300);
}

void startSession() {
  if (started) return;
  started = true;
  static char dir[] = "/tmp/wendle-fuzz-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) finding("no scratch directory", "");
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  });
  Host fuzzHost = interpreterHost;
  fuzzHost.internalError = noteInternalError;
  installHost(fuzzHost);
  if (const char* folder = std::getenv("WENDLE_FUZZ_FINDINGS")) findingsFolder = std::string(folder) + "/";
  setenv("WENDLE", WENDLE_FUZZ_PRELUDE, 1);
  setenv("EDITOR", "true", 1);
  struct sigaction action {};
  action.sa_handler = raiseInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGVTALRM, &action, nullptr);
  savedToggles = toggles;
  raiseStackLimit();
  std::string output = runWithInput("");
  if (output.find("Type :? for help") == std::string::npos) finding("the prelude did not load", output);
  savedToggles = toggles;
}

std::string runCommands(const std::string& lines) { return runWithInput(lines); }

std::string writeScratchFile(const char* name, const unsigned char* data, std::size_t size) {
  std::FILE* f = __real_fopen(name, "wb");
  if (!f) finding("cannot write a scratch file", name);
  if (size > 0 && std::fwrite(data, 1, size, f) != size) finding("cannot write a scratch file", name);
  std::fclose(f);
  return name;
}

void parseOnly(const std::string& file, std::size_t size) {
  std::FILE* out = fmemopen(outputBuffer.data(), OUTPUT_LIMIT, "w");
  std::FILE* saved = stdout;
  stdout = out;
  interruptRequested = 0;
  guardingWrites = true;
  armAlarm(true);
  try {
    setBreakMode(true);
    controlBroadcast(Control::RESET);
    startScriptMark();
    parseScript(file.c_str(), static_cast<long>(size));
  } catch (const CommandAbort&) {
  }
  armAlarm(false);
  guardingWrites = false;
  interruptRequested = 0;
  controlBroadcast(Control::RESET);
  restoreScriptMark(0);
  std::fflush(out);
  long length = std::ftell(out);
  std::fclose(out);
  stdout = saved;
  std::string output(outputBuffer.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
  checkNoInternalError(output);
}

// Whatever an input did, the next command starts afresh: what the input left in
// the heap is garbage, and the tables are back at the prelude's mark.
void checkSessionStillWorks() {
  std::string output = runCommands("1+2");
  if (output.find("? 3\n") == std::string::npos) finding("1+2 no longer prints 3", output + "\nafter:\n" + currentInput);
}

}  // namespace fuzz
