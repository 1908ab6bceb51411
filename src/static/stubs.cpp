// Temporary definitions until static analysis exists.
#include "static/static.h"

void staticControl(Control) {}
void checkDefns() {}
void checkExpr() {}
void hideRestrictedSynonyms() {}
void revealRestrictedSynonyms(Cell) {}
bool isAmbiguous(Cell) { return false; }
void ambiguityError(int, const char*, Cell, Cell) { errorAbort(); }
