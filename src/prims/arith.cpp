// Control primitives (fat bar, failure, selection, conditional, strictness), Int,
// Char and Float arithmetic, conversions, and the generic structural comparison.
#include <cmath>
#include <cstdint>

#include "code/intarith.h"
#include "prims/internal.h"

namespace {

Cell truthValue(bool b) { return b ? constructors.nameTrue : constructors.nameFalse; }

// Int arguments, first x then y. The arithmetic is 16-bit two's complement on
// purpose: results wrap around exactly as the machine word does.
std::int16_t intArg(int base, int i) {
  whnf(frameArg(base, i));
  return static_cast<std::int16_t>(machine.whnfInt);
}

float floatArg(int base, int i) {
  whnf(frameArg(base, i));
  return machine.whnfFloat;
}

Cell charArg(int base, int i) {
  whnf(frameArg(base, i));
  return machine.whnfHead;
}

// The operands of a division, x then y; division by zero fails.
struct Division {
  std::int16_t x, y;
};
Division divide(int base) {
  std::int16_t x = intArg(base, 2);
  std::int16_t y = intArg(base, 1);
  if (y == 0) evalFail(base);
  return {x, y};
}

void floatResult(int base, double v) { updateRoot(base, mkFloat(v)); }

using FloatFn = double (*)(double);
void floatUnary(int base, FloatFn f) { floatResult(base, f(floatArg(base, 1))); }

}  // namespace

// --- Control -----------------------------------------------------------------------

void primFatbar(int base) {
  Cell x = frameArg(base, 2);
  int sp = stack.sp;
  Cell failed = evalMatching(x);
  stack.sp = sp;
  if (failed == NIL) {
    updateRoot(base, x);
  } else if (failed == internals.fail) {
    updateRoot(base, frameArg(base, 1));
  } else {
    // The report then names the Cell that failed first, not the fat bar.
    updateRoot(base, failed);
    evalFail(base);
  }
}

// primFail, primUndefMem, primGCBhole and primError: the redex itself is the report.
void primFail(int base) { evalFail(base); }

void primSel(int base) {
  Cell c = frameArg(base, 3);
  int n = intArg(base, 1);
  whnf(frameArg(base, 2));
  int arity = cellKind(c) == TUPLE ? tupleOf(c) : name(c).arity;
  if (machine.whnfHead != c || machine.whnfArgs != arity || n < 1 || n > arity) evalFail(base);
  updateRoot(base, stackAt(stack.sp - (n - 1)));
}

void primIf(int base) {
  whnf(frameArg(base, 3));
  updateRoot(base, machine.whnfHead == constructors.nameTrue ? frameArg(base, 2) : frameArg(base, 1));
}

void primStrict(int base) {
  whnf(frameArg(base, 1));
  updateRootAp(base, frameArg(base, 2), frameArg(base, 1));
}

// --- Int ---------------------------------------------------------------------------

void primPlusInt(int base) {
  std::int16_t x = intArg(base, 2);
  updateRoot(base, mkInt(wrapInt(x + intArg(base, 1))));
}
void primMinusInt(int base) {
  std::int16_t x = intArg(base, 2);
  updateRoot(base, mkInt(wrapInt(x - intArg(base, 1))));
}
void primMulInt(int base) {
  std::int16_t x = intArg(base, 2);
  updateRoot(base, mkInt(wrapInt(x * intArg(base, 1))));
}
void primNegInt(int base) { updateRoot(base, mkInt(wrapInt(-intArg(base, 1)))); }

void primDivInt(int base) {
  Division d = divide(base);
  updateRoot(base, mkInt(divInt(d.x, d.y)));
}
void primQuotInt(int base) {
  Division d = divide(base);
  updateRoot(base, mkInt(quotInt(d.x, d.y)));
}
void primModInt(int base) {
  Division d = divide(base);
  updateRoot(base, mkInt(modInt(d.x, d.y)));
}
void primRemInt(int base) {
  Division d = divide(base);
  updateRoot(base, mkInt(remInt(d.x, d.y)));
}

void primEqInt(int base) {
  std::int16_t x = intArg(base, 2);
  updateRoot(base, truthValue(x == intArg(base, 1)));
}
void primLeInt(int base) {
  std::int16_t x = intArg(base, 2);
  updateRoot(base, truthValue(x <= intArg(base, 1)));
}

