// The character level of Input: the two-character window over the prompt line,
// a script or a project file, line and column, literate scripts, the layout
// stack, the line readers of the command loop, and the module's control entry.
#include <cerrno>
#include <filesystem>
#include <cstring>

#include "base/options.h"
#include "base/report.h"
#include "input/internal.h"

InputState input;
ScriptLists scriptLists;

namespace {

InputState::Work& in = input.work;

// A console read cut short by the interrupt signal is not the end of input: the
// handler is installed without restarting reads, so poll it and read again.
int readConsole() {
  if (in.keyboardText) {
    if (*in.keyboardText == 0) return EOF;
    return static_cast<unsigned char>(*in.keyboardText++);
  }
  for (;;) {
    errno = 0;
    int c = std::getchar();
    if (c != EOF || !std::ferror(stdin) || errno != EINTR) return c;
    std::clearerr(stdin);
    pollInterrupt();
  }
}

// The keyboard source is one line: the window never reads past its newline.
int readKeyboardChar() {
  int c = readConsole();
  if (c == '\n' || c == EOF) in.keyboardLineRead = true;
  return c;
}

// The open file's next character, reading its next block when one is used up.
int readFileChar() {
  if (in.nextInBlock == in.endOfBlock) {
    std::size_t n = std::fread(input.fileBlock, 1, sizeof input.fileBlock, in.inputFile);
    if (n == 0) return EOF;
    in.nextInBlock = input.fileBlock;
    in.endOfBlock = input.fileBlock + n;
  }
  return *in.nextInBlock++;
}

bool endsWord(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == EOF; }

void skipBlanks() {
  while (in.c0 == ' ' || in.c0 == '\t') nextChar();
}

constexpr KnownExtension knownExtensions[] = {
    {".hs", FileKind::SCRIPT},           {".ws", FileKind::SCRIPT},           {".wen", FileKind::SCRIPT},
    {".has", FileKind::SCRIPT},          {".prelude", FileKind::SCRIPT},      {".lhs", FileKind::LITERATE_SCRIPT},
    {".lws", FileKind::LITERATE_SCRIPT}, {".verb", FileKind::LITERATE_SCRIPT}, {".lit", FileKind::LITERATE_SCRIPT},
    {".wp", FileKind::PROJECT},          {".prj", FileKind::PROJECT},
};

// The extension of a script decides; any other follows the toggle.
bool isLiterateName(const char* path) {
  const KnownExtension* e = knownExtension(path);
  if (e != nullptr && e->kind != FileKind::PROJECT) return e->kind == FileKind::LITERATE_SCRIPT;
  return toggles.literate != 0;
}

// With toggle e, program text and commentary must be kept apart by a blank line.
void classifyLine(int kind) {
  if (toggles.literateErrors &&
      ((kind == PROGRAM_LINE && in.lastLineKind == COMMENT_LINE) ||
       (kind == COMMENT_LINE && in.lastLineKind == PROGRAM_LINE)))
    errorAt(in.line, "Program line next to comment");
  in.lastLineKind = kind;
}

}  // namespace

const KnownExtension* knownExtension(const char* fileName) {
  if (const char* dot = std::strrchr(fileName, '.'))
    for (const KnownExtension& e : knownExtensions)
      if (std::strcmp(dot, e.extension) == 0) return &e;
  return nullptr;
}

void nextCharStep() {
  if (in.c0 == EOF) return;
  if (in.c0 == '\n') {
    in.line++;
    in.column = 1;
    if (in.inputMode == SCRIPT_FILE) progressStep(in.charsRead);
  } else if (in.c0 == '\t') {
    in.column += 8 - ((in.column - 1) % 8);
  } else {
    in.column++;
  }
  in.c0 = in.c1;
  in.charsRead++;
  if (in.c0 == EOF) {
    in.column = 0;
    if (in.inputMode == SCRIPT_FILE) progressEnd();
    closeInput();
    return;
  }
  if (in.inputMode == KEYBOARD_LINE)
    in.c1 = in.c0 == '\n' ? EOF : readKeyboardChar();
  else
    in.c1 = readFileChar();
}

