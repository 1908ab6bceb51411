// The lazy printers: each call rewrites its redex into the first characters of a
// value's text, ending in further printing calls for the parts not yet shown, so
// that output proceeds as the consumer demands it. Also the writer of strings to
// streams and the texts of failures.
#include <cstring>

#include "input/input.h"
#include "prims/internal.h"

namespace {

// Precedence contexts: none, the operand of a section, a prefix argument.
constexpr int PREC_NONE = 0;
constexpr int PREC_SECTION = 10;
constexpr int PREC_ARG = 11;

Cell call3(Cell f, int d, Cell x, Cell rest) { return ap(ap(ap(f, mkInt(d)), x), rest); }
Cell call2(Cell f, Cell x, Cell rest) { return ap(ap(f, x), rest); }

// The printed form of a character inside the given quotes: a printable character
// is itself, the quote escaped; the others take their names from the lexer's
// escape table.
Cell consEscaped(int c, char quote, Cell rest) {
  if (c >= 32 && c <= 126) return c == quote ? consChar('\\', consChar(c, rest)) : consChar(c, rest);
  char text[16];
  std::strncpy(text, unlexChar(c, quote), sizeof text - 1);
  text[sizeof text - 1] = 0;
  return consChars(text, rest);
}

bool isSymbolChar(char c) { return c && std::strchr("!#$%&*+./<=>?@\\^|-~:", c) != nullptr; }

// An operator position shows a symbol as it is and an identifier in back quotes;
// a prefix position shows an identifier as it is and a symbol in parentheses.
Cell consOperator(Cell n, Cell rest) {
  const char* s = textToStr(name(n).text);
  if (isSymbolChar(s[0])) return consChars(s, rest);
  return consChar('`', consChars(s, consChar('`', rest)));
}
Cell consPrefixName(Cell n, Cell rest) {
  const char* s = textToStr(name(n).text);
  if (isSymbolChar(s[0])) return consChar('(', consChars(s, consChar(')', rest)));
  return consChars(s, rest);
}

// Digits from the remainder of each division by 10 with its sign removed, so the
// most negative Int prints without overflow.
Cell consInt(int v, bool parens, Cell rest) {
  if (parens) rest = consChar(')', rest);
  int n = v;
  do {
    int digit = n % 10;
    rest = consChar('0' + (digit < 0 ? -digit : digit), rest);
    n /= 10;
  } while (n != 0);
  if (v < 0) rest = consChar('-', rest);
  return parens ? consChar('(', rest) : rest;
}

Cell consFloat(float x, int d, Cell rest) {
  char text[32];
  std::strncpy(text, floatToText(x), sizeof text - 1);
  text[sizeof text - 1] = 0;
  bool parens = text[0] == '-' && d >= PREC_ARG;
  if (parens) rest = consChar(')', rest);
  rest = consChars(text, rest);
  return parens ? consChar('(', rest) : rest;
}

// The two families share the algorithms and differ in how a part is obtained.
struct Printer {
  bool evaluating;
  Cell print() const { return evaluating ? internals.print : internals.nprint; }
  Cell lprint() const { return evaluating ? internals.lprint : internals.nlprint; }
  Cell sprint() const { return evaluating ? internals.sprint : internals.nsprint; }
  // The head and arguments of x in the machine registers and on the stack (first
  // argument on top); NIL, or the failing Cell when evaluation failed.
  Cell obtain(Cell x) const {
    if (!evaluating) {
      unwind(x);
      return Cell();
    }
    int sp = stack.sp;
    Cell failed = evalCatching(x);
    if (failed != NIL) stack.sp = sp;
    return failed;
  }
};

// The text of a failure is cut after this many characters: a failing expression
// can be infinite (take (-1) (repeat 1)) or exponentially shared.
constexpr int FAILURE_TEXT_LIMIT = 500;

// A part met a second time while a failure's text is forced shows as "...".
bool shownBefore(const Printer& pr, Cell x) {
  if (pr.evaluating || !prims.work.showingFailure) return false;
  while (isTagged(x, INDIRECTION)) x = snd(x);
  if (!isPair(x)) return false;
  std::size_t i = static_cast<std::size_t>(-x.raw);
  if (prims.work.shown[i]) return true;
  prims.work.shown[i] = true;
  return false;
}

// Forces the text of a failure up to its closing brace, within the limit; past it
// the text ends in "..." and the brace. The non-evaluating printers reduce nothing
// of the program, and every cell made here is one that writing the text would make.
void forceFailureText(Cell text, Cell closing) {
  prims.work.showingFailure = true;
  prims.work.shown.reset();
  int sp = stack.sp;
  push(closing);
  push(text);
  push(text);  // the character reached, at sp + 3
  Cell s = text;
  for (int count = 0; s != closing; count++) {
    if (evalCatching(s) != NIL || machine.whnfHead != constructors.nameCons || machine.whnfArgs != 2) break;
    Cell rest = stackAt(stack.sp - 1);
    stack.sp = sp + 3;
    if (count == FAILURE_TEXT_LIMIT) {
      Cell node = s;
      while (isTagged(node, INDIRECTION)) node = snd(node);
      stackAt(sp + 3) = node;
      Cell cut = consChars("...", closing);
      setSnd(node, cut);
      break;
    }
    s = rest;
    stackAt(sp + 3) = s;
  }
  stack.sp = sp;
  prims.work.showingFailure = false;
}

bool isCharValue() { return cellKind(machine.whnfHead) == CHAR_VALUE && machine.whnfArgs == 0; }

// x : xs, shown as a list or, when x is a character, as a string.
Cell consList(const Printer& pr, Cell x, Cell xs, Cell rest) {
  Cell failed = pr.obtain(x);
  if (failed != NIL) return consChar('[', showFailure(failed, call2(pr.lprint(), xs, rest)));
  if (isCharValue()) return consChar('"', consEscaped(charOf(machine.whnfHead), '"', call2(pr.sprint(), xs, rest)));
  return consChar('[', call3(pr.print(), PREC_NONE, x, call2(pr.lprint(), xs, rest)));
}

// The text of x at precedence d, followed by rest.
Cell showValue(const Printer& pr, int d, Cell x, Cell rest) {
  if (shownBefore(pr, x)) return consChars("...", rest);
  int sp = stack.sp;
  Cell failed = pr.obtain(x);
  if (failed != NIL) return showFailure(failed, rest);
  Cell h = machine.whnfHead;
  int n = machine.whnfArgs;
  auto arg = [sp, n](int i) { return stackAt(sp + n + 1 - i); };  // 1 = first

  // How many arguments the form of the head shows itself, and the printer for the
  // arguments: a function or a partial constructor is shown, not evaluated.
  int used = 0;
  Cell argPrint = internals.nprint;
  int syntax = 0;
  switch (cellKind(h)) {
    case TUPLE:
      used = n < tupleOf(h) ? n : tupleOf(h);
      argPrint = pr.print();
      break;
    case NAME:
      syntax = syntaxOf(name(h).text);
      if (name(h).defn == CONSTRUCTOR_DEFN && n >= name(h).arity) argPrint = pr.print();
      if (h == constructors.nameCons && n == 2)
        used = 2;
      else if (syntax != 0 && n >= 1)
        used = n == 1 ? 1 : 2;
      break;
    default:
      break;
  }
  bool wrapAll = n > used && d >= PREC_ARG;
  Cell t = wrapAll ? consChar(')', rest) : rest;
  for (int i = n; i > used; i--) t = consChar(' ', call3(argPrint, PREC_ARG, arg(i), t));

  switch (cellKind(h)) {
    case INTEGER:
      t = consInt(machine.whnfInt, machine.whnfInt < 0 && d >= PREC_ARG, t);
      break;
    case FLOAT_VALUE:
      t = consFloat(machine.whnfFloat, d, t);
      break;
    case DICT_REF:
      t = consChars("{dict}", t);
      break;
    case FILE_REF:
      t = consChars("{file}", t);
      break;
    case UNIT:
      t = consChars("()", t);
      break;
    case CHAR_VALUE:
      t = consChar('\'', consEscaped(charOf(h), '\'', consChar('\'', t)));
      break;
    case TUPLE: {
      // The missing components of a partial tuple show as commas: (1,) is the pair
      // constructor applied to 1, and the bare constructor is (,).
      int missing = tupleOf(h) - used;
      if (used == 0 && missing > 0) missing--;
      t = consChar(')', t);
      for (int k = 0; k < missing; k++) t = consChar(',', t);
      for (int i = used; i >= 1; i--) {
        t = call3(pr.print(), PREC_NONE, arg(i), t);
        if (i > 1) t = consChar(',', t);
      }
      t = consChar('(', t);
      break;
    }
    case NAME:
      if (used == 2 && h == constructors.nameCons) {
        Cell head = arg(1), tail = arg(2);
        stack.sp = sp;
        t = consList(pr, head, tail, t);
      } else if (used == 1) {
        t = consChar('(', call3(argPrint, PREC_SECTION, arg(1), consChar(' ', consOperator(h, consChar(')', t)))));
      } else if (used == 2) {
        int p = precOf(syntax);
        int assoc = assocOf(syntax);
        bool parens = p < d || n > 2;
        if (parens) t = consChar(')', t);
        t = call3(argPrint, assoc == RIGHT_ASS ? p : p + 1, arg(2), t);
        t = consChar(' ', consOperator(h, consChar(' ', t)));
        t = call3(argPrint, assoc == LEFT_ASS ? p : p + 1, arg(1), t);
        if (parens) t = consChar('(', t);
      } else {
        t = consPrefixName(h, t);
      }
      break;
    default:
      internalError("Error in graph");
  }
  stack.sp = sp;
  return wrapAll ? consChar('(', t) : t;
}

// The rest of a list after its first element.
Cell showListTail(const Printer& pr, Cell xs, Cell rest) {
  int sp = stack.sp;
  Cell failed = pr.obtain(xs);
  if (failed != NIL) return consChars("] ++ ", showFailure(failed, rest));
  Cell h = machine.whnfHead;
  int n = machine.whnfArgs;
  Cell t;
  if (h == constructors.nameNil && n == 0) {
    t = consChar(']', rest);
  } else if (h == constructors.nameCons && n == 2 && shownBefore(pr, xs)) {
    t = consChars(", ...]", rest);  // a cyclic list
  } else if (h == constructors.nameCons && n == 2) {
    Cell y = stackAt(sp + 2), ys = stackAt(sp + 1);
    t = consChars(", ", call3(pr.print(), PREC_NONE, y, call2(pr.lprint(), ys, rest)));
  } else if (!pr.evaluating) {
    t = consChars("] ++ ", showFailure(xs, rest));  // a tail not yet evaluated
  } else {
    internalError("Error in graph");
  }
  stack.sp = sp;
  return t;
}

// The rest of a string after its first character, then the closing quote.
Cell showStringTail(const Printer& pr, Cell xs, Cell rest) {
  int sp = stack.sp;
  Cell failed = pr.obtain(xs);
  if (failed != NIL) return consChars("\" ++ ", showFailure(failed, rest));
  Cell h = machine.whnfHead;
  int n = machine.whnfArgs;
  if (h == constructors.nameNil && n == 0) {
    stack.sp = sp;
    return consChar('"', rest);
  }
  if (h != constructors.nameCons || n != 2) {
    if (pr.evaluating) internalError("Error in graph");
    stack.sp = sp;
    return consChars("\" ++ ", showFailure(xs, rest));  // a tail not yet evaluated
  }
  if (shownBefore(pr, xs)) {
    stack.sp = sp;
    return consChars("...\"", rest);  // a cyclic string
  }
  Cell y = stackAt(sp + 2), ys = stackAt(sp + 1);
  stack.sp = sp;
  failed = pr.obtain(y);
  Cell t;
  if (failed == NIL && isCharValue())
    t = consEscaped(charOf(machine.whnfHead), '"', call2(pr.sprint(), ys, rest));
  else
    t = consChars("\" ++ [", showFailure(failed != NIL ? failed : y, call2(pr.lprint(), ys, rest)));
  stack.sp = sp;
  return t;
}

void printRoutine(int base, bool evaluating) {
  Printer pr{evaluating};
  if (evaluating)
    eval(frameArg(base, 3));
  else
    unwind(frameArg(base, 3));
  updateRoot(base, showValue(pr, machine.whnfInt, frameArg(base, 2), frameArg(base, 1)));
}

}  // namespace

