// Temporary definitions until the type checker exists.
#include "types/types.h"

void kindTyconGroup(Cell) {}
void kindClassGroup(Cell) {}
void kindInstance(Cell, int) {}
void kindSignature(int, Cell) {}