// Called with c0 a newline; in a literate script it also passes every line that
// is not program text, leaving c0 on the character after a line's '>'.
void nextLine() {
  if (!(in.inputMode == SCRIPT_FILE && in.literateScript)) {
    nextChar();
    return;
  }
  do {
    nextChar();
    if (in.c0 == '>') {
      classifyLine(PROGRAM_LINE);
      nextChar();
      in.programLines++;
      return;
    }
    while (in.c0 == ' ' || in.c0 == '\t') nextChar();
    if (in.c0 == '\n' || in.c0 == EOF) {
      classifyLine(BLANK_LINE);
    } else {
      classifyLine(COMMENT_LINE);
      while (in.c0 != '\n' && in.c0 != EOF) nextChar();
    }
  } while (in.c0 != EOF);
  if (in.programLines == 0 && toggles.literateErrors)
    errorAt(in.line, "Empty script - perhaps you forgot the `%c's?", '>');
}

namespace {
// Two spaces stand before the line, consumed before its first token, so that
// the first typed character is in column 1.
void startKeyboardLine(const char* text) {
  in.inputMode = KEYBOARD_LINE;
  in.keyboardLineRead = false;
  in.keyboardText = text;
  in.c0 = in.c1 = ' ';
  in.column = -1;
  in.line = 0;
}
}  // namespace

void promptLine(const char* prompt) {
  std::printf("%s ", prompt);
  std::fflush(stdout);
  startKeyboardLine(nullptr);
}

void editedPromptLine(const char* text) { startKeyboardLine(text); }

void openKeyboardText(const char* text) { startKeyboardLine(text); }

namespace {
// A directory opens for reading but then reads as empty: it counts as a file
// that cannot be opened, not as an empty script.
std::FILE* openReadable(const char* path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return nullptr;
  std::FILE* f = std::fopen(path, "r");
  if (f) std::setvbuf(f, nullptr, _IONBF, 0);  // read in our own blocks
  return f;
}
}  // namespace

void openProjectFile(const char* path) {
  closeInput();
  in.inputFile = openReadable(path);
  if (!in.inputFile) errorAt(0, "Unable to open project file \"%s\"", path);
  in.inputMode = PROJECT_FILE;
  in.c0 = ' ';
  in.c1 = '\n';
  in.column = 1;
  in.line = 0;
}

void openScript(const char* path, long size) {
  closeInput();
  in.inputFile = openReadable(path);
  if (!in.inputFile) errorAt(0, "Unable to open file");
  in.inputMode = SCRIPT_FILE;
  in.c0 = ' ';
  in.c1 = '\n';
  in.column = 1;
  in.line = 0;
  in.charsRead = 0;
  in.lastLineKind = NO_LINE;
  in.programLines = 0;
  in.literateScript = isLiterateName(path);
  progressStart("Parsing", size);
}

void closeInput() {
  switch (in.inputMode) {
    case SCRIPT_FILE:
    case PROJECT_FILE:
      if (in.inputFile) std::fclose(in.inputFile);
      in.inputFile = nullptr;
      in.nextInBlock = in.endOfBlock = nullptr;
      break;
    case KEYBOARD_LINE:
      while (!in.keyboardLineRead) readKeyboardChar();
      break;
    default: break;
  }
  in.inputMode = NO_INPUT;
}

// ---------------------------------------------------------------------------
// Layout contexts

void pushLayout(int column) {
  if (in.layoutTop >= MAX_LAYOUT - 1) errorAt(in.line, "Too many levels of program nesting");
  in.layoutStack[++in.layoutTop] = column;
}

void popLayout() {
  if (in.layoutTop >= 0) in.layoutTop--;
}

// ---------------------------------------------------------------------------
// Line readers of the command loop

