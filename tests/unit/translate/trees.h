// Test support for translation: a reader that builds checked trees from a small
// bracketed notation, a printer for core, matched and lifted trees, and a fixture
// with the built-in names the passes refer to.
#pragma once

#include <string>
#include <vector>

#include "base/host.h"
#include "storage/storage.h"
#include "support/fixture.h"

// Reads one expression. Atoms: integers, 'c', "text", _ , () , [] , : , #n (tuple),
// &n (dictionary reference), $d (dictionary parameter), nil, Capitalised
// constructor names (which must exist), anything else a variable. Forms:
//   (f a b)  (if c t e)  (lambda (p ..) RHS)  (case e (p RHS) ..)  (list e ..)
//   (lcomp e Q ..)  (mcomp m z e Q ..)  (let GROUPS e)  (:: e t)
//   (@ x p)  (~ p)  (n+ k p)  (c* c p)
// Qualifiers Q: (<- p e)  (guard e)  (letq GROUPS).
// RHS: an expression (a plain right side), (guards (g e) ..) or (where GROUPS RHS).
// GROUPS: ((BINDING ..) ..); BINDING: (fun f ((p ..) RHS) ..) or (pat p RHS).
Cell readTree(const char* text);
Cell readRhs(const char* text);
Cell readGroup(const char* text);      // one group: (BINDING ..)
Cell readAlternatives(const char* text);  // ((p ..) RHS) ..

enum class Form { Core, Matched, Lifted };
std::string show(Cell e, Form form = Form::Core);
std::string showBindings(Cell bindings);  // a list of core bindings

// One supercombinator handed to code generation.
struct Supercombinator {
  std::string name;
  int arity;
  std::string body;
};

class TranslateFixture : public Installed {
 protected:
  void SetUp() override;
  void TearDown() override;
  static std::vector<Supercombinator> generated;
  static int capture(Cell n, int arity, Cell body);
  Cell nameJust, nameNothing, namePair;
  Host saved;  // the host the tests run on, restored after each test
};
