// The evaluator: lazy graph reduction of compiled code on the control stack.
#pragma once

#include <cstdint>

#include "storage/storage.h"

struct MachineRegisters {
  Cell whnfHead;
  int whnfArgs = 0;
  int whnfInt = 0;
  float whnfFloat = 0;
  std::uint32_t numReductions = 0;
  int expressionCode = 0;
  Cell failedRedex;
};
extern MachineRegisters machine;

void eval(Cell n);
void run(int address, int base);
void unwind(Cell n);
Cell evalCatching(Cell n);  // NIL on success, else the failing redex
[[noreturn]] void evalFail(int base);
Cell runExpression();
void expandString(Cell c);
