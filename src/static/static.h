// Static analysis: type definitions, classes, instances, signatures, primitives,
// patterns and equations, and dependency analysis into binding groups.
#pragma once

#include "storage/storage.h"

void staticControl(Control code);

// Hand-offs made by the parser while a script is read.
void tyconDefn(int line, Cell lhs, Cell rhs, Cell what);
void classDefn(int line, Cell head, Cell body);
void instDefn(int line, Cell head, Cell body);
void primDefn(int line, Cell prims, Cell type);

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
