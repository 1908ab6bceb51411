// Static analysis: type definitions, classes, instances, signatures, primitives,
// patterns and equations, and dependency analysis into binding groups.
#pragma once

#include "storage/storage.h"

void staticControl(Control code);

// The hand-offs of the parser (tyconDefn, classDefn, instDefn, primDefn) are
// declared in input/input.h and defined here.

// Static analysis of the script just parsed, and of the expression at the prompt.
void checkDefns();
void checkExpr();

// Checks and converts a type signature into a type scheme; what names the
// construct in messages and e is shown by the ambiguity report.
Cell checkSigType(int line, const char* what, Cell e, Cell type);

// Restricted synonyms, as the type checker sees them.
void hideRestrictedSynonyms();
void revealRestrictedSynonyms(Cell group);

// The ambiguity test of signatures, also used for inferred top-level types.
bool isAmbiguous(Cell type);
[[noreturn]] void ambiguityError(int line, const char* what, Cell e, Cell type);

// False for variables, wildcards, lazy patterns and as-patterns of those:
// patterns that match any value.
bool isRefutablePattern(Cell p);

// What static analysis hands to the type checker, which defines them: kind
// checking of each group of type definitions and classes, of every instance and
// signature, and the entry of instances once their kinds are checked.
void kindTyconGroup(Cell tycons);
void kindClassGroup(Cell classes);
void kindInstance(Cell instance, int numVars);
void kindSignature(int line, Cell scheme);
void addInstance(int line, Cell cls, Cell instance);
