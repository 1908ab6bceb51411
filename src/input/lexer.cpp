// The lexer: the layout steps before every token, white space and comments,
// identifiers, keywords and symbols (recognised by interned text), numeric,
// character and string literals with their escapes, and unlexChar.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "base/options.h"
#include "base/report.h"
#include "input/internal.h"

namespace {

InputState::Work& in = input.work;

// Keywords in the order of their texts in InputState::Tables::keywordText.
struct Reserved {
  const char* text;
  int token;
};
const Reserved keywords[NUM_KEYWORDS] = {
    {"case", tokens::KW_CASE},         {"of", tokens::KW_OF},
    {"data", tokens::KW_DATA},         {"type", tokens::KW_TYPE},
    {"if", tokens::KW_IF},             {"then", tokens::KW_THEN},
    {"else", tokens::KW_ELSE},         {"where", tokens::KW_WHERE},
    {"let", tokens::KW_LET},           {"in", tokens::KW_IN},
    {"infix", tokens::KW_INFIX},       {"infixl", tokens::KW_INFIXL},
    {"infixr", tokens::KW_INFIXR},     {"primitive", tokens::KW_PRIMITIVE},
    {"class", tokens::KW_CLASS},       {"instance", tokens::KW_INSTANCE},
    {"default", tokens::KW_DEFAULT},   {"deriving", tokens::KW_DERIVING},
    {"hiding", tokens::KW_HIDING},     {"interface", tokens::KW_INTERFACE},
    {"import", tokens::KW_IMPORT},     {"module", tokens::KW_MODULE},
    {"to", tokens::KW_TO},             {"renaming", tokens::KW_RENAMING},
};
const Reserved reservedSymbols[NUM_RESERVED_SYMBOLS] = {
    {"::", tokens::DCOLON}, {"=", '='},  {"..", tokens::DOTDOT}, {"@", '@'},
    {"\\", '\\'},           {"|", '|'},  {"<-", tokens::LARROW}, {"-", '-'},
    {"->", tokens::RARROW}, {"~", '~'},  {"=>", tokens::DARROW},
};

// Character escapes by name, searched in this order (also by unlexChar).
struct EscapeName {
  const char* name;
  int code;
};
const EscapeName escapeNames[] = {
    {"a", 7},     {"b", 8},     {"f", 12},    {"n", 10},    {"r", 13},    {"t", 9},
    {"\\", '\\'}, {"\"", '"'},  {"'", '\''},  {"v", 11},    {"NUL", 0},   {"SOH", 1},
    {"STX", 2},   {"ETX", 3},   {"EOT", 4},   {"ENQ", 5},   {"ACK", 6},   {"BEL", 7},
    {"BS", 8},    {"HT", 9},    {"LF", 10},   {"VT", 11},   {"FF", 12},   {"CR", 13},
    {"SO", 14},   {"SI", 15},   {"DLE", 16},  {"DC1", 17},  {"DC2", 18},  {"DC3", 19},
    {"DC4", 20},  {"NAK", 21},  {"SYN", 22},  {"ETB", 23},  {"CAN", 24},  {"EM", 25},
    {"SUB", 26},  {"ESC", 27},  {"FS", 28},   {"GS", 29},   {"RS", 30},   {"US", 31},
    {"SP", 32},   {"DEL", 127},
};
const char controlLetters[] = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";
constexpr char symbolChars[] = ":!#$%&*+./<=>?@\\^|-";

bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
// The symbol characters by code, for the lexer's inner loop.
constexpr auto symbolCharTable = [] {
  std::array<bool, 128> table{};
  for (const char* p = symbolChars; *p; p++) table[static_cast<unsigned char>(*p)] = true;
  return table;
}();
bool isSymbolChar(int c) { return c > 0 && c < 128 && symbolCharTable[static_cast<std::size_t>(c)]; }
// All 256 characters, so that a character needs no range test (EOF is none).
constexpr auto identCharTable = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 128; c++)
    table[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                         (c >= '0' && c <= '9') || c == '_' || c == '\'';
  return table;
}();
bool isIdentChar(int c) { return c >= 0 && identCharTable[static_cast<std::size_t>(c)]; }

