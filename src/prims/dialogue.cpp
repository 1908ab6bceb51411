// Running Dialogue programs: the request loop, the nine requests and their
// responses, the channels, and lazy reading of files and of standard input.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "prims/internal.h"

namespace {

void echoOff() {
  if (!prims.console.termChanged && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &prims.console.saved) == 0) {
    termios raw = prims.console.saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) prims.console.termChanged = true;
  }
  prims.console.echoOff = true;
}

Cell stringLiteral(Text t) { return ap(STRING_LIT, textCell(t)); }

// A C string as a String value, one cached character cell per character.
Cell stringValue(const char* s) { return consChars(s, constructors.nameNil); }

Cell failure(Cell ioError, Cell message) { return ap(builtins.nameFailure, ap(ioError, message)); }

[[noreturn]] void dialogueError(Cell failed) {
  std::fputs("\nDialogue error: ", stdout);
  writeString(stdout, showError(failed, constructors.nameNil), true);
  abandonEvaluation();
}

// The name a request's String argument stands for; a dialogue error otherwise.
const char* nameArgument(Cell request, Cell s) {
  const char* text = evalText(s);
  if (!text) dialogueError(request);
  return text;
}

bool exists(const char* path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}
// A directory opens for reading but yields nothing: it is answered as unreadable.
bool isDirectory(const char* path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// A request's string goes to the writer, which then holds the only root of it:
// the request and its arguments, left on the stack above depth, are dropped.
// The name it writes to stays in its register, for a failure after writing.
Cell handOver(Cell name, Cell s, int depth) {
  prims.work.target = name;
  prims.work.request = NIL;
  stack.sp = depth;
  return s;
}

// WriteFile and AppendFile: the output file stays recorded while it is written,
// so that a RESET after an abandoned evaluation closes it.
Cell writeFile(Cell f, Cell s, const char* mode, int depth) {
  const char* path = nameArgument(prims.work.request, f);
  prims.work.outputFile = std::fopen(path, mode);
  if (!prims.work.outputFile) return failure(builtins.nameWriteError, f);
  Cell error = writeString(prims.work.outputFile, handOver(f, s, depth), false);
  bool failed = std::ferror(prims.work.outputFile) != 0;
  failed = std::fclose(prims.work.outputFile) != 0 || failed;
  prims.work.outputFile = nullptr;
  if (error != NIL) return failure(builtins.nameWriteError, error);
  if (failed) return failure(builtins.nameWriteError, prims.work.target);
  return builtins.nameSuccess;
}

// The response to the request in its register. Its evaluation leaves the head
// in the registers and the arguments on the stack (first argument on top).
Cell carryOut() {
  Cell request = prims.work.request;  // read again from the register where a collection may intervene
  const int depth = stack.sp;
  Cell failed = evalCatching(request);
  if (failed != NIL) dialogueError(failed);
  Cell h = machine.whnfHead;
  int n = machine.whnfArgs;
  Cell a1 = n >= 1 ? top() : Cell();
  Cell a2 = n >= 2 ? stackAt(stack.sp - 1) : Cell();
  if (h == builtins.nameReadFile && n == 1) {
    const char* path = nameArgument(prims.work.request, a1);
    if (!exists(path)) return failure(builtins.nameSearchError, a1);
    Cell contents = isDirectory(path) ? Cell() : openFile(path);
    if (contents == NIL) return failure(builtins.nameReadError, a1);
    return ap(builtins.nameStr, contents);
  }
  if (h == builtins.nameWriteFile && n == 2) return writeFile(a1, a2, "w", depth);
  if (h == builtins.nameAppendFile && n == 2) {
    if (!exists(nameArgument(prims.work.request, a1))) return failure(builtins.nameSearchError, a1);
    return writeFile(a1, a2, "a", depth);
  }
  if (h == builtins.nameReadChan && n == 1) {
    if (std::strcmp(nameArgument(request, a1), "stdin") != 0) return failure(builtins.nameSearchError, a1);
    if (prims.work.stdinUsed) return failure(builtins.nameReadError, a1);
    prims.work.stdinUsed = true;
    prims.work.inputTaken = true;
    return ap(builtins.nameStr, ap(internals.input, UNIT));
  }
  if (h == builtins.nameAppendChan && n == 2) {
    const char* channel = nameArgument(request, a1);
    std::FILE* out = nullptr;
    if (std::strcmp(channel, "stdout") == 0 || std::strcmp(channel, "stdecho") == 0)
      out = stdout;
    else if (std::strcmp(channel, "stderr") == 0)
      out = stderr;
    else
      return failure(builtins.nameSearchError, a1);
    Cell error = writeString(out, handOver(a1, a2, depth), false);
    if (error != NIL) return failure(builtins.nameWriteError, error);
    if (std::ferror(out)) return failure(builtins.nameWriteError, prims.work.target);
    return builtins.nameSuccess;
  }
  if (h == builtins.nameEcho && n == 1) {
    int sp = stack.sp;
    Cell flagFailed = evalCatching(a1);
    if (flagFailed != NIL) dialogueError(flagFailed);
    Cell b = machine.whnfHead;
    stack.sp = sp;
    if (prims.work.stdinUsed) return failure(builtins.nameOtherError, stringLiteral(prims.tables.stdinInUse));
    if (prims.work.echoDone) return failure(builtins.nameOtherError, stringLiteral(prims.tables.repeatedEcho));
    if (b == constructors.nameFalse)
      echoOff();
    else if (b != constructors.nameTrue)
      dialogueError(request);
    prims.work.echoDone = true;
    return builtins.nameSuccess;
  }
  if (h == builtins.nameGetArgs && n == 0) return ap(builtins.nameStrList, constructors.nameNil);
  if (h == builtins.nameGetProgName && n == 0) return failure(builtins.nameOtherError, constructors.nameNil);
  if (h == builtins.nameGetEnv && n == 1) {
    const char* value = std::getenv(nameArgument(request, a1));
    if (!value) return failure(builtins.nameSearchError, a1);
    return ap(builtins.nameStr, stringValue(value));
  }
  dialogueError(request);
}

}  // namespace