int readCommand(const CommandEntry* table, char commandChar, char shellChar) {
  skipBlanks();
  if (in.c0 == '\n') return 16;
  if (in.c0 == EOF) return 12;
  if (in.c0 == shellChar) {
    nextChar();
    return 13;
  }
  if (in.c0 == commandChar && in.c1 == shellChar) {
    nextChar();
    nextChar();
    return 13;
  }
  int i = 0;
  if (in.c0 == commandChar) {
    in.tokenLength = 0;
    while (!(in.c0 == ' ' || in.c0 == '\t' || in.c0 == '\n' || in.c0 == EOF)) {
      storeTokenChar(in.c0);
      nextChar();
    }
    int stored = in.tokenLength < MAX_TOKEN ? in.tokenLength : MAX_TOKEN;
    in.tokenBuffer[stored] = 0;
    const char* word = in.tokenBuffer;
    bool abbreviation = std::strlen(word) == 2;
    for (; table[i].word[0]; i++) {
      if (std::strcmp(table[i].word, word) == 0) return table[i].code;
      if (abbreviation && table[i].word[1] == word[1]) return table[i].code;
    }
    return 10;
  }
  while (table[i].word[0]) i++;
  return table[i].code;
}

const char* readFilename() {
  if (in.inputMode == PROJECT_FILE) {
    skipWhitespace();
  } else {
    // A carriage return ends a word but starts none: taken as a blank, so that
    // a line typed with CR LF gives no endless run of empty words.
    while (in.c0 == ' ' || in.c0 == '\t' || in.c0 == '\r') nextChar();
  }
  if (in.c0 == '\n' || in.c0 == EOF) return nullptr;
  in.tokenLength = 0;
  while (!endsWord(in.c0)) {
    storeTokenChar(in.c0);
    nextChar();
  }
  endToken();
  return in.tokenBuffer;
}

const char* readLine() {
  skipBlanks();
  in.tokenLength = 0;
  while (in.c0 != '\n' && in.c0 != EOF) {
    storeTokenChar(in.c0);
    nextChar();
  }
  endToken();
  return in.tokenBuffer;
}

// ---------------------------------------------------------------------------
// Control entry

void inputControl(Control code) {
  switch (code) {
    case Control::RESET:
      closeInput();
      input.work = {};
      scriptLists = {};
      break;
    case Control::MARK:
      mark(scriptLists.tyconDefns);
      mark(scriptLists.restrictedSynonyms);
      mark(scriptLists.valDefns);
      mark(scriptLists.opDefns);
      mark(scriptLists.classDefns);
      mark(scriptLists.instDefns);
      mark(scriptLists.memberImplementations);
      mark(scriptLists.inputExpr);
      mark(input.tables.varMinus);
      mark(input.tables.varNegate);
      mark(input.tables.varFlip);
      mark(input.tables.varEnumFrom);
      mark(input.tables.varEnumFromTo);
      mark(input.tables.varEnumFromThen);
      mark(input.tables.varEnumFromThenTo);
      break;
    case Control::INSTALL: {
      inputControl(Control::RESET);
      installKeywords();
      InputState::Tables& t = input.tables;
      t.varMinus = ap(IDENT_VAR, textCell(findText("-")));
      t.varNegate = ap(IDENT_VAR, textCell(findText("negate")));
      t.varFlip = ap(IDENT_VAR, textCell(findText("flip")));
      t.varEnumFrom = ap(IDENT_VAR, textCell(findText("enumFrom")));
      t.varEnumFromTo = ap(IDENT_VAR, textCell(findText("enumFromTo")));
      t.varEnumFromThen = ap(IDENT_VAR, textCell(findText("enumFromThen")));
      t.varEnumFromThenTo = ap(IDENT_VAR, textCell(findText("enumFromThenTo")));
      break;
    }
    case Control::BREAK:
      // The interrupt ends the typed line: whatever is left of it is ignored.
      if (in.inputMode == KEYBOARD_LINE) {
        in.c0 = EOF;
        in.keyboardLineRead = true;
      }
      break;
    default: break;
  }
}
