// The instruction set of the abstract machine, shared by the interpreter and the
// compiler to C: opcodes, their encoding in the program code store, and the
// emission rules (stack depth, merging, labels) that both code generators use.
#pragma once

#include <cstdint>

#include "storage/storage.h"

// An instruction is its opcode word followed by its operand words. Stack effects
// (the exact semantics are the evaluator's):
enum Instr : std::int16_t {
  iLOAD = 0,   // n       push frame slot n
  iCELL,       // c       push the constant Cell c
  iCHAR,       // k       push the character with code k
  iINT,        // n       push the integer n
  iFLOAT,      // lo hi   push a new float cell
  iSTRING,     // t       push a new ap(STRING_LIT, t)
  iMKAP,       // n       n applications from the top n+1 entries: one entry
  iUPDATE,     // n       slot n becomes an indirection to the top; pop
  iUPDAP,      // n       slot n becomes ap(top, next); pop two
  iEVAL,       //         pop and evaluate; the value's arguments are pushed
  iRETURN,     //         return from the supercombinator
  iINTGE,      // k L     n+k test: jump to L, or push n-k
  iINTEQ,      // n L     integer literal test: jump to L unless equal
  iINTDV,      // c L     c*n test: jump to L, or push n/c
  iTEST,       // c L     constructor test: jump to L unless the head is c
  iGOTO,       // L       jump
  iSETSTK,     // n       the stack top becomes slot n
  iALLOC,      // n       push n fresh placeholder cells
  iSLIDE,      // n       remove the n entries under the top
  iROOT,       // n       push the node n steps down the redex's spine
  iDICT,       // n       the dictionary on top becomes its entry n
  iFAIL,       //         match failure (wendc: move the top onto the run-time stack)
  iLABEL,      // L       label L (compiler to C only)
  iSETDEPTH,   // n       the stack depth here is n (compiler to C only)
  iEND,        //         end of a supercombinator (compiler to C only)
};

// Words taken by an instruction: opcode plus operands.
int instrWords(int op);

// The code store: CODE_STORE_SIZE words, allocated by each program's INSTALL.
extern std::int16_t* codeStore;

// Generates the code of one supercombinator (name NIL: the expression at the
// prompt) and returns its address: the program's code generator (base/host.h).
int generateCode(Cell name, int arity, Cell body);

// ---------------------------------------------------------------------------
// Code generation state for the supercombinator being compiled.

// 100 labels per supercombinator: jump operands hold label numbers until the
// code is complete. Label 0 is pattern-match failure.
inline constexpr int NUM_LABELS = 100;
inline constexpr int FAIL_LABEL = 0;

struct CodeGenState {
  Cell currentName;           // NIL for the expression at the prompt
  int currentArity = 0;
  int depth = 0;              // stack entries above the frame base (root = slot 0)
  int codeStart = 0;
  int lastInstr = -1;         // address of the last opcode emitted, -1: none yet
  int lastLabelAt = -1;       // address where the latest label was defined
  int nextLabel = 1;
  int failAddress = 0;        // the interpreter's shared iFAIL
  std::int16_t labels[NUM_LABELS] = {};
  std::int16_t slots[NUM_OFFSETS] = {};  // stack position of each numbered slot
};
extern CodeGenState codeGen;

// Starts a supercombinator: the generation state is cleared, parameters
// 1..arity occupy their own slots and the depth is the arity.
void startCode(Cell name, int arity);

// Emission. Pushing instructions add 1 to the depth (iALLOC n adds n), iEVAL
// subtracts 1; the merging emitters below adjust it themselves.
void emit(Instr op);
void emit(Instr op, int operand);
void emit(Instr op, int first, int second);
// An instruction whose last operand is a label (iINTGE .. iTEST, iGOTO); a
// negative label is the internal error "bad Label".
void emitJump(Instr op, int operand, int label);
void emitGoto(int label);

// The opcode address of the previous instruction of this supercombinator, or -1
// when there is none or a label was defined after it (nothing merges across a label).
int previousInstr();
// Notes that a label is defined at the current address.
void noteLabelHere();

void emitMkap(int n);    // merges into a previous iMKAP
void emitSlide(int n);   // merges into a previous iSLIDE
void emitUpdate(int n);  // a previous iMKAP becomes (or ends in) iUPDAP n
void emitDict(int n);    // nothing for entry 0 (the dictionary itself)

// A new label number; the 100th in one supercombinator is the ERROR
// "Compiled code too complex".
int newLabel();

// The stack position of a numbered slot (an OFFSET), and binding one; a slot
// past the offset range is the ERROR "Compiled code too complex".
int slotOf(Cell offset);
void setSlot(int n, int position);

// The test of a case alternative's discriminator d (a number, n+k, c*n or a
// constructor), jumping to next when the value does not match.
void emitCaseTest(Cell d, int next);
