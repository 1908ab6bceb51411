// The supercombinators' code as the evaluator runs it: one step for each
// address of the code store, decoded from the instruction there when the
// evaluator first reaches it, with its operands widened and some frequent
// sequences of instructions joined into one step. The steps from an address
// on are forgotten when code is generated there again.
#pragma once

#include <cstdint>

// What a step does. Steps of one instruction are named after it; a joined
// step names its parts in order, and its operands are theirs in order. A
// step of several instructions stands at the address of the first: a jump to
// a later one of them finds that address's own step.
enum StepOp : std::uint8_t {
  S_UNDECODED,     // not yet decoded
  S_LOAD,          // slot
  S_PUSH,          // the Cell (of iCELL, iCHAR, or iINT of a small Int)
  S_INT,           // an Int that needs a pair
  S_FLOAT,         // the float's bits, low word first
  S_STRING,        // the text
  S_MKAP,          // applications
  S_UPDATE,        // slot
  S_UPDAP,         // slot
  S_EVAL,
  S_RETURN,
  S_INTGE,         // k, target
  S_INTEQ,         // n, target
  S_INTDV,         // c, target
  S_TEST,          // constructor, target
  S_GOTO,          // target
  S_SETSTK,        // slot
  S_ALLOC,         // placeholders
  S_SLIDE,         // entries
  S_ROOT,          // steps down the spine
  S_DICT,          // entry
  S_FAIL,
  S_ILLEGAL,
  S_PUSH_DICT,     // iCELL of a dictionary then iDICT: the Cell, the entry
  S_PUSH_DICT_MKAP,
  S_PUSH_MKAP,
  S_PUSH_LOAD,
  S_PUSH_UPDATE_RETURN,
  S_LOAD_LOAD,
  S_LOAD_LOAD_LOAD,
  S_LOAD_PUSH,
  S_LOAD_DICT,
  S_LOAD_DICT_MKAP,
  S_LOAD_EVAL,
  S_LOAD_EVAL_TEST,
  S_LOAD_UPDATE_RETURN,
  S_DICT_MKAP,
  S_EVAL_TEST,
  S_MKAP_EVAL,
  S_MKAP_EVAL_TEST,
  S_MKAP_UPDAP_RETURN,
  S_UPDATE_RETURN,  // of the root alone (slot 0), as are the joins ending in it
  S_UPDAP_RETURN,  // of the root alone, as is the join ending in it
  S_PUSH_DICT_MKAP2,  // the joined steps above of two applications
  S_PUSH_MKAP2,
  S_DICT_MKAP2,
  S_PUSH_PAIR_UPDATE_RETURN,  // S_PUSH_UPDATE_RETURN of a constant that is a pair
  S_MEMBER,        // S_PUSH_DICT of a dictionary that is no indirection: the member's entry
  S_MEMBER_MKAP,   // the member's entry, applications
  S_MEMBER_MKAP2,
};

struct Step {
  StepOp op;
  std::int16_t a;
  std::int16_t b;
  std::int16_t c;
};
static_assert(sizeof(Step) == 8);

// The code words a step covers when it goes on to the next address: the
// evaluator moves past them, the decoder checks each step it makes against them.
constexpr int wordsOf(StepOp op) {
  switch (op) {
    case S_EVAL:
      return 1;
    case S_LOAD:
    case S_PUSH:
    case S_INT:
    case S_STRING:
    case S_MKAP:
    case S_UPDATE:
    case S_UPDAP:
    case S_SETSTK:
    case S_ALLOC:
    case S_SLIDE:
    case S_ROOT:
    case S_DICT:
      return 2;
    case S_FLOAT:
    case S_INTGE:
    case S_INTEQ:
    case S_INTDV:
    case S_TEST:
    case S_MKAP_EVAL:
    case S_LOAD_EVAL:
      return 3;
    case S_PUSH_DICT:
    case S_MEMBER:
    case S_PUSH_MKAP:
    case S_PUSH_MKAP2:
    case S_PUSH_LOAD:
    case S_LOAD_LOAD:
    case S_LOAD_PUSH:
    case S_LOAD_DICT:
    case S_DICT_MKAP:
    case S_DICT_MKAP2:
    case S_EVAL_TEST:
      return 4;
    case S_PUSH_DICT_MKAP:
    case S_PUSH_DICT_MKAP2:
    case S_MEMBER_MKAP:
    case S_MEMBER_MKAP2:
    case S_LOAD_LOAD_LOAD:
    case S_LOAD_DICT_MKAP:
    case S_LOAD_EVAL_TEST:
    case S_MKAP_EVAL_TEST:
      return 6;
    default:  // a step that never goes on, or not yet decoded
      return 0;
  }
}

// CODE_STORE_SIZE steps, made at INSTALL.
extern Step* steps;

// Decodes the instruction at address (and those it joins) into its step.
void decodeStep(int address);
// The steps of address and every address after it are decoded afresh when
// next reached.
void forgetStepsFrom(int address);
// At INSTALL: the store made once, every step forgotten.
void installSteps();
