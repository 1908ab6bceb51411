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

// The command loop wipes 2 MB of dead native stack before each command, enough
// for the deepest recursion of an ordinary build; the fuzzer's instrumented
// frames are several times larger, so a run wipes more first, or Cells left by
// the previous input's recursion would be taken for roots by the collector.
__attribute__((noinline)) void wipeDeadStack() {
  char dead[24 << 20];
  explicit_bzero(dead, sizeof dead);
}

// Between two inputs libFuzzer's own frames fill the stack below the target's
// entry with words that look like Cells; the frames of the next run, above the
// command loop's own wipe, would keep them in their padding.
__attribute__((noinline)) void wipeNearStack() {
  char dead[256 << 10];
  explicit_bzero(dead, sizeof dead);
}

// The collector scans the native stack up to a local of the caller's frame.
// Only an input of some size can recurse that deep; the wipe costs a few
// milliseconds. The runs of an input and those of the next one wipe after it.
constexpr std::size_t DEEP_INPUT = 1024;
std::size_t currentInputSize = 0;
std::size_t previousInputSize = 0;
std::string currentInput;  // shown with a failure that a retry mended

// recordStackTop also raises the stack limit that the wipe needs.
void enterRun(int* top) {
  recordStackTop(top);
  if (currentInputSize > DEEP_INPUT || previousInputSize > DEEP_INPUT)
    wipeDeadStack();
  else
    wipeNearStack();
}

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
  previousInputSize = currentInputSize;
  currentInputSize = size;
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
  int top = 0;
  enterRun(&top);
  std::string output = runWithInput("");
  if (output.find("Type :? for help") == std::string::npos) finding("the prelude did not load", output);
  savedToggles = toggles;
}

std::string runCommands(const std::string& lines) {
  int top = 0;
  enterRun(&top);
  return runWithInput(lines);
}

std::string writeScratchFile(const char* name, const unsigned char* data, std::size_t size) {
  std::FILE* f = __real_fopen(name, "wb");
  if (!f) finding("cannot write a scratch file", name);
  if (size > 0 && std::fwrite(data, 1, size, f) != size) finding("cannot write a scratch file", name);
  std::fclose(f);
  return name;
}

void parseOnly(const std::string& file, std::size_t size) {
  int top = 0;
  enterRun(&top);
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

// A failure of 1+2 is retried once on a wiped stack. The collector's
// conservative scan of the native stack can keep garbage of earlier inputs alive
// for a while (a known limit until roots are precise), so a retry that fails
// only for want of heap is noted; a session that stays short of heap for
// several inputs in a row, or any other failure, is a finding.
void checkSessionStillWorks() {
  constexpr int SHORT_OF_HEAP_IN_A_ROW = 4;
  static int shortOfHeap = 0;
  std::string output = runCommands("1+2");
  if (output.find("? 3\n") != std::string::npos) {
    shortOfHeap = 0;
    return;
  }
  previousInputSize = currentInputSize = DEEP_INPUT + 1;
  std::string again = runCommands("1+2");
  if (again.find("? 3\n") != std::string::npos) {
    shortOfHeap = 0;
    std::fprintf(stderr, "wendle fuzz: 1+2 failed once, then worked on a wiped stack, after:\n%s\n--\n%s\n----\n",
                 currentInput.c_str(), output.substr(0, 300).c_str());
    return;
  }
  bool heapOnly = again.find("Garbage collection fails to reclaim sufficient space") != std::string::npos;
  if (!heapOnly || ++shortOfHeap >= SHORT_OF_HEAP_IN_A_ROW) finding("1+2 no longer prints 3", output + again);
  std::fprintf(stderr, "wendle fuzz: 1+2 short of heap (%d in a row), after:\n%s\n----\n", shortOfHeap,
               currentInput.c_str());
}

}  // namespace fuzz
