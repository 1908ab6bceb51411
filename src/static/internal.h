// Static analysis: the module state and the routines its files share.
#pragma once

#include <vector>

#include "static/static.h"

// findBinding's answer for one list of bindings without a walk of the list: the
// first binding of the list that binds each text. A short list is walked still.
// The index holds while the list's spine and the bindings' variables stay as
// they were (the other fields may change), and across prepend of each binding
// consed onto the front.
class BindingIndex {
 public:
  void cover(Cell bindings);
  void prepend(Cell bindings);  // fst(bindings) was just consed onto the list
  Cell find(Cell bindings, Text t) const;

 private:
  static constexpr int LONG_LIST = 16;
  struct Entry {
    Text text;
    Cell binding;  // NIL: a free slot
  };
  void enter(Cell b, bool replace);
  std::size_t slotOf(Text t) const;  // t's slot, or the free slot where it would go
  void grow(std::size_t capacity);
  std::vector<Entry> slots_;  // open addressing, at most half full; empty while the list is short
  std::size_t used_ = 0;
  int length_ = 0;
};

// Working state; RESET and INSTALL clear it, MARK marks every field.
struct StaticWork {
  Cell bounds;            // pattern variables of each scope, innermost first
  Cell bindingsInScope;   // bindings of each scope, innermost first
  Cell depends;           // dependencies of the binding under analysis, per scope
  Cell patVars;           // variables of the pattern being checked, in order met
  Cell typeDeps;          // this script's type constructors named by one right side
  // The index of each list of bindingsInScope, outermost first; it holds only
  // bindings that bindingsInScope holds, so MARK has nothing to add for it.
  std::vector<BindingIndex> scopeIndexes;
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
Cell findBinding(Cell bindings, Text t);

void checkMultiple(int line, const BindingIndex& index, Cell bindings, Cell var);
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
// then its visit number, and 0 once x belongs to a completed group. Nothing is
// allocated during the walk, since a dependency list being followed is held
// nowhere else once its slot holds the number; the groups are built after it.
template <class Slot>
class SccWalk {
 public:
  explicit SccWalk(Slot slot) : slot_(slot) {}

  // Groups in the order completed, so every group follows those it uses.
  Cell run(Cell xs) {
    Roots roots;
    Cell& items = roots.hold(xs);
    for (Cell ys = items; ys != NIL; ys = snd(ys))
      if (!isInt(slot_(fst(ys)))) visit(fst(ys));
    // Each group is its members in reverse order of popping; the list of
    // groups is built newest first and then reversed.
    Cell& groups = roots.hold(NIL);
    std::size_t next = 0;
    for (std::size_t end : groupEnds_) {
      Cell group;
      for (; next < end; next++) group = cons(popped_[next], group);
      groups = cons(group, groups);
    }
    return rev(groups);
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
      Cell y;
      do {
        y = pop();
        slot_(y) = mkInt(0);
        popped_.push_back(y);
      } while (y != x);
      groupEnds_.push_back(popped_.size());
    }
    return low;
  }

  Slot slot_;
  int counter_ = 1;
  std::vector<Cell> popped_;          // members of the completed groups, as popped
  std::vector<std::size_t> groupEnds_;  // where each group's members end in popped_
};

template <class Slot>
Cell sccWalk(Cell xs, Slot slot) {
  return SccWalk<Slot>(slot).run(xs);
}
