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

// A printing call f d x rest, or f x rest. Text is built from its end, so every
// helper here keeps the text that follows (rest) a root while it allocates.
Cell call3(Cell f, int d, Cell x, Cell rest) {
  Roots roots;
  Cell& r = roots.hold(rest);
  Cell& arg = roots.hold(x);
  Cell call = ap(f, mkInt(d));
  call = ap(call, arg);
  return ap(call, r);
}
Cell call2(Cell f, Cell x, Cell rest) {
  Roots roots;
  Cell& r = roots.hold(rest);
  Cell call = ap(f, x);
  return ap(call, r);
}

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

// The printers work in the frame of their redex, whose slots are roots that
// take no room on the stack while a part is evaluated: the last one (the text
// that follows) holds the text built so far, and the others, once their
// values are taken, hold the parts still to be shown.

// The frame's list x : xs, with x in its third slot and xs in its second,
// shown as a list or, when x is a character, as a string.
Cell consList(const Printer& pr, int base) {
  Cell failed = pr.obtain(frameArg(base, 3));
  Cell& rest = frameArg(base, 1);
  Cell& xs = frameArg(base, 2);
  if (failed != NIL) return consChar('[', showFailure(failed, call2(pr.lprint(), xs, rest)));
  if (isCharValue()) {
    int c = charOf(machine.whnfHead);
    return consChar('"', consEscaped(c, '"', call2(pr.sprint(), xs, rest)));
  }
  return consChar('[', call3(pr.print(), PREC_NONE, frameArg(base, 3), call2(pr.lprint(), xs, rest)));
}

