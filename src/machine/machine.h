// The evaluator: lazy graph reduction of compiled code on the control stack.
// Primitives are called with the frame base of their redex (stack[base] the root,
// stack[base + i] the i-th argument counted from the last) and must overwrite the
// root with their result or call evalFail.
#pragma once

#include <cstdint>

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
};
extern MachineRegisters machine;

void machineControl(Control code);
namespace wendle {
// The interpreter's code generator (base/host.h).
int generateCode(Cell name, int arity, Cell body);
}  // namespace wendle

void eval(Cell n);
void run(int address, int base);
void unwind(Cell n);
Cell evalCatching(Cell n);  // NIL on success, else the failing redex
[[noreturn]] void evalFail(int base);
Cell runExpression();
void expandString(Cell c);

// Reports a program error for the failing redex and abandons the evaluation.
// Temporary: the machine defines it until the printing primitives take it over.
[[noreturn]] void reportProgramError(Cell redex);
