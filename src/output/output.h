// Printing of expressions, types, contexts, predicates and kinds for messages,
// :info and :type.
#pragma once

#include <cstdio>

#include "storage/storage.h"

void printExpr(std::FILE* out, Cell e);
void printType(std::FILE* out, Cell scheme);
void printContext(std::FILE* out, Cell preds);
void printPred(std::FILE* out, Cell pred);
void printKind(std::FILE* out, Cell kind);
void printKinds(std::FILE* out, Cell kinds);
