// Temporary definitions until translation exists.
#include "translate/translate.h"

void translateControl(Control) {}
void compileDefinitions() {}
void compileExpression() {}
int discrArity(Cell) { return 0; }
