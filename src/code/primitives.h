// The primitive table and the internal names, shared by both programs.
#pragma once

#include "storage/storage.h"

// The table of names and arities, in the order of code/primitivelist.h.
struct PrimitiveEntry {
  const char* name;  // nullptr ends the table
  std::int16_t arity;
};
extern const PrimitiveEntry primitiveTable[];

int findPrimitive(const char* name);  // index of the first entry with the name, or -1
// Binds the name to the named primitive: its arity, table index and routine;
// an unknown name is the ERROR "Unknown primitive reference".
void addPrim(int line, Cell n, const char* primName, Cell type);
// The routine bound to a table entry: the program's (base/host.h).
Primitive primitiveRoutine(int index);

// Names made at INSTALL that the compiler and the primitives refer to.
struct InternalNames {
  Cell fatbar, fail, ifName, sel, minus, divide, compare;
  Cell print, nprint, lprint, nlprint, sprint, nsprint, input;
  Cell undefinedMember;
  Cell andName, orName, otherwise, error;
};
extern InternalNames internals;

// One cell per character code: the list constructor applied to the character.
extern Cell charCells[256];

// Makes the character cells and the internal names (the interpreter makes all of
// them; the compiler to C only those its code can refer to).
void makeInternalNames(bool interpreter);
void markInternalNames();
