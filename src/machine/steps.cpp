// Decoding the code store into the evaluator's steps, and forgetting them.
#include "machine/steps.h"

#include <cstdlib>
#include <cstring>

#include "code/instructions.h"

Step* steps = nullptr;

namespace {

int decodedEnd = 0;  // no step at or past this address has been decoded

struct Decoded {
  Step step;
  int words = 0;          // code words it covers
  bool goesOn = false;    // it ends by going on to the next address
};

Decoded make(int words, bool goesOn, StepOp op, int a = 0, int b = 0, int c = 0) {
  Decoded d;
  d.step.op = op;
  d.step.a = static_cast<std::int16_t>(a);
  d.step.b = static_cast<std::int16_t>(b);
  d.step.c = static_cast<std::int16_t>(c);
  d.words = words;
  d.goesOn = goesOn;
  return d;
}

// The step of the one instruction at address (iCELL with the iDICT after it
// counts as one).
Decoded single(int address) {
  const std::int16_t* w = codeStore + address;
  const int op = w[0] & 31;
  const int words = instrWords(op);
  switch (op) {
    case iLOAD:
      return make(words, true, S_LOAD, w[1]);
    case iCELL:
      if (address + 4 <= CODE_STORE_SIZE && (w[2] & 31) == iDICT) {
        // A dictionary that is no indirection keeps its place in the table.
        const Cell d(w[1]);
        if (isPair(d) && fst(d) == DICT_REF) return make(4, true, S_MEMBER, snd(d).raw + w[3]);
        return make(4, true, S_PUSH_DICT, w[1], w[3]);
      }
      return make(words, true, S_PUSH, w[1]);
    case iCHAR:
      return make(words, true, S_PUSH, mkChar(w[1]).raw);
    case iINT: {
      auto v = static_cast<std::int16_t>(static_cast<std::int16_t>(w[1]) + SMALL_INT_ZERO);
      if (v >= SMALL_INT_BASE) return make(words, true, S_PUSH, v);
      return make(words, true, S_INT, w[1]);
    }
    case iFLOAT:
      return make(words, true, S_FLOAT, w[1], w[2]);
    case iSTRING:
      return make(words, true, S_STRING, w[1]);
    case iMKAP:
      return make(words, true, S_MKAP, w[1]);
    case iUPDATE:
      return make(words, true, S_UPDATE, w[1]);
    case iUPDAP:
      return make(words, true, S_UPDAP, w[1]);
    case iEVAL:
      return make(words, true, S_EVAL);
    case iRETURN:
      return make(words, false, S_RETURN);
    case iINTGE:
      return make(words, false, S_INTGE, w[1], w[2]);
    case iINTEQ:
      return make(words, false, S_INTEQ, w[1], w[2]);
    case iINTDV:
      return make(words, false, S_INTDV, w[1], w[2]);
    case iTEST:
      return make(words, false, S_TEST, w[1], w[2]);
    case iGOTO:
      return make(words, false, S_GOTO, w[1]);
    case iSETSTK:
      return make(words, true, S_SETSTK, w[1]);
    case iALLOC:
      return make(words, true, S_ALLOC, w[1]);
    case iSLIDE:
      return make(words, true, S_SLIDE, w[1]);
    case iROOT:
      return make(words, true, S_ROOT, w[1]);
    case iDICT:
      return make(words, true, S_DICT, w[1]);
    case iFAIL:
      return make(words, false, S_FAIL);
    default:
      return make(words, false, S_ILLEGAL);
  }
}

// The joins: a first step, the step after it, and the step they make.
struct Join {
  StepOp first, second, joined;
};
constexpr Join joins[] = {
    {S_PUSH_DICT, S_MKAP, S_PUSH_DICT_MKAP},
    {S_MEMBER, S_MKAP, S_MEMBER_MKAP},
    {S_PUSH, S_MKAP, S_PUSH_MKAP},
    {S_PUSH, S_LOAD, S_PUSH_LOAD},
    {S_PUSH, S_UPDATE_RETURN, S_PUSH_UPDATE_RETURN},
    {S_LOAD, S_LOAD_LOAD, S_LOAD_LOAD_LOAD},
    {S_LOAD, S_LOAD, S_LOAD_LOAD},
    {S_LOAD, S_PUSH, S_LOAD_PUSH},
    {S_LOAD, S_DICT_MKAP, S_LOAD_DICT_MKAP},
    {S_LOAD, S_DICT, S_LOAD_DICT},
    {S_LOAD, S_EVAL_TEST, S_LOAD_EVAL_TEST},
    {S_LOAD, S_EVAL, S_LOAD_EVAL},
    {S_LOAD, S_UPDATE_RETURN, S_LOAD_UPDATE_RETURN},
    {S_DICT, S_MKAP, S_DICT_MKAP},
    {S_EVAL, S_TEST, S_EVAL_TEST},
    {S_MKAP, S_EVAL_TEST, S_MKAP_EVAL_TEST},
    {S_MKAP, S_EVAL, S_MKAP_EVAL},
    {S_MKAP, S_UPDAP_RETURN, S_MKAP_UPDAP_RETURN},
    {S_UPDATE, S_RETURN, S_UPDATE_RETURN},
    {S_UPDAP, S_RETURN, S_UPDAP_RETURN},
};

// The operands a step carries, in order.
int operandCount(const Step& s) {
  if (s.op == S_EVAL || s.op == S_RETURN) return 0;
  if (s.op == S_PUSH_DICT || s.op == S_TEST) return 2;
  return 1;
}

// first followed by second as one step, where a join makes them one.
bool join(Decoded& first, const Decoded& second) {
  for (const Join& j : joins) {
    if (j.first != first.step.op || j.second != second.step.op) continue;
    // An update and the return are one step only for the root: the evaluator
    // goes on from the value that step gave it.
    if ((j.joined == S_UPDATE_RETURN || j.joined == S_UPDAP_RETURN) && first.step.a != 0) continue;
    std::int16_t operands[3] = {first.step.a, first.step.b, 0};
    const std::int16_t theirs[3] = {second.step.a, second.step.b, second.step.c};
    int n = operandCount(first.step);
    for (int i = 0; n < 3; i++, n++) operands[n] = theirs[i];
    first.step = Step{j.joined, operands[0], operands[1], operands[2]};
    first.words += second.words;
    first.goesOn = second.goesOn;
    return true;
  }
  return false;
}

// The step at address, joined with the steps after it (at most depth more).
Decoded decode(int address, int depth) {
  Decoded d = single(address);
  const int next = address + d.words;
  if (depth == 0 || !d.goesOn || next + 3 > CODE_STORE_SIZE) return d;
  if (!join(d, decode(next, depth - 1))) join(d, single(next));
  return d;
}

}  // namespace

