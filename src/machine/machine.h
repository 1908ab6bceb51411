// The evaluator: lazy graph reduction of compiled code on the control stack.
// Primitives are called with the frame base of their redex (stack[base] the root,
// stack[base + i] the i-th argument counted from the last) and must overwrite the
// root with their result or call evalFail.
#pragma once

#include <cstdint>

#include "code/primitivelist.h"
#include "storage/storage.h"

struct MachineRegisters {
  Cell whnfHead;       // head of the last value brought to weak head normal form
  int whnfArgs = 0;    // its arguments, left on the stack with the first on top
  int whnfInt = 0;     // its value when it is an Int
  float whnfFloat = 0; // its value when it is a Float
  std::uint32_t numReductions = 0;
  int expressionCode = 0;  // code address of the expression at the prompt
  Cell failedRedex;        // the redex whose matching failed last
  int failCatcher = 0;     // number of active catch points (0: none)
  int matchCatcher = 0;    // the number of the innermost fat bar's catch point (0: none)
  // The primitives eval carries out itself when both arguments are already
  // small Ints or characters (StrictOp by primitive table index, NONE else).
  // Indexed by a name's number masked to the size, which every primitive's
  // index must fit.
  std::uint8_t strictOps[64] = {};
  // The routine of `strict`, which eval carries out itself.
  Primitive strictApply = nullptr;
};
static_assert(NUM_PRIMITIVES <= 64, "a primitive's index would share an entry of strictOps");

// The Int and Char primitives of two arguments that eval computes itself.
enum StrictOp : std::uint8_t {
  NONE, PLUS_INT, MINUS_INT, MUL_INT, DIV_INT, QUOT_INT, MOD_INT, REM_INT, EQ_INT, LE_INT, EQ_CHAR, LE_CHAR
};
void findStrictOps();  // at INSTALL, from the primitive table
extern MachineRegisters machine;

void machineControl(Control code);
namespace wendle {
// The interpreter's code generator (base/host.h).
int generateCode(Cell name, int arity, Cell body);
}  // namespace wendle

void eval(Cell n);
// eval, answered at once for a value that needs no unwinding: anything but a
// pair or a name of arity 0 that is no constructor, also behind one
// indirection (which is followed, and polled at, as eval does).
inline void whnf(Cell n) {
  if (isPair(n)) {
    if (fst(n) != INDIRECTION) {
      eval(n);
      return;
    }
    pollInterrupt();
    n = snd(n);
    if (isPair(n)) {
      eval(n);
      return;
    }
  }
  if (isSmallInt(n)) {
    machine.whnfInt = intOf(n);
  } else if (isName(n)) {
    const NameRecord& r = name(n);
    if (r.arity == 0 && r.defn != CONSTRUCTOR_DEFN) {
      eval(n);
      return;
    }
  }
  machine.whnfHead = n;
  machine.whnfArgs = 0;
}
void run(int address, int base);
void unwind(Cell n);
Cell evalCatching(Cell n);  // NIL on success, else the failing redex
// evalCatching for the left part of a fat bar: a match failure (_FAIL) reaches
// it whatever toggle f says, as a fall-through and not as a program error.
Cell evalMatching(Cell n);
[[noreturn]] void evalFail(int base);
Cell runExpression();
// The value of a constant (a NAME of arity 0). One not yet evaluated is run from
// its code without keeping the value in the name: the driver writes out a
// String or a Dialogue named alone at the prompt, and a value kept there would
// hold on to everything written.
Cell constantValue(Cell n);
// The evaluator's step on a string literal and on a lazily read file.
void expandString(Cell c);
void readFileRef(Cell c);

// The report of a program error (with toggle f evaluation stops at the first
// failure): a newline, "Program error: " and the failing redex; abandons the
// evaluation. The printing primitives define it: they show the redex.
[[noreturn]] void reportProgramError(Cell redex);