// --- Char --------------------------------------------------------------------------

void primCharToInt(int base) { updateRoot(base, mkInt(charOf(charArg(base, 1)))); }

void primIntToChar(int base) {
  std::int16_t n = intArg(base, 1);
  if (n < 0 || n > 255) evalFail(base);
  updateRoot(base, mkChar(n));
}

// Character Cells are ordered by their codes.
void primEqChar(int base) {
  Cell x = charArg(base, 2);
  updateRoot(base, truthValue(x.raw == charArg(base, 1).raw));
}
void primLeChar(int base) {
  Cell x = charArg(base, 2);
  updateRoot(base, truthValue(x.raw <= charArg(base, 1).raw));
}

// --- Float: single precision, every result rounded by mkFloat ------------------------

void primPlusFloat(int base) {
  float x = floatArg(base, 2);
  floatResult(base, x + floatArg(base, 1));
}
void primMinusFloat(int base) {
  float x = floatArg(base, 2);
  floatResult(base, x - floatArg(base, 1));
}
void primMulFloat(int base) {
  float x = floatArg(base, 2);
  floatResult(base, x * floatArg(base, 1));
}
void primDivFloat(int base) {
  float x = floatArg(base, 2);
  float y = floatArg(base, 1);
  if (y == 0) evalFail(base);
  floatResult(base, x / y);
}
void primNegFloat(int base) { floatResult(base, -floatArg(base, 1)); }

void primSinFloat(int base) { floatUnary(base, [](double x) { return std::sin(x); }); }
void primCosFloat(int base) { floatUnary(base, [](double x) { return std::cos(x); }); }
void primTanFloat(int base) { floatUnary(base, [](double x) { return std::tan(x); }); }
void primAsinFloat(int base) { floatUnary(base, [](double x) { return std::asin(x); }); }
void primAcosFloat(int base) { floatUnary(base, [](double x) { return std::acos(x); }); }
void primAtanFloat(int base) { floatUnary(base, [](double x) { return std::atan(x); }); }
void primExpFloat(int base) { floatUnary(base, [](double x) { return std::exp(x); }); }

void primAtan2Float(int base) {
  float x = floatArg(base, 2);
  floatResult(base, std::atan2(x, floatArg(base, 1)));
}

void primLogFloat(int base) {
  float x = floatArg(base, 1);
  if (!(x > 0)) evalFail(base);
  floatResult(base, std::log(x));
}
void primLog10Float(int base) {
  float x = floatArg(base, 1);
  if (!(x > 0)) evalFail(base);
  floatResult(base, std::log10(x));
}
void primSqrtFloat(int base) {
  float x = floatArg(base, 1);
  if (x < 0) evalFail(base);
  floatResult(base, std::sqrt(x));
}

void primIntToFloat(int base) { floatResult(base, intArg(base, 1)); }

// Truncation toward zero keeping the low 16 bits, so values outside the Int range
// wrap. The remainder modulo 2^16 is taken on the float itself, which gives the
// same bits as a 32-bit conversion wherever that is defined and stays defined for
// every other finite value; NaN gives 0.
void primFloatToInt(int base) {
  double t = std::trunc(floatArg(base, 1));
  double low = std::isfinite(t) ? std::fmod(t, 65536.0) : 0.0;
  updateRoot(base, mkInt(wrapInt(static_cast<int>(low))));
}

void primEqFloat(int base) {
  float x = floatArg(base, 2);
  float y = floatArg(base, 1);
  updateRoot(base, truthValue(!(x < y || x > y)));
}
void primLeFloat(int base) {
  float x = floatArg(base, 2);
  float y = floatArg(base, 1);
  updateRoot(base, truthValue(!(x > y)));
}

// --- Generic comparison -------------------------------------------------------------