void decodeStep(int address) {
  Decoded d = decode(address, 2);
  // The most frequent steps with applications build two: those have steps
  // that know it (other counts, and these steps elsewhere, gain nothing).
  Step& st = d.step;
  if (st.op == S_PUSH_DICT_MKAP && st.c == 2) st.op = S_PUSH_DICT_MKAP2;
  if (st.op == S_PUSH_MKAP && st.b == 2) st.op = S_PUSH_MKAP2;
  if (st.op == S_MEMBER_MKAP && st.b == 2) st.op = S_MEMBER_MKAP2;
  if (st.op == S_DICT_MKAP && st.b == 2) st.op = S_DICT_MKAP2;
  // Only a pair can lead back to the cell updated: other constants skip the test.
  if (st.op == S_PUSH_UPDATE_RETURN && isPair(Cell(st.a))) st.op = S_PUSH_PAIR_UPDATE_RETURN;
  const int words = wordsOf(d.step.op);
  if (words != 0 && words != d.words) internalError("decodeStep");
  steps[address] = d.step;
  if (address >= decodedEnd) decodedEnd = address + 1;
}

void forgetStepsFrom(int address) {
  if (address >= decodedEnd) return;
  std::memset(static_cast<void*>(steps + address), 0, sizeof(Step) * static_cast<std::size_t>(decodedEnd - address));
  decodedEnd = address;
}

void installSteps() {
  if (!steps) {
    // Zeroed pages: only the addresses reached are ever touched.
    steps = static_cast<Step*>(std::calloc(CODE_STORE_SIZE, sizeof(Step)));
    if (!steps) fatalError("Cannot allocate program memory");
  }
  forgetStepsFrom(0);
}
