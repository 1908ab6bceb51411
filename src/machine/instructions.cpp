// Instruction word counts and the code store.
#include "machine/instructions.h"

std::int16_t* codeStore = nullptr;

int instrWords(int op) {
  switch (op) {
    case iEVAL:
    case iRETURN:
    case iFAIL:
    case iEND:
      return 1;
    case iFLOAT:
    case iINTGE:
    case iINTEQ:
    case iINTDV:
    case iTEST:
      return 3;
    default:
      return 2;
  }
}