// The text of the frame's value at precedence d, followed by the frame's text.
Cell showValue(const Printer& pr, int d, int base) {
  Cell& t = frameArg(base, 1);
  if (shownBefore(pr, frameArg(base, 2))) return consChars("...", t);
  int sp = stack.sp;
  Cell failed = pr.obtain(frameArg(base, 2));
  if (failed != NIL) return showFailure(failed, t);
  // The head is a pair only for numbers and references, whose values are taken
  // before anything is allocated.
  Cell h = machine.whnfHead;
  const Kind kind = cellKind(h);
  const int whnfInt = machine.whnfInt;
  const float whnfFloat = machine.whnfFloat;
  int n = machine.whnfArgs;
  auto arg = [sp, n](int i) { return stackAt(sp + n + 1 - i); };  // 1 = first

  // How many arguments the form of the head shows itself, and the printer for the
  // arguments: a function or a partial constructor is shown, not evaluated.
  int used = 0;
  Cell argPrint = internals.nprint;
  int syntax = 0;
  switch (kind) {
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
  if (wrapAll) t = consChar(')', t);
  for (int i = n; i > used; i--) t = consChar(' ', call3(argPrint, PREC_ARG, arg(i), t));

  switch (kind) {
    case INTEGER:
      t = consInt(whnfInt, whnfInt < 0 && d >= PREC_ARG, t);
      break;
    case FLOAT_VALUE:
      t = consFloat(whnfFloat, d, t);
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
        frameArg(base, 3) = arg(1);
        frameArg(base, 2) = arg(2);
        stack.sp = sp;
        t = consList(pr, base);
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

// The rest of the frame's list after its first element.
Cell showListTail(const Printer& pr, int base) {
  Cell& r = frameArg(base, 1);
  int sp = stack.sp;
  Cell failed = pr.obtain(frameArg(base, 2));
  if (failed != NIL) return consChars("] ++ ", showFailure(failed, r));
  Cell h = machine.whnfHead;
  int n = machine.whnfArgs;
  Cell t;
  if (h == constructors.nameNil && n == 0) {
    t = consChar(']', r);
  } else if (h == constructors.nameCons && n == 2 && shownBefore(pr, frameArg(base, 2))) {
    t = consChars(", ...]", r);  // a cyclic list
  } else if (h == constructors.nameCons && n == 2) {
    t = consChars(", ", call3(pr.print(), PREC_NONE, stackAt(sp + 2), call2(pr.lprint(), stackAt(sp + 1), r)));
  } else if (!pr.evaluating) {
    t = consChars("] ++ ", showFailure(frameArg(base, 2), r));  // a tail not yet evaluated
  } else {
    internalError("Error in graph");
  }
  stack.sp = sp;
  return t;
}

// The rest of the frame's string after its first character, then the closing quote.
Cell showStringTail(const Printer& pr, int base) {
  Cell& r = frameArg(base, 1);
  int sp = stack.sp;
  Cell failed = pr.obtain(frameArg(base, 2));
  if (failed != NIL) return consChars("\" ++ ", showFailure(failed, r));
  Cell h = machine.whnfHead;
  int n = machine.whnfArgs;
  if (h == constructors.nameNil && n == 0) {
    stack.sp = sp;
    return consChar('"', r);
  }
  if (h != constructors.nameCons || n != 2) {
    if (pr.evaluating) internalError("Error in graph");
    stack.sp = sp;
    return consChars("\" ++ ", showFailure(frameArg(base, 2), r));  // a tail not yet evaluated
  }
  if (shownBefore(pr, frameArg(base, 2))) {
    stack.sp = sp;
    return consChars("...\"", r);  // a cyclic string
  }
  // The rest of the string takes the frame's slot. The character is evaluated
  // with nothing more on the stack; the printer that does not evaluate keeps it
  // there, to show it when it is not a character yet.
  Cell y = stackAt(sp + 2);
  frameArg(base, 2) = stackAt(sp + 1);
  stack.sp = sp;
  Roots roots;
  if (!pr.evaluating) roots.hold(y);
  failed = pr.obtain(y);
  Cell& ys = frameArg(base, 2);
  Cell t;
  if (failed == NIL && isCharValue()) {
    int c = charOf(machine.whnfHead);
    t = consEscaped(c, '"', call2(pr.sprint(), ys, r));
  } else if (failed == NIL && pr.evaluating) {
    internalError("Error in graph");
  } else {
    t = consChars("\" ++ [", showFailure(failed != NIL ? failed : y, call2(pr.lprint(), ys, r)));
  }
  stack.sp = sp;
  return t;
}

void printRoutine(int base, bool evaluating) {
  Printer pr{evaluating};
  if (evaluating)
    eval(frameArg(base, 3));
  else
    unwind(frameArg(base, 3));
  updateRoot(base, showValue(pr, machine.whnfInt, base));
}

}  // namespace

void primPrint(int base) { printRoutine(base, true); }
void primNprint(int base) { printRoutine(base, false); }
void primLprint(int base) { updateRoot(base, showListTail(Printer{true}, base)); }
void primNlprint(int base) { updateRoot(base, showListTail(Printer{false}, base)); }
void primSprint(int base) { updateRoot(base, showStringTail(Printer{true}, base)); }
void primNsprint(int base) { updateRoot(base, showStringTail(Printer{false}, base)); }

Cell showFailure(Cell failed, Cell rest) {
  // The failure stays a root until the text's first call holds it.
  Cell closing;
  Cell text;
  {
    Roots roots;
    Cell& shown = roots.hold(failed);
    closing = consChar('}', rest);
    text = call3(internals.nprint, PREC_NONE, shown, closing);
  }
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

// The writer's position is the only root of what is left to write: the caller
// hands the string over, so that what has been written is garbage. It is kept
// in the module's state, so that writing takes no room on the control stack.
namespace {

struct WriterPosition {
  explicit WriterPosition(Cell s) {
    if (prims.work.writers == 4) internalError("writeString");
    prims.work.writerPositions[prims.work.writers] = s;
    position = &prims.work.writerPositions[prims.work.writers++];
  }
  ~WriterPosition() {
    if (prims.work.writers > 0) prims.work.writers--;
  }
  WriterPosition(const WriterPosition&) = delete;
  WriterPosition& operator=(const WriterPosition&) = delete;
  Cell* position;
};

}  // namespace

Cell writeString(std::FILE* out, Cell s, bool showFailures) {
  bool console = out == stdout || out == stderr;
  WriterPosition writer(s);
  Cell& rest = *writer.position;
  const int depth = stack.sp;
  for (;;) {
    stack.sp = depth;
    Cell failed = evalCatching(rest);
    if (failed != NIL) {
      stack.sp = depth;
      if (!showFailures) return showError(failed, constructors.nameNil);
      rest = showFailure(failed, constructors.nameNil);
      continue;
    }
    if (machine.whnfHead == constructors.nameNil && machine.whnfArgs == 0) {
      if (!console) std::fflush(out);
      return Cell();
    }
    if (machine.whnfHead != constructors.nameCons || machine.whnfArgs != 2) internalError("runtime type error");
    Cell c = top();  // stays on the stack while it is evaluated
    rest = stackAt(stack.sp - 1);
    failed = evalCatching(c);
    if (failed != NIL) {
      stack.sp = depth;
      if (!showFailures) return showError(failed, rest);
      rest = showFailure(failed, rest);
      continue;
    }
    if (!isCharValue()) internalError("runtime type error");
    std::fputc(charOf(machine.whnfHead), out);
    if (console) std::fflush(out);
    // Nothing more can be written (a full disk, a closed pipe): the caller
    // looks at the stream's error state.
    if (std::ferror(out)) return Cell();
  }
}

void reportProgramError(Cell redex) {
  std::fputs("\nProgram error: ", stdout);
  writeString(stdout, showError(redex, constructors.nameNil), true);
  abandonEvaluation();
}
