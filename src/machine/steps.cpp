// Decoding the code store into the evaluator's steps, and forgetting them.
#include "machine/steps.h"

#include <cstdlib>
#include <cstring>

#include "code/instructions.h"

Step* steps = nullptr;

namespace {

int decodedEnd = 0;  // no step at or past this address has been decoded

// The Cell a constant instruction pushes, or false when it makes a pair
// (an Int outside the small ones) or pushes nothing constant.
bool constantPushed(const std::int16_t* w, int nextOp, Cell& c) {
  switch (w[0] & 31) {
    case iCELL:
      if (nextOp == iDICT) return false;
      c = Cell(w[1]);
      return true;
    case iCHAR:
      c = mkChar(w[1]);
      return true;
    case iINT: {
      auto v = static_cast<std::int16_t>(static_cast<std::int16_t>(w[1]) + SMALL_INT_ZERO);
      if (v < SMALL_INT_BASE) return false;
      c = Cell(v);
      return true;
    }
    default:
      return false;
  }
}

Step step(StepOp op, int a = 0, int b = 0) {
  Step s;
  s.op = op;
  s.a = static_cast<std::int16_t>(a);
  s.b = static_cast<std::int16_t>(b);
  return s;
}

// The step of the instruction at w, joined with the one after it where a
// join is defined. Only instructions that go on to the next address are
// joined with it.
Step decode(int address) {
  const std::int16_t* w = codeStore + address;
  const int words = instrWords(w[0] & 31);
  // The next instruction's three words, where the store has them.
  const std::int16_t* next = w + words;
  const int nextOp = address + words + 3 <= CODE_STORE_SIZE ? next[0] & 31 : -1;
  Cell c;
  Cell d;
  if (constantPushed(w, nextOp, c)) {
    if (nextOp == iMKAP) return step(S_PUSH_MKAP, c.raw, next[1]);
    if (nextOp == iLOAD) return step(S_PUSH_LOAD, c.raw, next[1]);
    return step(S_PUSH, c.raw);
  }
  switch (w[0] & 31) {
    case iLOAD:
      if (nextOp == iLOAD) return step(S_LOAD_LOAD, w[1], next[1]);
      if (nextOp == iEVAL) return step(S_LOAD_EVAL, w[1]);
      if (nextOp >= 0 && constantPushed(next, -1, d)) return step(S_LOAD_PUSH, w[1], d.raw);
      return step(S_LOAD, w[1]);
    case iCELL:  // followed by iDICT
      return step(S_PUSH_DICT, w[1], w[3]);
    case iINT:
      return step(S_INT, w[1]);
    case iFLOAT:
      return step(S_FLOAT, w[1], w[2]);
    case iSTRING:
      return step(S_STRING, w[1]);
    case iMKAP:
      return step(S_MKAP, w[1]);
    case iUPDATE:
      return step(nextOp == iRETURN ? S_UPDATE_RETURN : S_UPDATE, w[1]);
    case iUPDAP:
      return step(nextOp == iRETURN ? S_UPDAP_RETURN : S_UPDAP, w[1]);
    case iEVAL:
      if (nextOp == iTEST) return step(S_EVAL_TEST, next[1], next[2]);
      return step(S_EVAL);
    case iRETURN:
      return step(S_RETURN);
    case iINTGE:
      return step(S_INTGE, w[1], w[2]);
    case iINTEQ:
      return step(S_INTEQ, w[1], w[2]);
    case iINTDV:
      return step(S_INTDV, w[1], w[2]);
    case iTEST:
      return step(S_TEST, w[1], w[2]);
    case iGOTO:
      return step(S_GOTO, 0, w[1]);
    case iSETSTK:
      return step(S_SETSTK, w[1]);
    case iALLOC:
      return step(S_ALLOC, w[1]);
    case iSLIDE:
      return step(S_SLIDE, w[1]);
    case iROOT:
      return step(S_ROOT, w[1]);
    case iDICT:
      return step(S_DICT, w[1]);
    case iFAIL:
      return step(S_FAIL);
    default:
      return step(S_ILLEGAL);
  }
}

}  // namespace

void decodeStep(int address) {
  steps[address] = decode(address);
  if (address >= decodedEnd) decodedEnd = address + 1;
}

void forgetSteps(int from, int to) {
  if (to > decodedEnd) to = decodedEnd;
  if (from < to) std::memset(static_cast<void*>(steps + from), 0, sizeof(Step) * static_cast<std::size_t>(to - from));
}

void installSteps() {
  if (!steps) {
    // Zeroed pages: only the addresses reached are ever touched.
    steps = static_cast<Step*>(std::calloc(CODE_STORE_SIZE, sizeof(Step)));
    if (!steps) fatalError("Cannot allocate program memory");
  }
  forgetSteps(0, decodedEnd);
  decodedEnd = 0;
}
