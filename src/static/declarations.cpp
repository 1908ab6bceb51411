// The declarations the parser hands over while a script is read: type
// definitions, classes and instances are recorded for the checks after the
// parse, and primitives are checked and bound at once.
#include "base/report.h"
#include "code/primitives.h"
#include "input/input.h"
#include "static/static.h"

void tyconDefn(int line, Cell lhs, Cell rhs, Cell what) {
  Cell head = headOf(lhs);
  int arity = argCount;
  Text t = textOf(head);
  Cell tc = findTycon(t);
  if (tc == Cell(NIL)) {
    if (findClass(t) != Cell(NIL))
      errorAt(line, "\"%s\" used as both class and type constructor", textToStr(t));
    tc = newTycon(t);
  } else if (tycon(tc).defn != Cell(RESERVED_DEFN)) {
    errorAt(line, "Repeated definition of type constructor \"%s\"", textToStr(t));
  }
  TyconRecord& r = tycon(tc);
  r.line = static_cast<std::int16_t>(line);
  r.arity = static_cast<std::int16_t>(arity);
  r.defn = pair(lhs, rhs);
  r.what = what;
  scriptLists.tyconDefns = cons(tc, scriptLists.tyconDefns);
  // A restricted synonym arrives with its item list in place of the what code.
  if (isPair(what)) {
    scriptLists.restrictedSynonyms = cons(pair(tc, what), scriptLists.restrictedSynonyms);
    tycon(tc).what = Cell(RESTRICTED_SYNONYM_DEFN);
  }
}

void classDefn(int line, Cell head, Cell body) {
  Cell predicate = snd(head);
  Cell h = headOf(predicate);
  int arity = argCount;
  Text t = textOf(h);
  Cell c = findClass(t);
  if (c == Cell(NIL)) {
    if (findTycon(t) != Cell(NIL))
      errorAt(line, "\"%s\" used as both class and type constructor", textToStr(t));
    c = newClass(t);
  } else if (cclass(c).head != Cell(RESERVED_DEFN)) {
    errorAt(line, "Repeated definition of type class \"%s\"", textToStr(t));
  }
  ClassRecord& r = cclass(c);
  r.line = static_cast<std::int16_t>(line);
  r.arity = static_cast<std::int16_t>(arity);
  r.head = predicate;
  r.supers = fst(head);
  r.members = body;
  scriptLists.classDefns = cons(c, scriptLists.classDefns);
}

void instDefn(int line, Cell head, Cell body) {
  Cell i = newInst();
  InstanceRecord& r = inst(i);
  r.line = static_cast<std::int16_t>(line);
  r.head = snd(head);
  r.context = fst(head);
  r.members = body;
  scriptLists.instDefns = cons(i, scriptLists.instDefns);
}

// One signature serves every primitive of the declaration.
void primDefn(int line, Cell prims, Cell type) {
  if (prims != Cell(NIL)) type = checkSigType(line, "primitive definition", fst(fst(prims)), type);
  for (Cell p = prims; p != Cell(NIL); p = snd(p)) {
    Cell var = fst(fst(p));
    Cell str = snd(fst(p));
    Text t = textOf(var);
    Cell n = findName(t);
    if (n == Cell(NIL))
      n = newName(t);
    else if (name(n).defn != Cell(RESERVED_DEFN))
      errorAt(line, "Redeclaration of primitive \"%s\"", textToStr(t));
    addPrim(line, n, textToStr(textOf(str)), type);
  }
}