// NUL and backslash take two positions in a string's text; a pair that does not
// fit is still counted, so the literal is reported as too long.
void storeStringChar(int c) {
  if (c != 0 && c != '\\') {
    storeTokenChar(c);
    return;
  }
  if (in.tokenLength + 2 <= MAX_TOKEN) {
    in.tokenBuffer[in.tokenLength] = '\\';
    in.tokenBuffer[in.tokenLength + 1] = c == 0 ? '0' : '\\';
  }
  in.tokenLength += 2;
}

int hexValue(int c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A numeric character escape in the given base; the range test comes before
// each digit is added, so the value never leaves 0..255.
int readNumericEscape(int base, const char* emptyMessage, const char* rangeMessage) {
  int v = 0;
  int digits = 0;
  for (;;) {
    int d = hexValue(in.c0);
    if (d < 0 || d >= base) break;
    if ((255 - d) / base < v) errorAt(in.line, "%s", rangeMessage);
    v = v * base + d;
    digits++;
    nextChar();
  }
  if (digits == 0) errorAt(in.line, "%s", emptyMessage);
  return v;
}

// One character of a character constant or a string; -1 when an escape yields
// none (a gap or \&, in strings only).
int readLiteralChar(bool inString) {
  int c = in.c0;
  if (c != '\\') {
    if (c < 32 || c > 126) errorAt(in.line, "Non printable character '\\%d' in constant", c);
    nextChar();
    return c;
  }
  nextChar();
  c = in.c0;
  if (c == ' ' || c == '\t' || c == '\n') {
    if (!inString) errorAt(in.line, "Illegal use of gap in character constant");
    while (in.c0 == ' ' || in.c0 == '\t' || in.c0 == '\n') {
      if (in.c0 == '\n')
        nextLine();
      else
        nextChar();
    }
    if (in.c0 != '\\') errorAt(in.line, "Missing `\\' terminating string literal gap");
    nextChar();
    return -1;
  }
  if (c == '&') {
    if (!inString) errorAt(in.line, "Illegal use of \\& in character constant");
    nextChar();
    return -1;
  }
  if (c == '^') {
    nextChar();
    const char* p = in.c0 > 0 ? std::strchr(controlLetters, in.c0) : nullptr;
    if (!p) errorAt(in.line, "Unrecognised escape sequence `\\^%c'", in.c0);
    nextChar();
    return static_cast<int>(p - controlLetters);
  }
  if (c == 'o') {
    nextChar();
    return readNumericEscape(8, "Empty octal character escape", "Octal character escape out of range");
  }
  if (c == 'x') {
    nextChar();
    return readNumericEscape(16, "Empty hexadecimal character escape",
                             "Hexadecimal character escape out of range");
  }
  if (isDigit(c)) return readNumericEscape(10, "", "Decimal character escape out of range");
  // An escape name: characters consumed while trying one entry stay consumed
  // and must be a prefix of any later entry that is tried.
  char matched[8] = {};
  std::size_t m = 0;
  for (const EscapeName& e : escapeNames) {
    if (std::strlen(e.name) < m || std::strncmp(matched, e.name, m) != 0) continue;
    while (e.name[m] && in.c0 == e.name[m]) {
      matched[m++] = static_cast<char>(in.c0);
      nextChar();
    }
    if (e.name[m] == 0) return e.code;
  }
  if (in.c0 != EOF) matched[m] = static_cast<char>(in.c0);
  errorAt(in.line, "Illegal character escape sequence \"\\%s\"", matched);
}

void readCharLiteral() {
  nextChar();
  if (in.c0 == '\'' || in.c0 == '\n' || in.c0 == EOF) errorAt(in.line, "Illegal character constant");
  int c = readLiteralChar(false);
  if (in.c0 != '\'') errorAt(in.line, "Improperly terminated character constant");
  nextChar();
  top() = mkChar(c);
}

void readStringLiteral() {
  in.tokenLength = 0;
  nextChar();
  while (in.c0 != '"' && in.c0 != '\n' && in.c0 != EOF) {
    int c = readLiteralChar(true);
    if (c >= 0) storeStringChar(c);
  }
  if (in.c0 != '"') errorAt(in.line, "improperly terminated string");
  nextChar();
  endToken();
  top() = ap(STRING_LIT, textCell(findText(in.tokenBuffer)));
}

void readDigits() {
  while (isDigit(in.c0)) {
    storeTokenChar(in.c0);
    nextChar();
  }
}

// A literal beyond 16 bits, or with a fraction, is a single-precision float.
void readNumber() {
  in.tokenLength = 0;
  std::int16_t value = 0;
  bool overflow = false;
  while (isDigit(in.c0)) {
    int d = in.c0 - '0';
    if ((32767 - d) / 10 < value) overflow = true;
    value = static_cast<std::int16_t>(value * 10 + d);
    storeTokenChar(in.c0);
    nextChar();
  }
  bool isFloat = overflow;
  if (in.c0 == '.' && isDigit(in.c1)) {
    isFloat = true;
    storeTokenChar('.');
    nextChar();
    readDigits();
    if (in.c0 == 'e' || in.c0 == 'E') {
      storeTokenChar('e');
      nextChar();
      if (in.c0 == '-') {
        storeTokenChar('-');
        nextChar();
      } else if (in.c0 == '+') {
        nextChar();
      }
      if (!isDigit(in.c0)) errorAt(in.line, "Missing digits in exponent");
      readDigits();
    }
  }
  endToken();
  top() = isFloat ? mkFloat(std::strtof(in.tokenBuffer, nullptr)) : mkInt(value);
}

// The character window held in locals while a word, a run of spaces or a line
// comment is read: within the file's block it moves here, and only at the
// block's end (or outside a file) does the whole step run, with the window
// stored back and taken up again after it.
struct WindowInLocals {
  int c0 = in.c0;
  int c1 = in.c1;
  const unsigned char* next = in.nextInBlock;
  long steps = 0;

  bool stepInBlock() {
    if (next == in.endOfBlock) return false;
    c0 = c1;
    c1 = *next++;
    steps++;
    return true;
  }
  void store() {
    in.c0 = c0;
    in.c1 = c1;
    in.nextInBlock = next;
    in.column += static_cast<int>(steps);
    in.charsRead += steps;
    steps = 0;
  }
  void wholeStep() {
    store();
    nextChar();
    c0 = in.c0;
    c1 = in.c1;
    next = in.nextInBlock;
  }
};

// A word's characters are ordinary ones, none ending a line or moving to a tab stop.
// Returns the sum the text store's lookup takes (a word's characters are all
// below 128, so each is its own signed byte). A word too long is counted on
// for the error.
template <bool (*belongs)(int)>
int readWord() {
  WindowInLocals w;
  int length = 0;
  int sum = 0;
  do {
    in.tokenBuffer[length] = static_cast<char>(w.c0);
    sum += w.c0 * (3 + length);
    length++;
    if (!w.stepInBlock()) w.wholeStep();
  } while (belongs(w.c0) && length < MAX_TOKEN);
  while (belongs(w.c0)) {
    length++;
    if (!w.stepInBlock()) w.wholeStep();
  }
  w.store();
  in.tokenLength = length;
  endToken();
  return sum;
}

// The repeat string stands for the last expression, at the prompt only.
int repeatToken() {
  Cell e = restoreExpr();
  if (e == Cell(NIL)) errorAt(in.line, "Cannot use %s without any previous input", settings.repeatString);
  top() = e;
  return tokens::REPEAT;
}

// After where, let and of, the next token decides whether a block opens by layout.
int layoutKeyword(int token) {
  skipWhitespace();
  if (in.c0 != '{') in.openBracePending = true;
  return token;
}

int reservedTokenOf(Text t) {
  return t.raw <= input.tables.lastReservedText ? input.tables.reservedToken[t.raw] : 0;
}

int readIdentifier() {
  bool isCon = in.c0 >= 'A' && in.c0 <= 'Z';
  int sum = readWord<isIdentChar>();
  Text t = findTextWithSum(in.tokenBuffer, sum);
  if (int token = reservedTokenOf(t)) {
    if (token == tokens::KW_WHERE || token == tokens::KW_LET || token == tokens::KW_OF)
      return layoutKeyword(token);
    return token;
  }
  if (in.keyboardParse && t == in.repeatText) return repeatToken();
  top() = ap(isCon ? IDENT_CON : IDENT_VAR, textCell(t));
  return isCon ? tokens::CONID : tokens::VARID;
}

int readSymbol() {
  bool isCon = in.c0 == ':';
  int sum = readWord<isSymbolChar>();
  Text t = findTextWithSum(in.tokenBuffer, sum);
  if (int token = reservedTokenOf(t)) return token;
  if (in.keyboardParse && t == in.repeatText) return repeatToken();
  top() = ap(isCon ? OPER_CON : OPER_VAR, textCell(t));
  return isCon ? tokens::CONSYM : tokens::VARSYM;
}

[[noreturn]] void unrecognised() {
  errorAt(in.line, "Unrecognised character '\\%d' in column %d", in.c0, in.column);
}

// Layout step 5 for explicit braces.
int closeBrace() {
  if (in.layoutTop < 0) errorAt(in.line, "Misplaced `}'");
  if (in.layoutStack[in.layoutTop] == EXPLICIT_BRACE) nextChar();
  popLayout();
  return '}';
}

int recogniseToken() {
  int c = in.c0;
  switch (c) {
    case EOF: return tokens::END_OF_INPUT;
    case '"': readStringLiteral(); return tokens::STRINGLIT;
    case '\'': readCharLiteral(); return tokens::CHARLIT;
    case '(': case ')': case ',': case ';': case '[': case ']': case '_': case '`':
      nextChar();
      return c;
    case '{':
      pushLayout(EXPLICIT_BRACE);
      nextChar();
      return '{';
    case '}': return closeBrace();
    default: break;
  }
  if (c < 32 || c > 126) unrecognised();
  if (isLetter(c)) return readIdentifier();
  if (isSymbolChar(c) || c == '~') return readSymbol();
  if (isDigit(c)) {
    readNumber();
    return tokens::NUMLIT;
  }
  unrecognised();
}

}  // namespace