void primPrint(int base) { printRoutine(base, true); }
void primNprint(int base) { printRoutine(base, false); }
void primLprint(int base) { updateRoot(base, showListTail(Printer{true}, frameArg(base, 2), frameArg(base, 1))); }
void primNlprint(int base) { updateRoot(base, showListTail(Printer{false}, frameArg(base, 2), frameArg(base, 1))); }
void primSprint(int base) { updateRoot(base, showStringTail(Printer{true}, frameArg(base, 2), frameArg(base, 1))); }
void primNsprint(int base) { updateRoot(base, showStringTail(Printer{false}, frameArg(base, 2), frameArg(base, 1))); }

Cell showFailure(Cell failed, Cell rest) {
  Cell closing = consChar('}', rest);
  Cell text = call3(internals.nprint, PREC_NONE, failed, closing);
  // A failure inside a failure's text is forced with the one that holds it.
  if (!prims.work.showingFailure) forceFailureText(text, closing);
  return consChar('{', text);
}

Cell showError(Cell failed, Cell rest) {
  if (cellKind(failed) == APPLICATION) {
    Cell f = fst(failed);
    while (isTagged(f, INDIRECTION)) f = snd(f);
    if (f == internals.error) return snd(failed);
  }
  return showFailure(failed, rest);
}

