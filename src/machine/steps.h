// The supercombinators' code as the evaluator runs it: one step for each
// address of the code store, decoded from the instruction there when the
// evaluator first reaches it, with its operands widened and some frequent
// sequences of instructions joined into one step. A step is forgotten when
// code is generated at its address again.
#pragma once

#include <cstdint>

// What a step does. Steps of one instruction are named after it; a joined
// step names its instructions in order. A step of several instructions
// stands at the address of the first: a jump to a later one of them finds
// that address's own step.
enum StepOp : std::uint8_t {
  S_UNDECODED,     // not yet decoded
  S_LOAD,          // a: slot
  S_PUSH,          // a: the Cell (iCELL, iCHAR, iINT of a small Int)
  S_INT,           // a: an Int that needs a pair
  S_FLOAT,         // a, b: the float's bits, low word first
  S_STRING,        // a: the text
  S_MKAP,          // a: applications
  S_UPDATE,        // a: slot
  S_UPDAP,         // a: slot
  S_EVAL,
  S_RETURN,
  S_INTGE,         // a: k, b: target
  S_INTEQ,         // a: n, b: target
  S_INTDV,         // a: c, b: target
  S_TEST,          // a: constructor, b: target
  S_GOTO,          // b: target
  S_SETSTK,        // a: slot
  S_ALLOC,         // a: placeholders
  S_SLIDE,         // a: entries
  S_ROOT,          // a: steps down the spine
  S_DICT,          // a: entry
  S_FAIL,
  S_ILLEGAL,
  S_PUSH_DICT,     // iCELL of a dictionary, iDICT: a the Cell, b the entry
  S_PUSH_MKAP,     // a: the Cell, b: applications
  S_LOAD_LOAD,     // a, b: slots
  S_LOAD_PUSH,     // a: slot, b: the Cell
  S_PUSH_LOAD,     // a: the Cell, b: slot
  S_LOAD_EVAL,     // a: slot
  S_EVAL_TEST,     // a: constructor, b: target
  S_UPDATE_RETURN, // a: slot
  S_UPDAP_RETURN,  // a: slot
};

struct alignas(8) Step {
  StepOp op;
  std::int16_t a;
  std::int16_t b;
};

// CODE_STORE_SIZE steps, made at INSTALL.
extern Step* steps;

// Decodes the instruction at address (and those it joins) into its step.
void decodeStep(int address);
// The steps of addresses from .. to - 1 are decoded afresh when next reached.
void forgetSteps(int from, int to);
// At INSTALL: the store made once, every step forgotten.
void installSteps();
