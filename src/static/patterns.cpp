// Static analysis of patterns and equations: pattern syntax, constructors and
// their arities, (n+k) and (c*n) patterns, grouping equations into bindings and
// attaching type signatures to them.
#include "static/internal.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool hasText(Cell h, const char* s) { return std::strcmp(textToStr(textOf(h)), s) == 0; }

// Keeps the variables in the order met and rejects a repeat. The caller decides how far the test
// reaches by when it clears patVars.
void addPatVar(int line, Cell v) {
  StaticWork& w = staticState.work;
  Text t = textOf(v);
  for (Cell vs = w.patVars; vs != NIL; vs = snd(vs))
    if (textOf(fst(vs)) == t) errorAt(line, "Repeated variable \"%s\" in pattern", textToStr(t));
  w.patVars = appendOnto(w.patVars, cons(v, Cell()));
}

// The counts must match exactly: a constructor of arity 2 is rejected with one argument as well as
// with three.
void checkArity(int line, Cell n, int depth) {
  if (name(n).arity != depth)
    errorAt(line, "Constructor function \"%s\" needs %d args in pattern", textToStr(name(n).text),
            name(n).arity);
}

// Adds the variables just checked to the innermost scope.
void bindPatVars() {
  StaticWork& w = staticState.work;
  // The new variables go in front of the older ones, so depVar finds the innermost of two with the
  // same text first.
  setFst(w.bounds, appendOnto(w.patVars, fst(w.bounds)));
  w.patVars = Cell();
}

}  // namespace

// Variables, wildcards and lazy patterns cannot fail, and an as-pattern is judged by the pattern
// inside it. Everything else counts as refutable, even a tuple made up of variables.
bool isRefutablePattern(Cell p) {
  Cell h = headOf(p);
  if (isVarCell(h) || h == WILDCARD || isTagged(h, LAZY_PATTERN)) return false;
  if (isTagged(p, AS_PATTERN)) return isRefutablePattern(snd(snd(p)));
  return true;
}

// Looks through a let to the right side inside it, and takes the line of the first guard from a
// guard list.
int rhsLine(Cell rhs) {
  switch (cellKind(rhs)) {
    case LET_IN:
      return rhsLine(snd(snd(rhs)));
    case GUARD_LIST:
      return intOf(fst(fst(snd(rhs))));
    default:
      return intOf(fst(rhs));
  }
}

// Returns the pattern to use in place of p, which the caller must store, since constructors are
// replaced by their names and arithmetic patterns by new cells. Variables are added to patVars,
// which the caller must have cleared.
Cell checkPat(int line, Cell p) {
  switch (cellKind(p)) {
    case IDENT_VAR:
    case OPER_VAR:
      addPatVar(line, p);
      return p;
    case STRING_LIT:
    case INTEGER:
    case UNIT:
    case WILDCARD:
    case CHAR_VALUE:
      return p;
    case IDENT_CON:
    case OPER_CON:
    case NAME:
      // Depth 0 means no arguments, so a constructor standing alone must have arity 0.
      return checkConApp(line, 0, p);
    case LIST_LITERAL:
      for (Cell es = snd(p); es != NIL; es = snd(es)) setFst(es, checkPat(line, fst(es)));
      return p;
    case AS_PATTERN:
      addPatVar(line, fst(snd(p)));
      setSnd(snd(p), checkPat(line, snd(snd(p))));
      return p;
    case LAZY_PATTERN:
      setSnd(p, checkPat(line, snd(p)));
      return p;
    case APPLICATION:
      return checkApPat(line, p);
    default:
      errorAt(line, "Illegal pattern syntax");
  }
}