Cell writeString(std::FILE* out, Cell s, bool showFailures) {
  bool console = out == stdout || out == stderr;
  for (;;) {
    clearStack();
    Cell failed = evalCatching(s);
    if (failed != NIL) {
      if (!showFailures) return showError(failed, constructors.nameNil);
      s = showFailure(failed, constructors.nameNil);
      continue;
    }
    if (machine.whnfHead == constructors.nameNil && machine.whnfArgs == 0) {
      if (!console) std::fflush(out);
      return Cell();
    }
    if (machine.whnfHead != constructors.nameCons || machine.whnfArgs != 2) internalError("runtime type error");
    Cell c = top();
    Cell cs = stackAt(stack.sp - 1);
    failed = evalCatching(c);
    if (failed != NIL) {
      if (!showFailures) return showError(failed, cs);
      s = showFailure(failed, cs);
      continue;
    }
    if (!isCharValue()) internalError("runtime type error");
    std::fputc(charOf(machine.whnfHead), out);
    if (console) std::fflush(out);
    // Nothing more can be written (a full disk, a closed pipe): the caller
    // looks at the stream's error state.
    if (std::ferror(out)) return Cell();
    s = cs;
  }
}

void reportProgramError(Cell redex) {
  std::fputs("\nProgram error: ", stdout);
  writeString(stdout, showError(redex, constructors.nameNil), true);
  abandonEvaluation();
}
