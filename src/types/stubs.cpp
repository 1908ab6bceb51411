// Temporary definitions until the type checker exists.
#include "types/types.h"

void addInstance(int, Cell, Cell) {}
void typeChecking() {}
Cell typeCheckExp() { return Cell(); }
int listMonadDict() { return -1; }
