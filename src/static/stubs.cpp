// Temporary definitions until the recording routines exist.
#include "static/static.h"

void tyconDefn(int, Cell, Cell, Cell) {}
void classDefn(int, Cell, Cell) {}
void instDefn(int, Cell, Cell) {}
void primDefn(int, Cell, Cell) {}
