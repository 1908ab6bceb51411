// Temporary definitions until the input module exists. The prompt-line and
// project-file readers are a small stand-in for the real character window: one
// line from standard input, or the words of a project file.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver/report.h"
#include "input/input.h"

// Feeds the prompt and project-file readers from one two-character window, in.c0 and in.c1, that
// nextChar moves along. promptLine or openProjectFile must set the window up first; readCommand,
// readFilename and readLine then consume it. Reaching the end of input makes nextChar call
// closeInput, which returns the mode to NO_INPUT. Words and lines share in.buffer, so a returned
// pointer holds its text only until the next read.
ScriptLists scriptLists;

namespace {

enum InputMode { NO_INPUT = 0, KEYBOARD_LINE = 1, SCRIPT_FILE = 2, PROJECT_FILE = 3 };
constexpr int MAX_TOKEN = 250;

struct StubInput {
  int inputMode = NO_INPUT;
  std::FILE* inputFile = nullptr;
  // The current character and the one after it; the lookahead is what lets two-character marks
  // such as "--" be recognised before anything is consumed.
  int c0 = EOF;
  int c1 = EOF;
  int line = 0;
  char buffer[MAX_TOKEN + 1] = {};
};
StubInput in;

// A console read cut short by the interrupt signal is not the end of input; a
// request that came just before the read is seen before blocking.
int readConsole() {
  for (;;) {
    pollInterrupt();
    // Cleared first so that an EINTR left by an earlier call is not taken for an interrupted read.
    errno = 0;
    int c = std::getchar();
    if (c != EOF || !std::ferror(stdin) || errno != EINTR) return c;
    std::clearerr(stdin);
  }
}

void nextChar() {
  if (in.c0 == EOF) return;
  if (in.c0 == '\n') in.line++;
  in.c0 = in.c1;
  if (in.c0 == EOF) {
    closeInput();
    return;
  }
  // After a newline the lookahead becomes EOF instead of a console read, which would block for a
  // line nobody was prompted for.
  if (in.inputMode == KEYBOARD_LINE)
    in.c1 = in.c0 == '\n' ? EOF : readConsole();
  else
    in.c1 = std::fgetc(in.inputFile);
}

bool isBlank(int c) { return c == ' ' || c == '\t'; }
bool endsWord(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == EOF; }

void skipBlanks() {
  while (isBlank(in.c0)) nextChar();
}

// White space and comments of a project file: "--" to the end of the line and
// nested "{-" ... "-}".
void skipProjectSpace() {
  for (;;) {
    if (in.c0 == ' ' || in.c0 == '\t' || in.c0 == '\n' || in.c0 == '\r' || in.c0 == '\f') {
      nextChar();
    } else if (in.c0 == '-' && in.c1 == '-') {
      while (in.c0 != '\n' && in.c0 != EOF) nextChar();
    } else if (in.c0 == '{' && in.c1 == '-') {
      int startLine = in.line;
      int depth = 0;
      do {
        if (in.c0 == EOF) errorAt(startLine, "Unterminated nested comment {- ...");
        if (in.c0 == '{' && in.c1 == '-') {
          depth++;
          nextChar();
        } else if (in.c0 == '-' && in.c1 == '}') {
          depth--;
          // Together with the step below this consumes both characters of a mark, so in "{-}" the
          // '-' cannot also begin a "-}". For "{- a {- b -} c -}" depth runs 1, 2, 1, 0.
          nextChar();
        }
        nextChar();
      } while (depth > 0);
    } else {
      return;
    }
  }
}

const char* readWord() {
  int length = 0;
  while (!endsWord(in.c0)) {
    // Characters past MAX_TOKEN are consumed but dropped, leaving room for the terminator.
    if (length < MAX_TOKEN) in.buffer[length++] = static_cast<char>(in.c0);
    nextChar();
  }
  in.buffer[length] = '\0';
  return in.buffer;
}

}  // namespace

void inputControl(Control code) {
  if (code == Control::RESET || code == Control::INSTALL) closeInput();
  if (code == Control::BREAK && in.inputMode == KEYBOARD_LINE) in.c0 = EOF;
}

void promptLine(const char* prompt) {
  std::printf("%s ", prompt);
  std::fflush(stdout);
  in.inputMode = KEYBOARD_LINE;
  // Two blanks delay the first console read until skipBlanks runs.
  in.c0 = in.c1 = ' ';
  in.line = 0;
}

int readCommand(const CommandEntry* table, char commandChar, char shellChar) {
  skipBlanks();
  if (in.c0 == '\n') return 16;
  if (in.c0 == EOF) return 12;
  if (in.c0 == shellChar) {
    nextChar();
    return 13;
  }
  const CommandEntry* e = table;
  // Not a command: the end entry's code is returned and the text stays unread for the caller.
  if (in.c0 != commandChar) {
    while (e->word[0] != '\0') e++;
    return e->code;
  }
  if (in.c1 == shellChar) {
    nextChar();
    nextChar();
    return 13;
  }
  const char* word = readWord();
  for (; e->word[0] != '\0'; e++) {
    if (std::strcmp(e->word, word) == 0) return e->code;
    // A two-character word matches on its second character, so ":l" selects ":load"; with several
    // candidates the earliest table entry wins.
    if (word[1] != '\0' && word[2] == '\0' && e->word[1] == word[1]) return e->code;
  }
  return 10;
}

const char* readFilename() {
  if (in.inputMode == PROJECT_FILE)
    skipProjectSpace();
  else
    skipBlanks();
  // In a project file newlines were already skipped, so nullptr there means the end of the file.
  if (in.c0 == '\n' || in.c0 == EOF) return nullptr;
  return readWord();
}

const char* readLine() {
  skipBlanks();
  int length = 0;
  while (in.c0 != '\n' && in.c0 != EOF) {
    if (length < MAX_TOKEN) in.buffer[length++] = static_cast<char>(in.c0);
    nextChar();
  }
  in.buffer[length] = '\0';
  return in.buffer;
}

void openProjectFile(const char* path) {
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) errorAt(0, "Unable to open project file \"%s\"", path);
  in.inputFile = f;
  in.inputMode = PROJECT_FILE;
  in.c0 = ' ';
  // Stepping over this made-up newline raises line from 0 to 1 just as the file's first character
  // becomes current.
  in.c1 = '\n';
  in.line = 0;
}

void closeInput() {
  if (in.inputMode == SCRIPT_FILE || in.inputMode == PROJECT_FILE) {
    if (in.inputFile != nullptr) std::fclose(in.inputFile);
    in.inputFile = nullptr;
  } else if (in.inputMode == KEYBOARD_LINE) {
    in.inputMode = NO_INPUT;  // nextChar below must not close again
    // Discards the rest of the typed line, so that the next prompt does not read it as input.
    while (in.c0 != EOF) {
      in.c0 = in.c1;
      in.c1 = in.c0 == '\n' || in.c0 == EOF ? EOF : readConsole();
    }
  }
  in.inputMode = NO_INPUT;
}

void parseScript(const char*, long) {}
void parseExpression() {}
const char* unlexChar(int, char) { return ""; }
