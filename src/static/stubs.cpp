// Temporary definitions until static analysis exists.
#include "static/static.h"

void staticControl(Control) {}
void tyconDefn(int, Cell, Cell, Cell) {}
void classDefn(int, Cell, Cell) {}
void instDefn(int, Cell, Cell) {}
void primDefn(int, Cell, Cell) {}
void checkDefns() {}
void checkExpr() {}
void hideRestrictedSynonyms() {}
void revealRestrictedSynonyms(Cell) {}
bool isAmbiguous(Cell) { return false; }
void ambiguityError(int, const char*, Cell, Cell) { errorAbort(); }
