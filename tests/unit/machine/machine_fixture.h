// A fresh installation with the built-in constructors and internal names the
// code generator and the evaluator refer to, and helpers to build matched core.
#pragma once

#include <vector>

#include "base/options.h"
#include "code/instructions.h"
#include "code/primitives.h"
#include "machine/machine.h"
#include "support/fixture.h"
#include "types/types.h"

class MachineTest : public Installed {
 protected:
  void SetUp() override {
    Installed::SetUp();  // makes the built-in constructors and the internal names
    toggles = Toggles{};
    machine.numReductions = 0;
  }

  static Cell o(int n) { return mkOffset(n); }
  static Cell fn(const char* s, int arity = 0) {
    Cell n = newName(findText(s));
    name(n).arity = static_cast<std::int16_t>(arity);
    return n;
  }
  static Cell con(const char* s, int arity, int number) { return addPrimCfun(s, arity, number, NIL); }
  static Cell ap2(Cell f, Cell x, Cell y) { return ap(ap(f, x), y); }
  static Cell list(std::initializer_list<Cell> xs) {
    Cell l = NIL;
    for (auto it = xs.end(); it != xs.begin();) l = cons(*--it, l);
    return l;
  }
  static Cell caseOf(int slot, std::initializer_list<Cell> alts) { return ap(CASE_OF, pair(o(slot), list(alts))); }
  static Cell guards(std::initializer_list<Cell> entries) { return ap(GUARD_LIST, list(entries)); }
  static Cell fatbar(Cell a, Cell b) { return ap(FATBAR, pair(a, b)); }
  static Cell letIn(std::initializer_list<Cell> values, Cell body) { return ap(LET_IN, pair(list(values), body)); }
  static Cell ifThenElse(Cell c, Cell t, Cell e) { return ap(IF_THEN_ELSE, pair(c, pair(t, e))); }

  // The words of the code from the address to the end of the store.
  static std::vector<int> codeFrom(int address) {
    std::vector<int> words;
    for (int a = address; a < codeCounter(); a++) words.push_back(codeStore[a]);
    return words;
  }
  // Compiles a supercombinator and records its arity and code address.
  static int compile(Cell n, int arity, Cell body) {
    name(n).arity = static_cast<std::int16_t>(arity);
    int at = generateCode(n, arity, body);
    name(n).code = static_cast<std::int16_t>(at);
    return at;
  }
};
