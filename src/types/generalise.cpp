// Generalisation support: marking the variables of the environment, extracting
// inferred types with their generic variables numbered, and comparing schemes.
#include "types/typevars.h"

void unmarkAll() {
  for (int n = 0; n < checker.work.typeVarCount; n++)
    if (typeVar(n).bound == Cell()) typeVar(n).offset = UNMARKED_VAR;
  checker.work.genericList = Cell();
  checker.work.genericCount = 0;
}

void restartGenerics(int n) {
  if (n == 0) {
    checker.work.genericList = Cell();
  } else {
    Cell gs = checker.work.genericList;
    for (int extra = length(gs) - n; extra > 0; extra--) gs = snd(gs);
    checker.work.genericList = gs;
  }
  for (int i = 0; i < checker.work.typeVarCount; i++) {
    TypeVar& v = typeVar(i);
    if (v.bound == Cell() && v.offset >= n + GENERIC_BASE) v.offset = UNMARKED_VAR;
  }
  checker.work.genericCount = n;
}

namespace {

void markType(Cell t, int o, VisitedVars& visited);

void markTypeVar(int n, VisitedVars& visited) {
  TypeVar& v = typeVar(n);
  if (v.bound == Cell()) v.offset = FIXED_VAR;
  else if (visited.firstVisit(n)) markType(v.bound, v.offset, visited);
}

void markType(Cell t, int o, VisitedVars& visited) {
  for (;;) {
    switch (cellKind(t)) {
      case INTEGER: markTypeVar(intOf(t), visited); return;
      case OFFSET: markTypeVar(o + offsetOf(t), visited); return;
      case APPLICATION:
        markType(snd(t), o, visited);
        t = fst(t);
        continue;
      case UNIT: case LIST: case ARROW: case TYCON: case TUPLE: return;
      default: internalError("markType");
    }
  }
}

}  // namespace

void markType(Cell t, int o) {
  pollInterrupt();
  VisitedVars visited;
  markType(t, o, visited);
}

void markTypeVar(int n) {
  VisitedVars visited;
  markTypeVar(n, visited);
}

namespace {

// The extracted type of (t, o) into a slot that a root reaches. Each new
// application is linked into its slot before its parts are extracted, function
// part first: generics are numbered in the order a left-to-right reading of the
// type meets them, and a long type holds no roots of its own.
void extractInto(Cell t, int o, Cell* slot) {
  for (;;) {
    pollInterrupt();
    int n;
    switch (cellKind(t)) {
      case INTEGER:
        n = intOf(t);
        break;
      case OFFSET:
        n = o + offsetOf(t);
        break;
      case APPLICATION: {
        Cell c = ap(Cell(), Cell());
        *slot = c;
        extractInto(fst(t), o, &fstRef(c));
        t = snd(t);
        slot = &sndRef(c);
        continue;
      }
      default:
        *slot = t;
        return;
    }
    TypeVar& v = typeVar(n);
    if (v.bound != Cell()) {
      t = v.bound;
      o = v.offset;
      continue;
    }
    if (v.offset == FIXED_VAR) {
      *slot = mkInt(n);
      return;
    }
    if (v.offset == UNMARKED_VAR) {
      v.offset = static_cast<std::int16_t>(checker.work.genericCount + GENERIC_BASE);
      if (++checker.work.genericCount >= NUM_GENERICS) errorAt(0, "Too many polymorphic type variables");
      checker.work.genericList = cons(mkInt(n), checker.work.genericList);
    }
    *slot = mkOffset(v.offset - GENERIC_BASE);
    return;
  }
}

}  // namespace

Cell extractTypeVar(int n) { return extractType(mkInt(n), 0); }

Cell extractType(Cell t, int o) {
  Roots roots;
  Cell& result = roots.hold(NIL);
  extractInto(t, o, &result);
  return result;
}

Cell extractPred(Cell pred, int o) {
  if (cellKind(pred) != APPLICATION) return pred;
  Roots roots;
  Cell& f = roots.hold(extractPred(fst(pred), o));
  Cell a = extractType(snd(pred), o);
  return ap(f, a);
}

// ---------------------------------------------------------------------------
// Comparing extracted types and schemes (no substitution involved)

bool equalTypes(Cell s1, Cell s2) {
  for (;;) {
    Kind k = cellKind(s1);
    if (k != cellKind(s2)) return false;
    switch (k) {
      case TYCON: case TUPLE: case OFFSET: return s1 == s2;
      case UNIT: case LIST: case ARROW: return true;
      // Two occurrences of one free variable of the environment.
      case INTEGER: return intOf(s1) == intOf(s2);
      case APPLICATION:
        if (!equalTypes(fst(s1), fst(s2))) return false;
        s1 = snd(s1);
        s2 = snd(s2);
        continue;
      default: internalError("equalTypes");
    }
  }
}

bool samePredLists(Cell ps1, Cell ps2) {
  for (; isPair(ps1) && isPair(ps2); ps1 = snd(ps1), ps2 = snd(ps2)) {
    Cell p1 = fst(ps1);
    Cell p2 = fst(ps2);
    for (; cellKind(p1) == APPLICATION && cellKind(p2) == APPLICATION; p1 = fst(p1), p2 = fst(p2))
      if (!equalTypes(snd(p1), snd(p2))) return false;
    if (p1 != p2) return false;
  }
  return ps1 == ps2;
}

namespace {

// A qualified type with no predicates is its plain skeleton.
Cell dropEmptyContext(Cell s) {
  return isTagged(s, CONTEXT_TYPE) && fst(snd(s)) == Cell() ? snd(snd(s)) : s;
}

}  // namespace

bool sameScheme(Cell s1, Cell s2) {
  bool generic1 = isTagged(s1, TYPE_SCHEME);
  bool generic2 = isTagged(s2, TYPE_SCHEME);
  if (generic1 || generic2) {
    if (!generic1 || !generic2 || !sameKind(fst(snd(s1)), fst(snd(s2)))) return false;
    s1 = snd(snd(s1));
    s2 = snd(snd(s2));
  }
  s1 = dropEmptyContext(s1);
  s2 = dropEmptyContext(s2);
  bool qualified1 = isTagged(s1, CONTEXT_TYPE);
  bool qualified2 = isTagged(s2, CONTEXT_TYPE);
  if (qualified1 && qualified2)
    return samePredLists(fst(snd(s1)), fst(snd(s2))) && equalTypes(snd(snd(s1)), snd(snd(s2)));
  if (qualified1 || qualified2) return false;
  return equalTypes(s1, s2);
}
