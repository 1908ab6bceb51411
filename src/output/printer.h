// State shared by the printers of this module: the stream of the current entry
// point and the nesting depth of the expression printer.
#pragma once

#include <cstdio>

#include "output/output.h"

struct OutputState {
  std::FILE* out = stdout;
  int printDepth = 0;
};
extern OutputState output;

// Printing on the current stream, for nested calls between the printers.
void putType(Cell scheme);
void putVarName(int n);