// Relies on headOf having just set argCount. For x+2 the cell is (+ applied to x) applied to 2, so
// k is snd(p) and the pattern is snd(fst(p)); the result is the pair (ADDPAT, 2) applied to x.
Cell checkApPat(int line, Cell p) {
  Cell h = headOf(p);
  if (argCount == 2 && isVarCell(h)) {
    if (hasText(h, "+")) {
      Cell k = snd(p);
      if (!isInt(k)) errorAt(line, "Second argument in (n+k) pattern must be an integer");
      if (intOf(k) <= 0) errorAt(line, "Integer k in (n+k) pattern must be > 0");
      Roots roots;
      // The checked pattern is held by a root because building the result allocates twice.
      Cell& n = roots.hold(checkPat(line, snd(fst(p))));
      return ap(pair(ADDPAT, Cell(intOf(k))), n);
    }
    if (hasText(h, "*")) {
      // In (c*n) the integer comes first, so the two operands swap places compared with (n+k).
      Cell c = snd(fst(p));
      if (!isInt(c)) errorAt(line, "First argument in (c*n) pattern must be an integer");
      if (intOf(c) <= 1) errorAt(line, "Integer c in (c*n) pattern must be > 1");
      Roots roots;
      Cell& n = roots.hold(checkPat(line, snd(p)));
      return ap(pair(MULPAT, Cell(intOf(c))), n);
    }
  }
  // A variable head that is neither of the two operators ends in the default case of checkConApp
  // and is rejected there.
  return checkConApp(line, 0, p);
}

// Walks down the function side and counts arguments in depth. For C x y it reaches C at depth 2,
// checks the arity against 2, and on the way back checks x and then y, so variables are met from
// left to right.
Cell checkConApp(int line, int depth, Cell p) {
  switch (cellKind(p)) {
    case APPLICATION:
      setFst(p, checkConApp(line, depth + 1, fst(p)));
      setSnd(p, checkPat(line, snd(p)));
      return p;
    case IDENT_CON:
    case OPER_CON:
      p = findConstrName(line, textOf(p));
      checkArity(line, p, depth);
      return p;
    case NAME:
      if (name(p).defn != CONSTRUCTOR_DEFN)
        errorAt(line, "\"%s\" is not a constructor function", textToStr(name(p).text));
      checkArity(line, p, depth);
      return p;
    case TUPLE:
      // (a, b) c reaches here as the pair constructor with three arguments.
      if (p != mkTuple(depth)) errorAt(line, "Illegal pattern syntax");
      return p;
    default:
      errorAt(line, "Illegal pattern syntax");
  }
}

Cell findConstrName(int line, Text t) {
  Cell n = findName(t);
  if (n == NIL) errorAt(line, "Undefined constructor function \"%s\"", textToStr(t));
  if (name(n).defn != CONSTRUCTOR_DEFN) errorAt(line, "\"%s\" is not a constructor function", textToStr(t));
  return n;
}

// Needs an open scope for the variables. The caller restores fst(w.bounds) when the pattern's
// scope ends.
Cell bindPat(int line, Cell p) {
  staticState.work.patVars = Cell();
  Roots roots;
  Cell& checked = roots.hold(checkPat(line, p));
  bindPatVars();
  return checked;
}

// patVars is cleared once for the whole list, so a variable repeated across two arguments, as in f
// x x, is rejected.
void bindPats(int line, Cell ps) {
  staticState.work.patVars = Cell();
  for (; ps != NIL; ps = snd(ps)) setFst(ps, checkPat(line, fst(ps)));
  bindPatVars();
}

