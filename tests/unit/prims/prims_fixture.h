// A fresh installation with the built-in constructors the primitives refer to,
// names bound to primitives, and helpers that build graphs and show values.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include "base/options.h"
#include "code/primitives.h"
#include "machine/machine.h"
#include "prims/prims.h"
#include "support/fixture.h"
#include "types/types.h"

class PrimsTest : public Installed {
 public:
  void SetUp() override {
    Installed::SetUp();  // makes the built-in constructors and the internal names
    addPrim(0, internals.error, "primError", NIL);
    toggles = Toggles{};
    toggles.failOnError = 0;
  }

  // A script's name bound to the primitive with that string.
  static Cell prim(const char* s) {
    Cell n = newName(findText(s));
    addPrim(0, n, s, NIL);
    return n;
  }
  static Cell fn(const char* s, int arity, Primitive routine) {
    Cell n = newName(findText(s));
    name(n).arity = static_cast<std::int16_t>(arity);
    name(n).primitive = routine;
    return n;
  }
  static Cell con(const char* s, int arity, int number) { return addPrimCfun(s, arity, number, NIL); }
  static Cell ap2(Cell f, Cell x, Cell y) { return ap(ap(f, x), y); }
  static Cell ap3(Cell f, Cell x, Cell y, Cell z) { return ap(ap(ap(f, x), y), z); }
  static Cell str(const char* s) { return ap(STRING_LIT, textCell(findText(s))); }
  static Cell list(std::initializer_list<Cell> xs) {
    Cell l = constructors.nameNil;
    for (auto it = xs.end(); it != xs.begin();) l = ap2(constructors.nameCons, *--it, l);
    return l;
  }
  static Cell tuple(std::initializer_list<Cell> xs) {
    Cell t = mkTuple(static_cast<int>(xs.size()));
    for (Cell x : xs) t = ap(t, x);
    return t;
  }

  // What writeString sends to a stream for the string s.
  static std::string written(Cell s, bool showFailures = true) {
    std::FILE* f = std::tmpfile();
    writeString(f, s, showFailures);
    std::rewind(f);
    std::string out;
    for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
    std::fclose(f);
    return out;
  }
  // The text of a value as the evaluating printer shows it.
  static std::string shown(Cell v) { return written(ap3(internals.print, mkInt(0), v, constructors.nameNil)); }
};
