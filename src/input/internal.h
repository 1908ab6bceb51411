// Input module internals shared by the reader, the lexer, the grammar actions
// and the parse entry points: the module state, the token codes and the helpers
// that the grammar actions call.
#pragma once

#include <cstdio>

#include "input/input.h"

// Token codes, numbered by the grammar's %token lines (Bison writes them into
// grammar.hpp). Single-character tokens are their character; the others follow
// 256, the parser's error token.
#include "grammar.hpp"

namespace tokens {
using enum yytokentype;
inline constexpr int END_OF_INPUT = YYEOF;
}  // namespace tokens

enum InputMode { NO_INPUT = 0, KEYBOARD_LINE = 1, SCRIPT_FILE = 2, PROJECT_FILE = 3 };
enum LineKind { NO_LINE = 0, BLANK_LINE = 1, COMMENT_LINE = 2, PROGRAM_LINE = 3 };

inline constexpr int MAX_TOKEN = 250;      // characters of one token
inline constexpr int MAX_LAYOUT = 100;     // open layout contexts
inline constexpr int EXPLICIT_BRACE = -1;  // a layout context opened by `{'
inline constexpr int NUM_KEYWORDS = 24;
inline constexpr int NUM_RESERVED_SYMBOLS = 11;
inline constexpr int FILE_BUFFER_SIZE = 4096;  // a file is read in blocks of this size

struct InputState {
  // Made at INSTALL and kept for the whole run.
  struct Tables {
    Text keywordText[NUM_KEYWORDS];
    Text symbolText[NUM_RESERVED_SYMBOLS];
    int lastReservedText = 0;  // no text above it is a keyword or reserved symbol
    Text textPlus, textStar;
    Cell varMinus, varNegate, varFlip;
    Cell varEnumFrom, varEnumFromTo, varEnumFromThen, varEnumFromThenTo;
  } tables;

  // The open source, the window over it, the layout stack and the token buffer;
  // cleared by RESET.
  struct Work {
    int inputMode = NO_INPUT;
    std::FILE* inputFile = nullptr;
    bool keyboardLineRead = false;  // standard input is past the typed line's end
    const char* keyboardText = nullptr;  // a line read already: the line editor's, or a test's
    int c0 = EOF;
    int c1 = EOF;
    int line = 0;
    int column = 0;
    int tokenColumn = 0;
    long charsRead = 0;
    bool literateScript = false;
    int lastLineKind = NO_LINE;
    int programLines = 0;
    int layoutStack[MAX_LAYOUT] = {};
    int layoutTop = -1;
    bool openBracePending = false;
    bool skipLayoutCheck = false;
    bool parseStarting = false;
    int startToken = 0;
    int stackBase = -1;          // the control stack's depth when the parse started
    bool keyboardParse = false;  // the parse reads the prompt line (which may close early)
    Text repeatText;             // the repeat string, looked up when a keyboard parse starts
    char tokenBuffer[MAX_TOKEN + 1] = {};
    int tokenLength = 0;
    const unsigned char* nextInBlock = nullptr;  // the file's characters read but not taken
    const unsigned char* endOfBlock = nullptr;
  } work;

  unsigned char fileBlock[FILE_BUFFER_SIZE];  // the open file's current block
};
extern InputState input;

// The character window (reader.cpp). An ordinary character of a file, one
// that neither ends a line nor moves to a tab stop, with the next one in the
// block already read, moves the window here; the rest takes the whole step.
// Only a file's block has characters, and only while c1 is one of them.
void nextCharStep();
inline void nextChar() {
  InputState::Work& w = input.work;
  if (w.c0 >= ' ' && w.nextInBlock != w.endOfBlock) {
    w.column++;
    w.c0 = w.c1;
    w.charsRead++;
    w.c1 = *w.nextInBlock++;
    return;
  }
  nextCharStep();
}
void nextLine();
void openScript(const char* path, long size);
void pushLayout(int column);
void popLayout();
inline bool inImplicitLayout() {
  const InputState::Work& w = input.work;
  return w.layoutTop >= 0 && w.layoutStack[w.layoutTop] != EXPLICIT_BRACE;
}

// The lexer (lexer.cpp).
void storeTokenChar(int c);  // counted always, stored while the buffer has room
int readToken();
void skipWhitespace();
void endToken();
void installKeywords();
const char* tokenDescription(int token);  // static buffer

// Parse-tree construction (parser.cpp), called by the grammar actions.
void parseInput(int startToken);
[[noreturn]] void syntaxError(const char* context);
Cell resolveOps(Cell chain);
Cell buildTuple(Cell components);
constexpr int MAX_TUPLE = 99;  // components of the largest tuple constructor
void checkTupleSize(int n);
Cell checkContext(Cell type);
Cell checkClass(Cell type);
Cell checkPrec(Cell literal);
void fixityDefn(Cell line, int assoc, Cell prec, Cell ops);

// The generated parser (grammar.y), and the token it is looking at.
int yyparse();
extern int yychar;

// Test seam: reads the given text as if it had been typed at the prompt.
void openKeyboardText(const char* text);
