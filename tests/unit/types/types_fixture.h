// A checker with a few type constructors, classes and the 26 variables a .. z
// (entries 0 .. 25, read at offset 0; m and f have kind * -> *).
#pragma once

#include <string>

#include "output/output.h"
#include "support/fixture.h"
#include "types/type_reader.h"
#include "types/typevars.h"

class TypesTest : public Installed {
 protected:
  TypeReader r;

  void SetUp() override {
    Installed::SetUp();
    Cell starToStar = starKind(1);
    defineTycon("Int", DATA_DEFN, 0, STAR, NIL);
    defineTycon("Bool", DATA_DEFN, 0, STAR, NIL);
    defineTycon("Char", DATA_DEFN, 0, STAR, NIL);
    defineTycon("Maybe", DATA_DEFN, 1, starToStar, NIL);
    defineTycon("Either", DATA_DEFN, 2, starKind(2), NIL);
    defineTycon("String", SYNONYM_DEFN, 0, STAR, r.type("[Char]"));
    defineTycon("Const", SYNONYM_DEFN, 1, starToStar, r.type("Int"));    // Const a = Int
    defineTycon("Endo", SYNONYM_DEFN, 1, starToStar, r.type("a -> a"));  // Endo a = a -> a
    defineTycon("Flip", SYNONYM_DEFN, 2, starKind(2), r.type("b -> a"));  // Flip a b = b -> a
    defineTycon("Secret", RESTRICTED_SYNONYM_DEFN, 0, STAR, r.type("Int"));
    for (const char* c : {"Eq", "Ord", "Monad"}) r.constants[c] = newClass(findText(c));
    allocTypeVars(26);
    typeVar('m' - 'a').kind = starToStar;
    typeVar('f' - 'a').kind = starToStar;
  }

  Cell defineTycon(const char* s, Kind what, int arity, Cell kind, Cell defn) {
    Cell t = newTycon(findText(s));
    tycon(t).what = what;
    tycon(t).arity = static_cast<std::int16_t>(arity);
    tycon(t).kind = kind;
    tycon(t).defn = defn;
    r.constants[s] = t;
    return t;
  }

  // The type (t, o) with the substitution applied, every variable generic.
  static std::string show(Cell t, int o = 0) {
    unmarkAll();
    Cell x = extractType(t, o);
    return printed([&](std::FILE* f) { printType(f, x); });
  }

  static std::string showKind(Cell k) {
    return printed([&](std::FILE* f) { printKind(f, k); });
  }

  // A kind under inference, with its kind variables applied.
  static std::string showKind(Cell k, int o) {
    unmarkAll();
    return showKind(extractType(k, o));
  }
};
