// Unification of types, with synonym expansion, the occurs check and the matching
// of higher-kinded variables against partial applications; and kind unification.
#include "types/typevars.h"

namespace {

bool isHead(Cell h) {
  Kind k = cellKind(h);
  return k != OFFSET && k != INTEGER;
}

bool occursIn(int v, Cell t, int o, VisitedVars& visited) {
  for (;;) {
    int first = typeVarOf(t, o);
    if (first != NO_VAR && !visited.firstVisit(first)) return false;
    int n = derefType(t, o);
    if (n != NO_VAR) return n == v;
    if (cellKind(t) != APPLICATION) return false;
    if (occursIn(v, snd(t), o, visited)) return true;
    t = fst(t);
  }
}

bool occursIn(int v, Cell t, int o) {
  VisitedVars visited;
  return occursIn(v, t, o, visited);
}

bool bindVarToVar(int x, int y) {
  if (x == y) return true;
  if (checker.work.bindingForbidden) return false;
  if (!sameKind(typeVar(x).kind, typeVar(y).kind)) {
    checker.work.unifyFailure = KINDS_DO_NOT_MATCH;
    return false;
  }
  bindTypeVar(x, mkOffset(0), y);
  return true;
}

bool bindVarToType(int v, Cell t, int o) {
  if (checker.work.bindingForbidden || occursIn(v, t, o)) {
    checker.work.unifyFailure = INFINITE_TYPE;
    return false;
  }
  if (!sameKind(typeVar(v).kind, getKind(t, o))) {
    checker.work.unifyFailure = KINDS_DO_NOT_MATCH;
    return false;
  }
  bindTypeVar(v, t, o);
  return true;
}

// Two spines whose heads differ, one of them a variable with no more arguments
// than the other side: matched from the right, so the variable takes the head
// of the longer side together with its leading arguments.
bool unifySpines(Cell t1, int o1, Cell t2, int o2) {
  for (;;) {
    int x = derefType(t1, o1);
    int y = derefType(t2, o2);
    if (x != NO_VAR && y != NO_VAR) return bindVarToVar(x, y);
    if (x != NO_VAR) return bindVarToType(x, t2, o2);
    if (y != NO_VAR) return bindVarToType(y, t1, o1);
    if (cellKind(t1) == APPLICATION && cellKind(t2) == APPLICATION) {
      // Arguments paired from the right need not have one kind: in (a [] b)
      // against ([t] -> [t]), [] meets [t].
      if (!sameKind(getKind(snd(t1), o1), getKind(snd(t2), o2))) {
        checker.work.unifyFailure = KINDS_DO_NOT_MATCH;
        return false;
      }
      if (!unify(snd(t1), o1, snd(t2), o2)) return false;
      t1 = fst(t1);
      t2 = fst(t2);
      continue;
    }
    checker.work.unifyFailure = nullptr;
    return t1 == t2;
  }
}

}  // namespace

bool unify(Cell t1, int o1, Cell t2, int o2) {
  pollInterrupt();
  for (;;) {
    int x = derefType(t1, o1);
    int y = derefType(t2, o2);
    if (x != NO_VAR && y != NO_VAR) return bindVarToVar(x, y);
    if (x != NO_VAR || y != NO_VAR) {
      // A variable is never bound to a synonym application, only to its expansion.
      Cell& t = x != NO_VAR ? t2 : t1;
      int& o = x != NO_VAR ? o2 : o1;
      Cell h = typeHead(t, o);
      if (isSynonymApplication(h)) {
        expandSynonym(h, t, o);
        continue;
      }
      return x != NO_VAR ? bindVarToType(x, t2, o2) : bindVarToType(y, t1, o1);
    }
    // Neither side is a variable now: one constant, or one skeleton at one offset.
    if (t1 == t2 && (o1 == o2 || !isPair(t1))) return true;

    Cell h1 = typeHead(t1, o1);
    int a1 = argCount;
    Cell h2 = typeHead(t2, o2);
    int a2 = argCount;
    bool head1 = isHead(h1);
    bool head2 = isHead(h2);

    if (head1 && h1 == h2) {
      if (a1 != a2) internalError("unify");
      while (cellKind(t1) == APPLICATION) {
        if (cellKind(t2) != APPLICATION) internalError("unify");
        if (!unify(snd(t1), o1, snd(t2), o2)) return false;
        t1 = fst(t1);
        derefType(t1, o1);
        t2 = fst(t2);
        derefType(t2, o2);
      }
      return true;
    }

    argCount = a1;
    if (isSynonymApplication(h1)) {
      expandSynonym(h1, t1, o1);
      continue;
    }
    argCount = a2;
    if (isSynonymApplication(h2)) {
      expandSynonym(h2, t2, o2);
      continue;
    }

    if ((!head1 && a1 <= a2) || (!head2 && a2 <= a1)) return unifySpines(t1, o1, t2, o2);
    checker.work.unifyFailure = nullptr;
    return false;
  }
}

bool identicalTypes(Cell t1, int o1, Cell t2, int o2) {
  bool saved = checker.work.bindingForbidden;
  checker.work.bindingForbidden = true;
  bool same = unify(t1, o1, t2, o2);
  checker.work.bindingForbidden = saved;
  return same;
}

bool isExactType(Cell scheme, Cell type) {
  if (isTagged(scheme, TYPE_SCHEME) || isTagged(scheme, CONTEXT_TYPE)) return false;
  typeControl(Control::RESET);
  bool exact = identicalTypes(type, 0, scheme, 0);
  typeControl(Control::RESET);
  return exact;
}

// ---------------------------------------------------------------------------
// Kinds: the same table, but no synonyms and no kinds of kinds to check.

bool unifyKinds(Cell k1, int o1, Cell k2, int o2) {
  int x = derefType(k1, o1);
  int y = derefType(k2, o2);
  if (x != NO_VAR && y != NO_VAR) {
    if (x != y) bindTypeVar(x, mkOffset(0), y);
    return true;
  }
  if (x != NO_VAR || y != NO_VAR) {
    int v = x != NO_VAR ? x : y;
    Cell k = x != NO_VAR ? k2 : k1;
    int o = x != NO_VAR ? o2 : o1;
    if (occursIn(v, k, o)) {
      checker.work.unifyFailure = INFINITE_KIND;
      return false;
    }
    bindTypeVar(v, k, o);
    return true;
  }
  if (k1 == Cell(STAR) && k2 == Cell(STAR)) return true;
  if (cellKind(k1) == APPLICATION && cellKind(k2) == APPLICATION)
    return unifyKinds(fst(k1), o1, fst(k2), o2) && unifyKinds(snd(k1), o1, snd(k2), o2);
  checker.work.unifyFailure = nullptr;
  return false;
}
