// The instruction set of the abstract machine, shared by the interpreter and the
// compiler to C, and the program code store.
#pragma once

#include <cstdint>

#include "storage/storage.h"

enum Instr : std::int16_t {
  iLOAD = 0, iCELL, iCHAR, iINT, iFLOAT, iSTRING, iMKAP, iUPDATE, iUPDAP, iEVAL,
  iRETURN, iINTGE, iINTEQ, iINTDV, iTEST, iGOTO, iSETSTK, iALLOC, iSLIDE, iROOT,
  iDICT, iFAIL, iLABEL, iSETDEPTH, iEND,
};

// Words taken by an instruction: opcode plus operands.
int instrWords(int op);

// The code store: CODE_STORE_SIZE words, allocated by the machine's INSTALL.
extern std::int16_t* codeStore;

// Generates the code of one supercombinator (name NIL: the expression at the
// prompt) and returns its address. Defined by each program.
int generateCode(Cell name, int arity, Cell body);
