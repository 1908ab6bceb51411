// The type-variable table: allocation, resolution and synonym expansion, and the
// kinds that the table's entries carry (binding, dereferencing and type heads
// are inline in the header, being in every walk over a type).
#include "types/typevars.h"

namespace {

int allocate(int n) {
  int first = checker.work.typeVarCount;
  if (n > NUM_TYPE_VARS - first) errorAt(0, "Too many type variables in type checker");
  checker.work.typeVarCount = first + n;
  return first;
}

void initVar(int n, Cell kind) {
  TypeVar& v = typeVar(n);
  v.bound = Cell();
  v.offset = UNMARKED_VAR;
  v.kind = kind;
}

}  // namespace

std::uint16_t newVisitStamp() {
  if (checker.visitStamp == UINT16_MAX) {
    for (TypeVar& v : checker.typeVars) v.visitMark = 0;
    checker.visitStamp = 0;
  }
  return ++checker.visitStamp;
}

int allocTypeVars(int n) {
  int first = allocate(n);
  for (int i = 0; i < n; i++) initVar(first + i, Cell(STAR));
  return first;
}

// The argument kinds are walked down the arrows of a kind, or down a list of
// kinds: both are chains of untagged pairs whose first components are the kinds.
int allocKindedVars(Cell kind) {
  int n = 0;
  for (Cell k = kind; isPair(k) && !isTag(fst(k)); k = snd(k)) n++;
  int first = allocate(n);
  int i = first;
  for (Cell k = kind; isPair(k) && !isTag(fst(k)); k = snd(k)) initVar(i++, fst(k));
  return first;
}

void resolveTypeVar(int n) {
  for (;;) {
    const TypeVar& v = typeVar(n);
    if (v.bound == Cell()) break;
    switch (cellKind(v.bound)) {
      case INTEGER: n = intOf(v.bound); break;
      case OFFSET: n = v.offset + offsetOf(v.bound); break;
      default:
        checker.work.resultType = v.bound;
        checker.work.resultOffset = v.offset;
        return;
    }
  }
  checker.work.resultType = mkOffset(0);
  checker.work.resultOffset = n;
}

bool isSynonymApplication(Cell head) {
  return isTycon(head) && tycon(head).what == Cell(SYNONYM_DEFN) && argCount == tycon(head).arity;
}

// The synonym's parameters become fresh variables bound to the arguments, so its
// right-hand side is shared, never copied.
void expandSynonym(Cell synonym, Cell& t, int& o) {
  Cell oldT = t;
  int oldO = o;
  const TyconRecord& s = tycon(synonym);
  t = s.defn;
  o = allocKindedVars(s.kind);
  for (int i = s.arity - 1; i >= 0; i--) {
    if (derefType(oldT, oldO) != NO_VAR || cellKind(oldT) != APPLICATION) internalError("expandSynonym");
    bindTypeVar(o + i, snd(oldT), oldO);
    oldT = fst(oldT);
  }
}

// ---------------------------------------------------------------------------
// Kinds

bool sameKind(Cell k1, Cell k2) {
  for (;;) {
    if (k1 == k2) return true;
    if (!isPair(k1) || !isPair(k2)) return false;
    if (!sameKind(fst(k1), fst(k2))) return false;
    k1 = snd(k1);
    k2 = snd(k2);
  }
}

// Bound variables are not followed: the kind an entry was allocated with is
// already that of whatever it is bound to.
Cell getKind(Cell t, int o) {
  switch (cellKind(t)) {
    case APPLICATION: {
      Cell k = getKind(fst(t), o);
      if (cellKind(k) != APPLICATION) internalError("getKind");
      return snd(k);
    }
    case INTEGER: return typeVar(intOf(t)).kind;
    case OFFSET: return typeVar(o + offsetOf(t)).kind;
    case UNIT: return Cell(STAR);
    case LIST: return starKind(1);
    case ARROW: return starKind(2);
    case TYCON: return tycon(t).kind;
    case TUPLE: return starKind(tupleOf(t));
    default: internalError("getKind");
  }
}

Cell starKind(int n) {
  if (n < KIND_CACHE_SIZE && checker.tables.starKinds[n] != Cell()) return checker.tables.starKinds[n];
  Cell k = Cell(STAR);
  for (int i = 0; i < n; i++) k = pair(Cell(STAR), k);
  if (n < KIND_CACHE_SIZE) checker.tables.starKinds[n] = k;
  return k;
}

void freshKindPattern(int n) {
  int b = allocTypeVars(n + 1);
  Cell k;
  if (n < KIND_CACHE_SIZE && checker.tables.kindPatterns[n] != Cell()) {
    k = checker.tables.kindPatterns[n];
  } else {
    k = mkOffset(n);
    for (int i = n - 1; i >= 0; i--) k = pair(mkOffset(i), k);
    if (n < KIND_CACHE_SIZE) checker.tables.kindPatterns[n] = k;
  }
  checker.work.resultType = k;
  checker.work.resultOffset = b;
}
