// Cells a test holds between calls of the code under test. That code keeps only
// what it needs itself as roots, so a tree a test builds, and a result the test
// looks at after a further allocation, is kept here: every collection marks the
// kept cells (an indirection among them stays valid itself), and a fresh
// installation drops them.
#pragma once

#include "storage/storage.h"

Cell keep(Cell c);
void markKeptCells();
void dropKeptCells();

// Builders that keep what they make, for the trees of fixtures and test bodies.
// The test fixture (support/fixture.h) takes them in place of the storage
// routines of the same names; helpers outside it call them by these names.
namespace kept {
inline Cell ap(Cell f, Cell x) { return keep(::ap(f, x)); }
inline Cell pair(Cell f, Cell s) { return keep(::pair(f, s)); }
inline Cell cons(Cell x, Cell xs) { return keep(::cons(x, xs)); }
inline Cell makePair(Cell f, Cell s) { return keep(::makePair(f, s)); }
inline Cell mkInt(int n) { return keep(::mkInt(n)); }
inline Cell mkFloat(double x) { return keep(::mkFloat(x)); }
inline Cell ap2(Cell f, Cell a, Cell b) { return kept::ap(kept::ap(f, a), b); }
inline Cell triple(Cell a, Cell b, Cell c) { return kept::pair(a, kept::pair(b, c)); }
}  // namespace kept
