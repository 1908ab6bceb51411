// Predicates waiting for evidence, and the search that finds their evidence in
// the dictionaries a binding already has (its parameters and what they contain).
#include <cstdio>

#include "base/options.h"
#include "output/output.h"
#include "types/infer.h"

namespace {

TypeChecker::Work& work() { return checker.work; }

// What the variables of a type are, following each binding once.
struct VarCensus {
  bool any = false;
  bool unmarked = false;
  VisitedVars visited;
};

// A variable visited before ends its branch, because what it is bound to has been counted already;
// a shared type is walked once.
void censusType(Cell t, int o, VarCensus& c) {
  for (;;) {
    int first = typeVarOf(t, o);
    if (first != NO_VAR && !c.visited.firstVisit(first)) return;
    int v = derefType(t, o);
    if (v != NO_VAR) {
      c.any = true;
      if (typeVar(v).offset != FIXED_VAR) c.unmarked = true;
      return;
    }
    if (cellKind(t) != APPLICATION) return;
    censusType(snd(t), o, c);
    t = fst(t);
  }
}

// Three outcomes matter to splitPreds: unmarked set means some variable is not fixed, any alone
// means the variables left are all fixed, and neither means the predicate is constant.
VarCensus censusPred(Cell pred, int o) {
  VarCensus c;
  for (; cellKind(pred) == APPLICATION; pred = fst(pred)) censusType(snd(pred), o, c);
  return c;
}

bool isSelection(Cell e) { return cellKind(e) == APPLICATION && cellKind(fst(e)) == SELECTOR; }

// Every argument of the two predicates denotes the same type.
bool identicalPreds(Cell p, int po, Cell q, int qo) {
  for (; cellKind(p) == APPLICATION && cellKind(q) == APPLICATION; p = fst(p), q = fst(q))
    if (!identicalTypes(snd(p), po, snd(q), qo)) return false;
  return p == q;
}

// The best path found so far in one evidFrom call.
struct Best {
  explicit Best(Roots& roots) : path(roots.hold(NIL)) {}
  Cell& path;
  int cost = -1;
  // Keeps sub, found at component k, when it improves on what is kept; true when
  // the search may stop here.
  bool offer(int k, Cell sub) {
    // The register still holds the cost left by the evidFrom call that produced sub; negative
    // means nothing was found. Passing through component k adds one step, and ties keep the
    // earlier path: with 3 kept, a sub of cost 2 gives 3 and is refused.
    int c = work().evidCost;
    if (c < 0 || (cost >= 0 && c + 1 >= cost)) return false;
    path = cons(mkSelector(k), sub);
    cost = c + 1;
    return toggles.anyEvidence != 0;
  }
};

[[noreturn]] void possibleLoop() {
  errorHeader(0);
  std::printf("Possible loop for instance ");
  printPred(stdout, extractPred(work().evidTarget, work().evidTargetOffset));
  std::printf("\n");
  errorAbort();
}

}  // namespace

Cell predClass(Cell pred) {
  while (cellKind(pred) == APPLICATION) pred = fst(pred);
  return pred;
}

// The returned cell is the very one the pending entry holds, so overwriting the entry's evidence
// later also changes it wherever the caller has put it.
Cell addPred(Cell pred, int o) {
  Cell ev = pair(DICT_PARAM, textCell(inventDictText()));
  work().pendingPreds = cons(pair(pred, pair(mkInt(o), ev)), work().pendingPreds);
  return ev;
}

Cell contextEntries(Cell preds, int o) {
  Roots roots;
  Cell& entries = roots.hold(NIL);
  for (Cell ps = preds; isPair(ps); ps = snd(ps)) {
    Cell ev = pair(DICT_PARAM, textCell(inventDictText()));
    entries = cons(pair(fst(ps), pair(mkInt(o), ev)), entries);
  }
  return rev(entries);
}

void markPred(Cell entry) {
  int o = entryOffset(entry);
  for (Cell p = entryPred(entry); cellKind(p) == APPLICATION; p = fst(p)) markType(snd(p), o);
}