// The declarations come last first, so prepending each function's equations and
// each new binding leaves both in source order.
Cell getBindings(Cell decls) {
  StaticWork& w = staticState.work;
  Roots roots;
  Cell& result = roots.hold(NIL);
  BindingIndex index;
  Cell lastFunction;  // the binding of the previous equation, if it was a function's (in result)
  for (; decls != NIL; decls = snd(decls)) {
    Cell d = fst(decls);
    // Skipping a signature leaves lastFunction alone, so a signature between two equations does
    // not split the function.
    if (fst(d) == TYPE_SIG_ITEM) continue;
    Cell lhs = fst(d);
    Cell rhs = snd(d);
    int line = rhsLine(rhs);
    Cell h = headOf(lhs);
    int args = argCount;
    switch (cellKind(h)) {
      case IDENT_VAR:
      case OPER_VAR: {
        Cell alt = pair(argsOf(lhs), rhs);
        // Only neighbouring equations are joined. With f, g, f in the declarations, the second f
        // met starts a new binding and checkMultiple rejects it.
        if (lastFunction != NIL && textOf(fst(lastFunction)) == textOf(h)) {
          Cell alts = snd(snd(lastFunction));
          if (length(fst(fst(alts))) != args)
            errorAt(line, "Equations give different arities for \"%s\"", textToStr(textOf(h)));
          setSnd(snd(lastFunction), cons(alt, alts));
        } else {
          checkMultiple(line, index, result, h);
          // A function binding is the variable, an empty signature slot and the list of
          // alternatives, each a pair of arguments and right side.
          lastFunction = pair(h, pair(Cell(), cons(alt, Cell())));
          result = cons(lastFunction, result);
          index.prepend(result);
        }
        break;
      }
      case IDENT_CON:
      case OPER_CON:
      case LIST_LITERAL:
      case AS_PATTERN:
      case UNIT:
      case TUPLE: {
        // A tuple on the left needs exactly as many components as its constructor takes, so (a, b)
        // c is refused.
        if (cellKind(h) == TUPLE && args != tupleOf(h)) errorAt(line, "Improper left hand side");
        w.patVars = Cell();
        Cell& pattern = roots.hold(checkPat(line, lhs));
        // The variables get a root of their own because patVars is cleared on the next line.
        Cell& vars = roots.hold(w.patVars);
        w.patVars = Cell();
        if (vars == NIL) errorAt(line, "No variables defined in lhs pattern");
        for (Cell vs = vars; vs != NIL; vs = snd(vs)) checkMultiple(line, index, result, fst(vs));
        result = cons(triple(vars, Cell(), pair(pattern, rhs)), result);
        index.prepend(result);
        // Releases pattern and vars, which the new binding now holds, so that the roots do not
        // pile up with each pattern binding.
        drop(2);
        // A pattern binding also ends a run of equations for one function.
        lastFunction = Cell();
        break;
      }
      default:
        errorAt(line, "Improper left hand side");
    }
  }
  return result;
}

void checkMultiple(int line, const BindingIndex& index, Cell bindings, Cell var) {
  if (index.find(bindings, textOf(var)) != NIL)
    errorAt(line, "\"%s\" multiply defined", textToStr(textOf(var)));
}

// Returns the first binding that binds t, or NIL if there is none; a pattern binding matches on
// each of its variables.
Cell findBinding(Cell bindings, Text t) {
  for (; bindings != NIL; bindings = snd(bindings)) {
    Cell b = fst(bindings);
    if (isFunctionBinding(b)) {
      if (textOf(fst(b)) == t) return b;
    } else {
      for (Cell vs = fst(b); vs != NIL; vs = snd(vs))
        if (textOf(fst(vs)) == t) return b;
    }
  }
  return Cell();
}

// Below 16 bindings the table stays empty and find walks the list. With 20 bindings the table gets
// 128 slots, the power of two at or above 80.
void BindingIndex::cover(Cell bindings) {
  slots_.clear();
  used_ = 0;
  length_ = 0;
  for (Cell bs = bindings; bs != NIL; bs = snd(bs)) length_++;
  if (length_ < LONG_LIST) return;
  grow(std::bit_ceil(static_cast<std::size_t>(4 * length_)));
  // The list is entered from front to back without replacing, so the first binding of a text wins,
  // as in findBinding.
  for (Cell bs = bindings; bs != NIL; bs = snd(bs)) enter(fst(bs), false);
}

// The sixteenth binding makes the list long, and cover then indexes all of it. After that a new
// binding replaces an older entry for the same text, because it now stands first in the list.
void BindingIndex::prepend(Cell bindings) {
  if (slots_.empty()) {
    if (++length_ >= LONG_LIST) cover(bindings);
    return;
  }
  length_++;
  enter(fst(bindings), true);
}

