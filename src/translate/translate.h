// Translation: checked programs to core, pattern matching, lambda lifting into
// supercombinators, and the "Compiling" phase.
#pragma once

#include "storage/storage.h"

void compileDefinitions();
void compileExpression();  // the expression at the prompt; sets expressionCode

// Number of fields a case discriminator binds (also used by the wendc listing).
int discrArity(Cell d);
