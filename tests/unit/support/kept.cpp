// The kept cells of a test, marked by the driver's control entry of the unit
// tests' host (unit_main.cpp).
#include "support/kept.h"

#include <vector>

namespace {
std::vector<Cell> keptCells;
}

Cell keep(Cell c) {
  if (isPair(c)) keptCells.push_back(c);
  return c;
}

void markKeptCells() {
  for (Cell c : keptCells) markHeldCell(c);
}

void dropKeptCells() { keptCells.clear(); }
