// Printing of expressions and patterns, as parsed or as rewritten by the type
// checker, with dictionary arguments hidden unless toggle d asks for them.
#include "output/printer.h"

#include <cctype>
#include <cstring>

#include "base/options.h"
#include "input/input.h"

OutputState output;

namespace {

// Levels at which nested expressions are printed.
constexpr int FREE = -4;         // top level, list elements, components, bodies
constexpr int LAMBDA_LEVEL = -3;
constexpr int LET_LEVEL = -2;
constexpr int BRANCH = -1;       // branches of a conditional, a signature's expression
constexpr int SECTION = 10;      // the operand of a one-argument operator section
constexpr int ARGUMENT = 11;     // anything not atomic is parenthesised

// Deeper parts of an expression print as "...", which bounds the output for
// cyclic graphs.
constexpr int MAX_DEPTH = 10;

void put(const char* s) { std::fputs(s, output.out); }
void putInt(int n) { std::fprintf(output.out, "%d", n); }

bool showDicts() { return toggles.showDicts != 0; }

bool startsWithLetter(const char* s) { return std::isalpha(static_cast<unsigned char>(s[0])) != 0; }

void printName(Text t) {
  const char* s = textToStr(t);
  if (startsWithLetter(s) || s[0] == '_' || std::strcmp(s, "[]") == 0) {
    put(s);
  } else {
    put("(");
    put(s);
    put(")");
  }
}

void printOpName(Text t) {
  const char* s = textToStr(t);
  if (startsWithLetter(s)) {
    put("`");
    put(s);
    put("`");
  } else {
    put(s);
  }
}

void printChar(int c) {
  put("'");
  put(unlexChar(c, '\''));
  put("'");
}

// The text store keeps a backslash as two backslashes and NUL as a backslash and
// another character; both are printed so that they read back as written.
// "\&" keeps the reader from taking the next character into the escape before
// it: a digit after a numeric escape, or H after \SO (which would read as \SOH).
void printString(Text t) {
  const char* s = textToStr(t);
  put("\"");
  bool afterNumericEscape = false;
  int previous = -1;
  for (; *s != '\0'; s++) {
    int c = static_cast<unsigned char>(*s);
    const char* esc = unlexChar(c, '"');
    if (c == '\\') {
      c = s[1] == '\\' ? '\\' : 0;
      esc = c == 0 ? unlexChar(0, '"') : "\\\\";
      if (s[1] != '\0') s++;
    }
    bool digitFirst = std::isdigit(static_cast<unsigned char>(esc[0])) != 0;
    if ((digitFirst && afterNumericEscape) || (esc[0] == 'H' && previous == 14)) put("\\&");
    put(esc);
    std::size_t n = std::strlen(esc);
    afterNumericEscape = n > 0 && esc[0] == '\\' && std::isdigit(static_cast<unsigned char>(esc[n - 1])) != 0;
    previous = c;
  }
  put("\"");
}

// A dictionary argument or parameter: hidden unless toggle d is on.
bool isDictValue(Cell e) {
  switch (cellKind(e)) {
    case DICT_PARAM:
    case DICT_REF: return true;
    case APPLICATION: return cellKind(fst(e)) == SELECTOR;
    default: return false;
  }
}

Cell skipDicts(Cell e) {
  if (showDicts()) return e;
  while (cellKind(e) == APPLICATION && isDictValue(snd(e))) e = fst(e);
  return e;
}

void exprAt(Cell e, int level);

// An operand of an infix form: an expression, or the raw constant of an (n+k)
// or (c*n) pattern, which is no Cell of its own.
struct Operand {
  Cell expr;
  bool isConstant = false;
  int constant = 0;
};

void operandAt(const Operand& x, int level) {
  if (x.isConstant) putInt(x.constant);
  else exprAt(x.expr, level);
}

void printInfix(int level, Text t, int s, const Operand& l, const Operand& r) {
  int p = precOf(s);
  if (p < level) put("(");
  operandAt(l, assocOf(s) == LEFT_ASS ? p : p + 1);
  put(" ");
  printOpName(t);
  put(" ");
  operandAt(r, assocOf(s) == RIGHT_ASS ? p : p + 1);
  if (p < level) put(")");
}

// An operator with more than two arguments: (x op y) z.
void printOpArgs(int n, Text t, int s, Cell e) {
  if (n == 2) {
    printInfix(ARGUMENT, t, s, {snd(skipDicts(fst(e)))}, {snd(e)});
    return;
  }
  printOpArgs(n - 1, t, s, skipDicts(fst(e)));
  put(" ");
  exprAt(snd(e), ARGUMENT);
}

void printSpine(Cell e) {
  if (cellKind(e) == APPLICATION) {
    printSpine(skipDicts(fst(e)));
    put(" ");
    exprAt(snd(e), ARGUMENT);
  } else {
    exprAt(e, ARGUMENT);
  }
}

// A tuple constructor applied to count arguments; a partial one is completed
// with commas, so the constructor of arity 3 applied to x prints as (x,,).
void printTuple(Cell h, Cell e, int count, int level) {
  int arity = tupleOf(h);
  Cell args[NUM_OFFSETS];  // at most one argument per cell of a spine in practice
  int n = 0;
  for (Cell c = e; cellKind(c) == APPLICATION && n < NUM_OFFSETS; c = fst(c))
    if (showDicts() || !isDictValue(snd(c))) args[n++] = snd(c);
  // args holds the arguments last first.
  bool parens = arity < count && level > SECTION;
  if (parens) put("(");
  put("(");
  for (int i = 0; i < n && i < arity; i++) {
    exprAt(args[n - 1 - i], FREE);
    put(i == arity - 1 ? ")" : ",");
  }
  if (n < arity) {
    for (int i = n; i < arity - 1; i++) put(",");
    put(")");
  }
  for (int i = arity; i < n; i++) {
    put(" ");
    exprAt(args[n - 1 - i], ARGUMENT);
  }
  if (parens) put(")");
}

void printApplication(Cell e, int level) {
  int count = 0;
  bool dictSeen = false;
  Cell h = e;
  for (; cellKind(h) == APPLICATION; h = fst(h)) {
    if (!isDictValue(snd(h))) {
      count++;
    } else {
      dictSeen = true;
      if (showDicts()) count++;
    }
  }
  if (count == 0) {
    exprAt(h, level);
    return;
  }

  Text t;
  int s = 0;
  switch (cellKind(h)) {
    case IDENT_VAR: case OPER_VAR: case DICT_PARAM: case IDENT_CON: case OPER_CON:
      t = textOf(h);
      s = syntaxOf(t);
      break;
    case NAME:
      t = name(h).text;
      s = syntaxOf(t);
      break;
    case ADDPAT:
    case MULPAT: {
      bool add = cellKind(h) == ADDPAT;
      if (count != 1) {
        put(add ? "ADDPAT" : "MULPAT");
        return;
      }
      Text op = findText(add ? "+" : "*");
      Operand n{snd(skipDicts(e))};
      Operand k{Cell(), true, snd(h).raw};
      if (add) printInfix(level, op, syntaxOf(op), n, k);
      else printInfix(level, op, syntaxOf(op), k, n);
      return;
    }
    case TUPLE: printTuple(h, e, count, level); return;
    default: break;
  }

  e = skipDicts(e);
  if (showDicts() && dictSeen) s = 0;  // prefix form shows where the dictionaries go
  if (s != 0) {
    if (count == 1) {
      put("(");
      exprAt(snd(e), SECTION);
      put(" ");
      printOpName(t);
      put(")");
    } else if (count == 2) {
      printInfix(level, t, s, {snd(skipDicts(fst(e)))}, {snd(e)});
    } else {
      if (level > SECTION) put("(");
      printOpArgs(count, t, s, e);
      if (level > SECTION) put(")");
    }
  } else {
    if (level > SECTION) put("(");
    printSpine(e);
    if (level > SECTION) put(")");
  }
}

// Leading dictionary parameters are hidden with toggle d off; a lambda made
// only of them is its body.
void printLambda(Cell e, int level) {
  Cell alt = snd(e);
  Cell pats = fst(alt);
  if (!showDicts())
    while (pats != Cell() && isDictValue(fst(pats))) pats = snd(pats);
  Cell rhs = snd(alt);
  Cell body = isPair(rhs) && !isTag(fst(rhs)) ? snd(rhs) : rhs;
  if (pats == Cell()) {
    exprAt(body, level);
    return;
  }
  if (level >= LAMBDA_LEVEL) put("(");
  put("\\");
  for (Cell ps = pats; ps != Cell(); ps = snd(ps)) {
    if (ps != pats) put(" ");
    exprAt(fst(ps), ARGUMENT);
  }
  put(" -> ");
  exprAt(body, FREE);
  if (level >= LAMBDA_LEVEL) put(")");
}

void printQualifier(Cell q) {
  switch (cellKind(q)) {
    case GENERATOR:
      exprAt(fst(snd(q)), ARGUMENT);
      put("<-");
      exprAt(snd(snd(q)), FREE);
      return;
    case GUARD_QUALIFIER: exprAt(snd(q), FREE); return;
    case LET_QUALIFIER: put("let {...}"); return;
    default: exprAt(q, FREE); return;
  }
}

void printComp(Cell element, Cell qualifiers) {
  put("[ ");
  exprAt(element, FREE);
  for (Cell qs = qualifiers; qs != Cell(); qs = snd(qs)) {
    put(qs == qualifiers ? " | " : ", ");
    printQualifier(fst(qs));
  }
  put(" ]");
}

void exprForm(Cell e, int level) {
  switch (cellKind(e)) {
    case INDIRECTION:
      put("^");
      exprAt(snd(e), ARGUMENT);
      return;
    case IDENT_VAR: case OPER_VAR: case DICT_PARAM: case IDENT_CON: case OPER_CON:
      printName(textOf(e));
      return;
    case STRING_LIT: printString(textOf(e)); return;
    case INTEGER: putInt(intOf(e)); return;
    case DICT_REF:
      put("{dict");
      putInt(snd(e).raw);
      put("}");
      return;
    case LET_IN:
      if (level >= LET_LEVEL) put("(");
      put("let {...} in ");
      exprAt(snd(snd(e)), LET_LEVEL);
      if (level >= LET_LEVEL) put(")");
      return;
    case IF_THEN_ELSE: {
      Cell parts = snd(e);
      if (level >= BRANCH) put("(");
      put("if ");
      exprAt(fst(parts), BRANCH);
      put(" then ");
      exprAt(fst(snd(parts)), BRANCH);
      put(" else ");
      exprAt(snd(snd(parts)), BRANCH);
      if (level >= BRANCH) put(")");
      return;
    }
    case LAMBDA: printLambda(e, level); return;
    case LIST_LITERAL:
      put("[");
      for (Cell xs = snd(e); xs != Cell(); xs = snd(xs)) {
        if (xs != snd(e)) put(",");
        exprAt(fst(xs), FREE);
      }
      put("]");
      return;
    case COMPREHENSION:
    case LIST_COMPREHENSION: printComp(fst(snd(e)), snd(snd(e))); return;
    case MONAD_COMPREHENSION: printComp(fst(snd(snd(e))), snd(snd(snd(e)))); return;
    case AS_PATTERN:
      exprAt(fst(snd(e)), FREE);
      put("@");
      exprAt(snd(snd(e)), ARGUMENT);
      return;
    case TYPED_EXPR:
      if (level >= 0) put("(");
      exprAt(fst(snd(e)), BRANCH);
      put(" :: ");
      putType(snd(snd(e)));
      if (level >= 0) put(")");
      return;
    case CASE_OF:
      put("case ");
      exprAt(fst(snd(e)), FREE);
      put(" of {...}");
      return;
    case LAZY_PATTERN:
      put("~");
      exprAt(snd(e), ARGUMENT);
      return;
    case FLOAT_VALUE: put(floatToText(floatOf(e))); return;
    case UNIT: put("()"); return;
    case WILDCARD: put("_"); return;
    case NAME: printName(name(e).text); return;
    case SELECTOR:
      put("#");
      putInt(selectorOf(e));
      return;
    case TUPLE:
      put("(");
      for (int i = 1; i < tupleOf(e); i++) put(",");
      put(")");
      return;
    case APPLICATION: printApplication(e, level); return;
    case CHAR_VALUE: printChar(charOf(e)); return;
    default:
      put("$");
      putInt(e.raw);
      return;
  }
}

void exprAt(Cell e, int level) {
  if (output.printDepth > MAX_DEPTH) {
    put("...");
    return;
  }
  output.printDepth++;
  exprForm(e, level);
  output.printDepth--;
}

}  // namespace

void printExpr(std::FILE* out, Cell e) {
  output.out = out;
  output.printDepth = 0;
  exprAt(e, FREE);
}