void storeTokenChar(int c) {
  if (in.tokenLength < MAX_TOKEN) in.tokenBuffer[in.tokenLength] = static_cast<char>(c);
  in.tokenLength++;
}

void installKeywords() {
  for (int i = 0; i < NUM_KEYWORDS; i++) input.tables.keywordText[i] = findText(keywords[i].text);
  for (int i = 0; i < NUM_RESERVED_SYMBOLS; i++)
    input.tables.symbolText[i] = findText(reservedSymbols[i].text);
  input.tables.lastReservedText = 0;
  for (Text t : input.tables.keywordText)
    input.tables.lastReservedText = std::max(input.tables.lastReservedText, static_cast<int>(t.raw));
  for (Text t : input.tables.symbolText)
    input.tables.lastReservedText = std::max(input.tables.lastReservedText, static_cast<int>(t.raw));
  std::vector<std::int16_t>& reserved = input.tables.reservedToken;
  reserved.assign(static_cast<std::size_t>(input.tables.lastReservedText) + 1, 0);
  for (int i = 0; i < NUM_KEYWORDS; i++)
    reserved[input.tables.keywordText[i].raw] = static_cast<std::int16_t>(keywords[i].token);
  for (int i = 0; i < NUM_RESERVED_SYMBOLS; i++)
    reserved[input.tables.symbolText[i].raw] = static_cast<std::int16_t>(reservedSymbols[i].token);
  input.tables.textPlus = findText("+");
  input.tables.textStar = findText("*");
}

