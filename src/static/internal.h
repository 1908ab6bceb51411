// Static analysis: the module state and the routines its files share.
#pragma once

#include "static/static.h"

// Working state; RESET and INSTALL clear it, MARK marks every field.
struct StaticWork {
  Cell bounds;            // pattern variables of each scope, innermost first
  Cell bindingsInScope;   // bindings of each scope, innermost first
  Cell depends;           // dependencies of the binding under analysis, per scope
  Cell patVars;           // variables of the pattern being checked, in order met
  Cell groups;            // groups completed so far by a dependency ordering
  Cell typeDeps;          // this script's type constructors named by one right side
};

struct StaticState {
  StaticWork work;
};
extern StaticState staticState;

void resetStatic();

// Type definitions and restricted synonyms.
void checkTyconDefn(Cell tc);
Cell depTypeExp(int line, Cell tyvars, Cell type);
Cell expandSynonyms(Cell type);
void checkSynonyms(Cell tycons);
Cell sccTycons(Cell tycons);
void addConstructors(Cell tc);
void moveRestrictedSignatures();
void checkRestrictedBindings();

// Classes and instances.
void checkClassDefn(Cell cls);
Cell sccClasses(Cell classes);
void addMembers(Cell cls);
Cell memberBindings(const char* what, Cell cls, Cell bindings);
void checkInstDefn(Cell in);
Cell depPredExp(int line, Cell tyvars, Cell pred);

// Patterns and equations.
Cell checkPat(int line, Cell p);
Cell checkApPat(int line, Cell p);
Cell checkConApp(int line, int depth, Cell p);
Cell findConstrName(int line, Text t);
Cell bindPat(int line, Cell p);
void bindPats(int line, Cell ps);
Cell getBindings(Cell decls);
void checkMultiple(int line, Cell bindings, Cell var);
Cell findBinding(Cell bindings, Text t);
Cell getBindingsAndSigs(Cell decls);
int rhsLine(Cell rhs);
inline bool isFunctionBinding(Cell b) { return isVarCell(fst(b)); }

// Dependency analysis.
void enterDepScope(Cell bindings);
void leaveDepScope();
Cell depBindings(Cell bindings);
Cell dependencyAnalysis(Cell bindings);
Cell sccBindings(Cell bindings);
void depAlt(Cell alt);
void depRhs(Cell rhs);
Cell depExpr(int line, Cell e);
void depComp(int line, Cell comp, Cell quals);
Cell depVar(int line, Cell v);

// Tarjan's algorithm over a dependency slot, shared by type constructors,
// classes and bindings: slot(x) holds x's dependency list before the walk,
// then its visit number, and 0 once x belongs to a completed group.
template <class Slot>
class SccWalk {
 public:
  explicit SccWalk(Slot slot) : slot_(slot) {}

  // Groups in the order completed, so every group follows those it uses.
  Cell run(Cell xs) {
    clearStack();
    staticState.work.groups = Cell();
    for (; xs != NIL; xs = snd(xs))
      if (!isInt(slot_(fst(xs)))) visit(fst(xs));
    Cell result = rev(staticState.work.groups);
    staticState.work.groups = Cell();
    return result;
  }

 private:
  int visit(Cell x) {
    Cell deps = slot_(x);
    int number = counter_++;
    slot_(x) = mkInt(number);
    push(x);
    int low = number;
    for (; deps != NIL; deps = snd(deps)) {
      Cell d = fst(deps);
      Cell s = slot_(d);
      if (isInt(s)) {
        int n = intOf(s);
        if (0 < n && n < low) low = n;
      } else {
        int l = visit(d);
        if (l < low) low = l;
      }
    }
    if (low == number) {
      Cell group;
      Cell y;
      do {
        y = pop();
        slot_(y) = mkInt(0);
        group = cons(y, group);
      } while (y != x);
      staticState.work.groups = cons(group, staticState.work.groups);
    }
    return low;
  }

  Slot slot_;
  int counter_ = 1;
};

template <class Slot>
Cell sccWalk(Cell xs, Slot slot) {
  return SccWalk<Slot>(slot).run(xs);
}
