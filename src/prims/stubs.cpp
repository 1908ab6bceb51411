// Temporary definitions until the primitives exist.
#include "prims/prims.h"
#include "prims/table.h"

// These bodies ignore their arguments and do no work; primitiveRoutine yields nullptr for every
// number, never a callable routine.
void primsControl(Control) {}
Primitive primitiveRoutine(int) { return nullptr; }
Cell writeString(std::FILE*, Cell, bool) { return Cell(); }
Cell showError(Cell, Cell) { return Cell(); }
void runDialogue(Cell) {}
void readFileRef(Cell) {}