namespace {

bool isSpace(int c) { return c == ' '; }
bool inLineComment(int c) { return c != '\n' && c != EOF; }

// Moves the window while `stays` holds of c0, past ordinary characters in
// locals, past the others by the whole step.
template <bool (*stays)(int)>
void skipWhile() {
  WindowInLocals w;
  while (stays(w.c0))
    if (w.c0 < ' ' || !w.stepInBlock()) w.wholeStep();
  w.store();
}

}  // namespace

void skipWhitespace() {
  for (;;) {
    int c = in.c0;
    if (c == ' ') {
      skipWhile<isSpace>();
    } else if (c > ' ' && c != '{' && c != '-') {
      return;  // the common case, tested first: a token's first character
    } else if (c == '\t' || c == '\r' || c == '\f') {
      nextChar();
    } else if (c == '\n') {
      nextLine();
    } else if (c == '{' && in.c1 == '-') {
      int startLine = in.line;
      nextChar();
      nextChar();
      int depth = 1;
      while (depth > 0 && in.c0 != EOF) {
        if (in.c0 == '{' && in.c1 == '-') {
          nextChar();
          nextChar();
          depth++;
        } else if (in.c0 == '-' && in.c1 == '}') {
          nextChar();
          nextChar();
          depth--;
        } else if (in.c0 == '\n') {
          nextLine();
        } else {
          nextChar();
        }
      }
      if (depth > 0) errorAt(startLine, "Unterminated nested comment {- ...");
    } else if (c == '-' && in.c1 == '-') {
      skipWhile<inLineComment>();
    } else {
      return;
    }
  }
}