namespace {

constexpr int LESS = 1, EQUAL = 2, GREATER = 3;

bool isConstructorHead(Cell h) {
  switch (cellKind(h)) {
    case UNIT:
    case TUPLE:
      return true;
    case NAME:
      return name(h).defn == CONSTRUCTOR_DEFN;
    default:
      return false;
  }
}

// Values that cannot be compared: the report shows _compare applied to the
// first pair of the frame's list, read after the allocation.
[[noreturn]] void incomparable(int base) {
  Cell call = ap(internals.compare, fst(fst(frameArg(base, 1))));
  updateRootAp(base, call, snd(fst(frameArg(base, 1))));
  evalFail(base);
}

}  // namespace

// The argument is a list of pairs (p, q) still to compare, in order. One call
// settles or expands the first pair; the redex then becomes _compare applied to
// what is left, so long comparisons run as tail calls of the evaluator.
void primCompare(int base) {
  Cell pairs = frameArg(base, 1);
  if (pairs == NIL) {
    updateRoot(base, mkInt(EQUAL));
    return;
  }
  // The parts are read from the frame's list, which keeps them.
  Cell p = fst(fst(pairs));
  Cell q = snd(fst(pairs));
  Cell rest = snd(pairs);
  int order = EQUAL;
  int pBase = stack.sp;
  eval(p);
  Cell ph = machine.whnfHead;
  int pArgs = machine.whnfArgs;
  switch (cellKind(ph)) {
    case INTEGER: {
      int x = machine.whnfInt;
      eval(q);
      if (cellKind(machine.whnfHead) != INTEGER || machine.whnfArgs != 0) incomparable(base);
      order = x < machine.whnfInt ? LESS : x == machine.whnfInt ? EQUAL : GREATER;
      break;
    }
    case FLOAT_VALUE: {
      float x = machine.whnfFloat;
      eval(q);
      if (cellKind(machine.whnfHead) != FLOAT_VALUE || machine.whnfArgs != 0) incomparable(base);
      float y = machine.whnfFloat;
      order = x > y ? GREATER : x >= y ? EQUAL : LESS;
      break;
    }
    case CHAR_VALUE: {
      eval(q);
      if (cellKind(machine.whnfHead) != CHAR_VALUE || machine.whnfArgs != 0) incomparable(base);
      order = ph.raw < machine.whnfHead.raw ? LESS : ph == machine.whnfHead ? EQUAL : GREATER;
      break;
    }
    default: {
      int qBase = stack.sp;
      eval(q);
      Cell qh = machine.whnfHead;
      int qArgs = machine.whnfArgs;
      if (ph == qh && pArgs == qArgs && isConstructorHead(ph)) {
        // Corresponding fields go in front of the rest, first field first. The
        // arguments lie on the stack with the first one on top of each group.
        Roots roots;
        Cell& pairsLeft = roots.hold(rest);
        for (int i = pArgs; i >= 1; i--)
          pairsLeft = cons(pair(stackAt(pBase + pArgs + 1 - i), stackAt(qBase + qArgs + 1 - i)), pairsLeft);
        rest = pairsLeft;
      } else if (ph != qh && cellKind(ph) == NAME && cellKind(qh) == NAME && isConstructorHead(ph) &&
                 isConstructorHead(qh) && name(ph).number != name(qh).number) {
        order = name(ph).number < name(qh).number ? LESS : GREATER;
      } else {
        incomparable(base);
      }
    }
  }
  if (order == EQUAL)
    updateRootAp(base, internals.compare, rest);
  else
    updateRoot(base, mkInt(order));
}

namespace {

// The code of comparing x with y by _compare: 1 less, 2 equal, 3 greater.
int genericOrder(int base) {
  Cell list = cons(pair(frameArg(base, 2), frameArg(base, 1)), NIL);
  eval(ap(internals.compare, list));
  return machine.whnfInt;
}

}  // namespace

void primGenericEq(int base) { updateRoot(base, truthValue(genericOrder(base) == EQUAL)); }
void primGenericNe(int base) { updateRoot(base, truthValue(genericOrder(base) != EQUAL)); }
void primGenericLt(int base) { updateRoot(base, truthValue(genericOrder(base) == LESS)); }
void primGenericLe(int base) { updateRoot(base, truthValue(genericOrder(base) != GREATER)); }
void primGenericGe(int base) { updateRoot(base, truthValue(genericOrder(base) != LESS)); }
void primGenericGt(int base) { updateRoot(base, truthValue(genericOrder(base) == GREATER)); }