bool programTookInput() { return prims.work.inputTaken; }

void restoreEcho() {
  if (prims.console.termChanged) tcsetattr(STDIN_FILENO, TCSANOW, &prims.console.saved);
  prims.console.termChanged = false;
  prims.console.echoOff = false;
}

// The responses form a list that grows as requests are carried out. Its unfilled
// end is an application of error, so a program that looks at a response before
// asking for it fails with that message; carrying out a request turns that node
// into response : (the next such application). Every node is complete before the
// next allocation, as a collection may run in any of them. The driver holds, in
// its registers, only the requests not yet carried out, the current one and
// the unfilled end.
void runDialogue(Cell program) {
  PrimsState::Work& w = prims.work;
  w.stdinUsed = false;
  w.echoDone = false;
  w.requests = program;
  w.pending = ap(internals.error, stringLiteral(prims.tables.beforeRequest));
  Cell placeholder = pair(INDIRECTION, w.pending);
  w.requests = ap(w.requests, placeholder);
  const int depth = stack.sp;
  for (;;) {
    stack.sp = depth;
    Cell failed = evalCatching(w.requests);
    if (failed != NIL) dialogueError(failed);
    if (machine.whnfHead == constructors.nameNil && machine.whnfArgs == 0) break;
    // A primitive declared with a Dialogue type can yield anything at all.
    if (machine.whnfHead != constructors.nameCons || machine.whnfArgs != 2) dialogueError(w.requests);
    w.request = top();
    w.requests = stackAt(stack.sp - 1);
    stack.sp = depth;
    Cell response = carryOut();
    w.request = w.target = NIL;
    setFst(w.pending, ap(constructors.nameCons, response));
    Cell next = ap(internals.error, stringLiteral(prims.tables.beforeRequest));
    setSnd(w.pending, next);
    w.pending = next;
  }
  w.requests = w.pending = NIL;
  restoreEcho();
}

const char* evalText(Cell s) {
  static char buffer[257];
  int length = 0;
  Roots roots;
  Cell& rest = roots.hold(s);
  int sp = stack.sp;
  for (;;) {
    Cell failed = evalCatching(rest);
    if (failed != NIL) break;
    if (machine.whnfHead == constructors.nameNil && machine.whnfArgs == 0) {
      stack.sp = sp;
      buffer[length] = 0;
      return buffer;
    }
    if (machine.whnfHead != constructors.nameCons || machine.whnfArgs != 2) break;
    Cell c = top();
    rest = stackAt(stack.sp - 1);
    stack.sp = sp;
    if (evalCatching(c) != NIL || cellKind(machine.whnfHead) != CHAR_VALUE || machine.whnfArgs != 0) break;
    if (length == 256) break;
    buffer[length++] = static_cast<char>(charOf(machine.whnfHead));
    stack.sp = sp;
  }
  stack.sp = sp;
  return nullptr;
}

void primInput(int base) {
  prims.work.inputTaken = true;
  int c = std::getchar();
  if (prims.console.echoOff && c == '\r') c = '\n';
  if (c == EOF || c < 0 || c > 255) {
    std::clearerr(stdin);
    updateRoot(base, constructors.nameNil);
    return;
  }
  updateRootAp(base, charCells[c], ap(internals.input, UNIT));
}

void primFopen(int base) {
  const char* path = evalText(frameArg(base, 3));
  Cell contents = path ? openFile(path) : Cell();
  if (contents == NIL)
    updateRoot(base, frameArg(base, 2));
  else
    updateRootAp(base, frameArg(base, 1), contents);
}