Cell extractPreds(Cell entries) {
  Roots roots;
  Cell& preds = roots.hold(NIL);
  for (Cell es = entries; isPair(es); es = snd(es))
    preds = cons(extractPred(entryPred(fst(es)), entryOffset(fst(es))), preds);
  return rev(preds);
}

// The list cells of pendingPreds are relinked onto the kept and deferred lists,
// so classifying allocates nothing beyond the dictionaries it builds.
Cell splitPreds(int line, const char* context, Cell expr, Cell deferredBefore) {
  Roots roots;
  Cell& kept = roots.hold(NIL);
  Cell& deferred = roots.hold(deferredBefore);
  Cell& ps = roots.hold(work().pendingPreds);
  Cell& entry = roots.hold(NIL);  // the entry being classified, in no list meanwhile
  work().pendingPreds = Cell();
  while (isPair(ps)) {
    Cell cell = ps;
    // Step on before the cell is relinked, since setSnd below replaces its tail.
    ps = snd(ps);
    entry = fst(cell);
    VarCensus c = censusPred(entryPred(entry), entryOffset(entry));
    if (c.unmarked) {
      setSnd(cell, kept);
      kept = cell;
    } else if (!c.any) {
      TypeChecker::Work& w = work();
      w.dictLine = line;
      w.dictContext = context;
      w.dictExpr = expr;
      w.dictPred = entryPred(entry);
      w.dictPredOffset = entryOffset(entry);
      w.dictDepth = 0;
      Cell dictionary = makeDict(entryPred(entry), entryOffset(entry));
      // Overwritten in place, so whatever already refers to this evidence cell sees the finished
      // dictionary; the entry itself is then dropped.
      overwrite(entryEvidence(entry), dictionary);
      w.dictContext = nullptr;
      w.dictExpr = Cell();
      w.dictPred = Cell();
    } else {
      setSnd(cell, deferred);
      deferred = cell;
    }
  }
  work().pendingPreds = kept;
  return deferred;
}

// Tests each entry once against the others still listed: a derivable one is dropped, any other
// moves to the end. For Eq a and Ord a, Eq a is found as a superclass of Ord a and dropped, then
// Ord a faces an empty list and stays. A dropped entry is no longer on offer, so evidence cannot
// come to depend on itself.
Cell simplifyPreds(Cell given) {
  Roots roots;
  Cell& entries = roots.hold(given);
  for (int n = length(entries); n > 0; n--) {
    Cell first = entries;
    Cell rest = snd(first);
    Cell entry = fst(first);
    Cell ev = evidenceFrom(rest, entryPred(entry), entryOffset(entry));
    if (ev != Cell()) {
      bindEvidence(entryEvidence(entry), ev);
      entries = rest;
    } else {
      setSnd(first, Cell());
      entries = appendOnto(rest, first);
    }
  }
  return entries;
}

Cell evidenceFrom(Cell available, Cell pred, int o) {
  TypeChecker::Work& w = work();
  w.evidTarget = pred;
  w.evidTargetOffset = o;
  w.evidClass = predClass(pred);
  w.evidDepth = 0;
  Roots roots;
  Cell& result = roots.hold(NIL);
  int best = -1;
  for (Cell as = available; isPair(as); as = snd(as)) {
    Cell entry = fst(as);
    Cell path = evidFrom(entryPred(entry), entryOffset(entry));
    int cost = w.evidCost;
    if (cost < 0 || (result != Cell() && cost >= best)) continue;
    // The path's cells become the selections, innermost first.
    result = reverseOnto(path, entryEvidence(entry));
    best = cost;
    if (toggles.anyEvidence) break;
  }
  w.evidTarget = Cell();
  w.evidClass = Cell();
  return result;
}