void BindingIndex::enter(Cell b, bool replace) {
  auto note = [&](Text t) {
    Entry& e = slots_[slotOf(t)];
    if (e.binding == NIL) {
      e = {t, b};
      // Growing keeps the table at most half full: of 64 slots, the 33rd text doubles it to 128.
      // The reference e is not valid after this call.
      if (2 * ++used_ > slots_.size()) grow(2 * slots_.size());
    } else if (replace) {
      e.binding = b;
    }
  };
  if (isFunctionBinding(b)) {
    note(textOf(fst(b)));
  } else {
    for (Cell vs = fst(b); vs != NIL; vs = snd(vs)) note(textOf(fst(vs)));
  }
}

// The mask works only for a power of two, and the search ends because a free slot always remains.
std::size_t BindingIndex::slotOf(Text t) const {
  std::size_t mask = slots_.size() - 1;
  std::size_t i = (static_cast<std::uint16_t>(t.raw) * std::size_t{40503}) & mask;
  while (slots_[i].binding != NIL && slots_[i].text != t) i = (i + 1) & mask;
  return i;
}

// Entries are placed afresh because the mask changes with the capacity, which must be a power of
// two.
void BindingIndex::grow(std::size_t capacity) {
  std::vector<Entry> old(capacity);
  old.swap(slots_);
  for (const Entry& e : old)
    if (e.binding != NIL) slots_[slotOf(e.text)] = e;
}

// With a filled table the list is not looked at, so it must be the one the index was built for. An
// absent text lands on a free slot, whose binding is NIL.
Cell BindingIndex::find(Cell bindings, Text t) const {
  if (slots_.empty()) return findBinding(bindings, t);
  return slots_[slotOf(t)].binding;
}

// The caller must keep decls reachable, since the collected signatures are cells of that list.
Cell getBindingsAndSigs(Cell decls) {
  Roots roots;
  Cell& bindings = roots.hold(getBindings(decls));
  BindingIndex index;
  index.cover(bindings);
  // The declaration list is last first; signatures are attached in source order.
  std::vector<Cell> sigs;
  for (Cell ds = decls; ds != NIL; ds = snd(ds))
    if (fst(fst(ds)) == TYPE_SIG_ITEM) sigs.push_back(snd(fst(ds)));
  for (auto s = sigs.rbegin(); s != sigs.rend(); ++s) {
    Cell sig = *s;
    int line = intOf(fst(sig));
    Cell vars = fst(snd(sig));
    Cell& type = roots.hold(checkSigType(line, "type declaration", fst(vars), snd(snd(sig))));
    // One signature may name several variables, and they all receive the same type cell.
    for (; vars != NIL; vars = snd(vars)) {
      Text t = textOf(fst(vars));
      Cell b = index.find(bindings, t);
      if (b == NIL) errorAt(line, "Type declaration for variable \"%s\" with no body", textToStr(t));
      if (isFunctionBinding(b)) {
        if (fst(snd(b)) != NIL) errorAt(line, "Repeated type declaration for \"%s\"", textToStr(t));
        setFst(snd(b), type);
      } else {
        // A pattern binding's signature slot is a list parallel to its variables, made at the
        // first signature. For (a, b, c) with a type for b alone it holds NIL, the type, NIL.
        if (fst(snd(b)) == NIL) setFst(snd(b), repeatCell(length(fst(b)), Cell()));
        Cell slot = fst(snd(b));
        // The walk needs no end test, because find returned b as a binding of t.
        for (Cell vs = fst(b); textOf(fst(vs)) != t; vs = snd(vs)) slot = snd(slot);
        if (fst(slot) != NIL) errorAt(line, "Repeated type declaration for \"%s\"", textToStr(t));
        setFst(slot, type);
      }
    }
  }
  return bindings;
}