void endToken() {
  if (in.tokenLength > MAX_TOKEN) errorAt(in.line, "Maximum token length (%d) exceeded", MAX_TOKEN);
  in.tokenBuffer[in.tokenLength] = 0;
}

// Layout steps 1 to 4, then the token itself. Every token but the start token
// leaves exactly one entry on the control stack: its value.
int readToken() {
  if (in.parseStarting) {
    in.layoutTop = -1;
    in.parseStarting = false;
    in.openBracePending = false;
    in.skipLayoutCheck = false;
    in.keyboardParse = in.inputMode == KEYBOARD_LINE && settings.repeatString;
    if (in.keyboardParse) in.repeatText = findText(settings.repeatString);
    return in.startToken;
  }
  if (in.openBracePending) {
    in.openBracePending = false;
    in.skipLayoutCheck = true;
    pushLayout(in.column);
    push(mkInt(in.line));
    return '{';
  }
  skipWhitespace();
  in.tokenColumn = in.column;
  push(mkInt(in.line));
  if (in.layoutTop >= 0) {
    if (in.skipLayoutCheck) {
      in.skipLayoutCheck = false;
    } else if (inImplicitLayout()) {
      int context = in.layoutStack[in.layoutTop];
      if (in.column < context) {
        popLayout();
        return '}';
      }
      if (in.column == context && in.c0 != EOF) {
        in.skipLayoutCheck = true;
        return ';';
      }
    }
  }
  return recogniseToken();
}

const char* tokenDescription(int token) {
  static char buffer[MAX_TOKEN + 32];
  switch (token) {
    case tokens::END_OF_INPUT: return "end of input";
    case '(': return "`('";
    case ')': return "`)'";
    case ',': return "comma";
    case '-': return "`-'";
    case ';': return "`;'";
    case '=': return "`='";
    case '@': return "`@'";
    case '[': return "`['";
    case ']': return "`]'";
    case '\\': return "backslash (lambda)";
    case '`': return "backquote";
    case '|': return "`|'";
    case '~': return "tilde";
    case tokens::DCOLON: return "`::'";
    case tokens::RARROW: return "`->'";
    case tokens::DOTDOT: return "`..'";
    case tokens::LARROW: return "`<-'";
    case tokens::DARROW: return "`=>";
    case tokens::NUMLIT: return "numeric literal";
    case tokens::CHARLIT: return "character literal";
    case tokens::STRINGLIT: return "string literal";
    case tokens::VARSYM:
    case tokens::VARID:
    case tokens::CONSYM:
    case tokens::CONID:
      std::snprintf(buffer, sizeof buffer, "symbol \"%s\"", in.tokenBuffer);
      return buffer;
    default: break;
  }
  for (const Reserved& k : keywords) {
    if (k.token == token) {
      std::snprintf(buffer, sizeof buffer, "%s \"%s\"",
                    token >= tokens::KW_DEFAULT ? "(Haskell) keyword" : "keyword", k.text);
      return buffer;
    }
  }
  return "token";
}

const char* unlexChar(int c, char quote) {
  static char buffer[8];
  c &= 255;
  if (c >= 32 && c <= 126) {
    if (c == quote)
      std::snprintf(buffer, sizeof buffer, "\\%c", c);
    else
      std::snprintf(buffer, sizeof buffer, "%c", c);
    return buffer;
  }
  for (const EscapeName& e : escapeNames) {
    if (e.code == c) {
      std::snprintf(buffer, sizeof buffer, "\\%s", e.name);
      return buffer;
    }
  }
  std::snprintf(buffer, sizeof buffer, "\\%d", c);
  return buffer;
}