// Searches the dictionary of p, depth first, for the target in the evid registers. The path lists
// selectors from p inwards and evidCost is its length. Callers must test evidCost, because an
// empty path is returned both on failure (-1) and when p itself is the target (0).
Cell evidFrom(Cell p, int po) {
  TypeChecker::Work& w = work();
  // Depths 0 to 7 are searched; a nested call at 8 stops with an error, or counts as not found
  // under failSilently. This bounds contexts that lead back to themselves.
  if (w.evidDepth >= EVIDENCE_DEPTH_LIMIT) {
    if (!toggles.failSilently) possibleLoop();
    w.evidCost = -1;
    return Cell();
  }
  int depth = w.evidDepth++;
  Cell c = predClass(p);
  if (c == w.evidClass && identicalPreds(p, po, w.evidTarget, w.evidTargetOffset)) {
    w.evidDepth = depth;
    w.evidCost = 0;
    return Cell();
  }

  const ClassRecord& cls = cclass(c);
  // Superclass dictionaries are numbered after the members, and the instance's context after
  // those: with 3 members and 2 superclasses, the superclasses are components 4 and 5 and the
  // context starts at 6.
  int k = cls.memberCount + 1;
  int co = allocKindedVars(cls.kinds);
  // Ties the class's variables to p's arguments, so the superclass predicates, read at offset co,
  // speak of the same types.
  if (!matchPred(cls.head, co, p, po)) internalError("evidFrom");

  Roots roots;
  Best best(roots);
  bool done = false;
  for (Cell ss = cls.supers; !done && isPair(ss); ss = snd(ss), k++)
    done = best.offer(k, evidFrom(fst(ss), co));

  for (Cell is = cls.instances; !done && isPair(is); is = snd(is)) {
    const InstanceRecord& in = inst(fst(is));
    int io = allocKindedVars(in.kinds);
    if (!matchPred(in.head, io, p, po)) {
      // Gives back the variables just allocated for an instance that does not match.
      w.typeVarCount = io;
      continue;
    }
    for (Cell qs = in.context; !done && isPair(qs); qs = snd(qs), k++)
      done = best.offer(k, evidFrom(fst(qs), io));
    break;
  }

  w.evidDepth = depth;
  w.evidCost = best.cost;
  return best.path;
}

namespace {

[[noreturn]] void cannotDerive(int line, const char* context, Cell expr, Cell available,
                               Cell required) {
  errorHeader(line);
  std::printf("Cannot derive instance in %s", context);
  std::printf("\n*** Expression        : ");
  printExpr(stdout, expr);
  std::printf("\n*** Context           : ");
  printContext(stdout, extractPreds(available));
  std::printf("\n*** Required instance : ");
  printPred(stdout, extractPred(entryPred(required), entryOffset(required)));
  std::printf("\n");
  errorAbort();
}

}  // namespace

void deriveFromContext(int line, const char* context, Cell expr, Cell available, Cell required) {
  for (Cell rs = required; isPair(rs); rs = snd(rs)) {
    Cell entry = fst(rs);
    Cell v = evidenceFrom(available, entryPred(entry), entryOffset(entry));
    if (v == Cell()) cannotDerive(line, context, expr, available, entry);
    bindEvidence(entryEvidence(entry), v);
  }
}

// The required entries are another binding's own parameters: their cells are
// left alone, and the evidence is passed as arguments instead.
Cell applyDerived(int line, const char* context, Cell expr, Cell available, Cell required, Cell e) {
  Roots roots;
  Cell& applied = roots.hold(e);
  for (Cell rs = required; isPair(rs); rs = snd(rs)) {
    Cell entry = fst(rs);
    Cell v = evidenceFrom(available, entryPred(entry), entryOffset(entry));
    if (v == Cell()) cannotDerive(line, context, expr, available, entry);
    applied = ap(applied, v);
  }
  return applied;
}

// A selection can be copied over ev, as the copy still points to the dictionary it selects from.
// Other evidence, such as a parameter, is linked through selector 0, so ev follows that cell if it
// is overwritten later.
void bindEvidence(Cell ev, Cell evidence) {
  if (isSelection(evidence)) {
    overwrite(ev, evidence);
  } else {
    setFst(ev, mkSelector(0));
    setSnd(ev, evidence);
  }
}

void prependEvidence(Cell entries, Cell alternative) {
  Cell evs;
  // This loop reverses the entries and reverseOnto turns them back, so the evidence precedes the
  // alternative's patterns in entry order: d1 and d2 before x give d1 d2 x.
  for (Cell es = entries; isPair(es); es = snd(es)) evs = cons(entryEvidence(fst(es)), evs);
  setFst(alternative, reverseOnto(evs, fst(alternative)));
}
