// Temporary definitions until the printers exist.
#include "output/output.h"

void printExpr(std::FILE*, Cell) {}
void printType(std::FILE*, Cell) {}
void printContext(std::FILE*, Cell) {}
void printPred(std::FILE*, Cell) {}
void printKind(std::FILE*, Cell) {}
void printKinds(std::FILE*, Cell) {}
