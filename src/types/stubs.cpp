// Temporary definitions until the type checker exists.
#include "types/types.h"

void kindTyconGroup(Cell) {}
void kindClassGroup(Cell) {}
void kindInstance(Cell, int) {}
void kindSignature(int, Cell) {}
void addInstance(int, Cell, Cell) {}
void typeChecking() {}
Cell typeCheckExp() { return Cell(); }
int listMonadDict() { return -1; }
