// The readable listing of supercombinators written with toggle D: each one's
// parameters named after their slots, and its body with cases, fat bars, guards
// and local values laid out by column.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/report.h"
#include "code/primitives.h"
#include "input/input.h"
#include "translate/translate.h"
#include "wendc/wendc.h"

namespace {

struct ListingState {
  int column = 0;
} listing;

void put(const char* s) {
  std::FILE* out = outputFile();
  for (; *s; s++) {
    std::fputc(*s, out);
    listing.column = *s == '\n' ? 0 : listing.column + 1;
  }
}

void putf(const char* format, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, n);
  put(buf);
}

void indentTo(int column) {
  while (listing.column < column) put(" ");
}

bool startsWithLetter(const char* s) { return (s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'); }

void putName(Text t) {
  const char* s = textToStr(t);
  bool plain = startsWithLetter(s) || s[0] == '_' || std::strcmp(s, "[]") == 0;
  if (!plain) put("(");
  put(s);
  if (!plain) put(")");
}

void putOpName(Text t) {
  const char* s = textToStr(t);
  bool identifier = startsWithLetter(s);
  if (identifier) put("`");
  put(s);
  if (identifier) put("`");
}

void putChar(int c) {
  put("'");
  put(unlexChar(c, '\''));
  put("'");
}

// The characters of a string literal as the text store keeps them (a backslash
// and a backslash for a backslash, a backslash and another character for the
// character with code 0), each escaped; "\\&" goes where the next character
// would otherwise read as part of the escape before it. A backslash is written
// escaped so that the string reads back as it was.
void putString(Text t) {
  put("\"");
  bool afterNumericEscape = false;
  int previous = -1;
  for (const char* s = textToStr(t); *s; s++) {
    int c = static_cast<unsigned char>(*s);
    if (c == '\\') {
      c = s[1] == '\\' ? '\\' : 0;
      if (s[1]) s++;
    }
    const char* esc = c == '\\' ? "\\\\" : unlexChar(c, '"');
    bool digitFirst = esc[0] >= '0' && esc[0] <= '9';
    if ((digitFirst && afterNumericEscape) || (esc[0] == 'H' && previous == 14)) put("\\&");
    put(esc);
    std::size_t n = std::strlen(esc);
    afterNumericEscape = n > 1 && esc[0] == '\\' && esc[n - 1] >= '0' && esc[n - 1] <= '9';
    previous = c;
  }
  put("\"");
}

Text textOfHead(Cell h) {
  if (isName(h)) return name(h).text;
  if (isVarCell(h) || isConCell(h)) return textOf(h);
  return Text(-1);
}

// Dictionaries are shown in the listing; an operator applied to one is
// printed in prefix form.
bool isDictionary(Cell e) {
  return isTagged(e, DICT_REF) || isTagged(e, DICT_PARAM) ||
         (isPair(e) && cellKind(e) == APPLICATION && cellKind(fst(e)) == SELECTOR);
}

void printBody(Cell e, int slots, const char* sep);
void printRhs(Cell e, int slots, const char* sep);
void expr(Cell e, int level, int slots);

void localValues(Cell values, Cell body, int slots, const char* sep, bool inBody) {
  int c = listing.column;
  int h = length(values);
  put("let { ");
  int i = 1;
  for (Cell vs = values; isPair(vs); vs = snd(vs), i++) {
    if (i > 1) indentTo(c + 6);
    putf("o%d ", slots + i);
    printRhs(fst(vs), slots + h, "=");
  }
  indentTo(c);
  put("} in  ");
  if (inBody)
    printBody(body, slots + h, sep);
  else
    expr(body, -4, slots + h);
}

void infix(Text t, Cell l, Cell r, int level, int slots) {
  int s = syntaxOf(t);
  int p = precOf(s);
  if (p < level) put("(");
  expr(l, assocOf(s) == LEFT_ASS ? p : p + 1, slots);
  put(" ");
  putOpName(t);
  put(" ");
  expr(r, assocOf(s) == RIGHT_ASS ? p : p + 1, slots);
  if (p < level) put(")");
}

// The head and every argument in argument position: an operator with other
// than two arguments, or with a dictionary among them, is written this way.
void spine(Cell e, int slots) {
  if (cellKind(e) == APPLICATION) {
    spine(fst(e), slots);
    put(" ");
    expr(snd(e), 11, slots);
  } else {
    expr(e, 11, slots);
  }
}

// A tuple constructor with its components; a partial one is completed with
// commas, further arguments follow the closing parenthesis. The arguments are
// gathered off the heap: printing allocates no cells.
void tuple(Cell e, int arity, int level, int slots) {
  std::vector<Cell> args;
  for (; cellKind(e) == APPLICATION; e = fst(e)) args.push_back(snd(e));
  std::reverse(args.begin(), args.end());
  int count = static_cast<int>(args.size());
  bool parens = arity < count && level > 10;
  if (parens) put("(");
  put("(");
  for (int i = 0; i < arity; i++) {
    if (i < count) expr(args[static_cast<std::size_t>(i)], -4, slots);
    put(i + 1 < arity ? "," : ")");
  }
  for (int i = arity; i < count; i++) {
    put(" ");
    expr(args[static_cast<std::size_t>(i)], 11, slots);
  }
  if (parens) put(")");
}

void application(Cell e, int level, int slots) {
  Cell h = headOf(e);
  int n = argCount;
  if (cellKind(h) == SELECTOR && selectorOf(h) == 0 && n == 1) {
    expr(snd(e), level, slots);
    return;
  }
  if (cellKind(h) == TUPLE) {
    tuple(e, tupleOf(h), level, slots);
    return;
  }
  Text t = textOfHead(h);
  if (n == 2 && t.raw != -1 && syntaxOf(t) != 0 && !isDictionary(snd(e)) && !isDictionary(snd(fst(e)))) {
    infix(t, snd(fst(e)), snd(e), level, slots);
    return;
  }
  if (level > 10) put("(");
  spine(e, slots);
  if (level > 10) put(")");
}

void expr(Cell e, int level, int slots) {
  switch (cellKind(e)) {
    case OFFSET:
      putf("o%d", offsetOf(e));
      return;
    case SELECTOR:
      putf("#%d", selectorOf(e));
      return;
    case DICT_REF:
      putf("{dict%d}", snd(e).raw);
      return;
    case NAME:
      putName(name(e).text);
      return;
    case IDENT_VAR:
    case OPER_VAR:
    case DICT_PARAM:
    case IDENT_CON:
    case OPER_CON:
      putName(textOf(e));
      return;
    case INTEGER:
      putf("%d", intOf(e));
      return;
    case FLOAT_VALUE:
      put(floatToText(floatOf(e)));
      return;
    case CHAR_VALUE:
      putChar(charOf(e));
      return;
    case STRING_LIT:
      putString(textOf(e));
      return;
    case UNIT:
      put("()");
      return;
    case TUPLE:
      put("(");
      for (int i = 1; i < tupleOf(e); i++) put(",");
      put(")");
      return;
    case LET_IN:
      if (level >= 0) put("(");
      localValues(fst(snd(e)), snd(snd(e)), slots, "=", false);
      if (level >= 0) put(")");
      return;
    case IF_THEN_ELSE: {
      if (level >= 0) put("(");
      Cell parts = snd(e);
      put("if ");
      expr(fst(parts), -1, slots);
      put(" then ");
      expr(fst(snd(parts)), -1, slots);
      put(" else ");
      expr(snd(snd(parts)), -1, slots);
      if (level >= 0) put(")");
      return;
    }
    case APPLICATION:
      application(e, level, slots);
      return;
    default:
      internalError("pPut");
  }
}

// The pattern of a case alternative; returns the number of fields it binds.
int printDiscr(Cell d, int slots) {
  switch (cellKind(d)) {
    case INTEGER:
      putf("%d", intOf(d));
      return 0;
    case ADDPAT:
      putf("o%d", slots + 1);
      putf("+%d", snd(d).raw);
      return 1;
    case MULPAT:
      putf("%d*", snd(d).raw);
      putf("o%d", slots + 1);
      return 1;
    case UNIT:
      put("()");
      return 0;
    case CHAR_VALUE:
      putChar(charOf(d));
      return 0;
    case NAME: {
      int n = discrArity(d);
      putName(name(d).text);
      for (int i = n; i >= 1; i--) putf(" o%d", slots + i);
      return n;
    }
    case TUPLE: {
      int n = discrArity(d);
      put("(");
      for (int i = n; i >= 1; i--) {
        putf("o%d", slots + i);
        if (i > 1) put(",");
      }
      put(")");
      return n;
    }
    default:
      internalError("pDiscr");
  }
}

void printRhs(Cell e, int slots, const char* sep) {
  if (!isTagged(e, GUARD_LIST)) {
    put(sep);
    put(" ");
  }
  printBody(e, slots, sep);
}

void printBody(Cell e, int slots, const char* sep) {
  int c = listing.column;
  switch (cellKind(e)) {
    case LET_IN:
      localValues(fst(snd(e)), snd(snd(e)), slots, sep, true);
      return;
    case CASE_OF:
      put("case ");
      expr(fst(snd(e)), -4, slots);
      put(" of {\n");
      for (Cell alts = snd(snd(e)); isPair(alts); alts = snd(alts)) {
        indentTo(c + 2);
        int fields = printDiscr(fst(fst(alts)), slots);
        put(" ");
        printRhs(snd(fst(alts)), slots + fields, "->");
      }
      indentTo(c);
      put("}\n");
      return;
    case FATBAR:
      printBody(fst(snd(e)), slots, sep);
      indentTo(c);
      put("FATBAR\n");
      indentTo(c);
      printBody(snd(snd(e)), slots, sep);
      return;
    case GUARD_LIST: {
      Cell entries = snd(e);
      if (!isPair(entries)) internalError("pLifted");
      for (bool first = true; isPair(entries); entries = snd(entries), first = false) {
        if (!first) indentTo(c);
        put("| ");
        expr(fst(fst(entries)), -4, slots);
        put(" ");
        put(sep);
        put(" ");
        expr(snd(fst(entries)), -4, slots);
        put(";\n");
      }
      return;
    }
    default:
      expr(e, -4, slots);
      put(";\n");
  }
}

}  // namespace

void writeListingEntry(Cell n, int arity, Cell body) {
  put("\n");
  listing.column = 0;
  putName(name(n).text);
  for (int k = arity; k >= 1; k--) putf(" o%d", k);
  put(" ");
  printRhs(body, arity, "=");
}
