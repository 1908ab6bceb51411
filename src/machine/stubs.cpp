// Temporary definitions until the machine exists.
#include "machine/instructions.h"
#include "machine/machine.h"

// Holds the evaluator's registers behind entry points that do no work; evalFail throws because it
// is declared never to return.
MachineRegisters machine;
void machineControl(Control) {}
int generateCode(Cell, int, Cell) { return 0; }
void eval(Cell) {}
void run(int, int) {}
void unwind(Cell) {}
Cell evalCatching(Cell) { return Cell(); }
void evalFail(int) { throw CommandAbort{}; }
Cell runExpression() { return Cell(); }
void expandString(Cell) {}
