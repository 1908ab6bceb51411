// Static analysis driver and dependency analysis: the fixed order of the checks
// of a script, the resolution of every variable occurrence to what binds it,
// and the split of each list of bindings into dependency-ordered binding groups.
#include "static/internal.h"

#include "input/input.h"

namespace {

// While a list of bindings is analysed each binding carries a dependency slot
// between its variables and its signature slot.
void addDependencySlot(Cell b) { setSnd(b, pair(Cell(), snd(b))); }
// Dropping the extra pair leaves the signature slot and the body untouched, so whatever was
// rewritten in the body while the slot was there is kept.
void removeDependencySlot(Cell b) { setSnd(b, snd(snd(b))); }
Cell& dependencySlot(Cell b) { return fstRef(snd(b)); }

// Fills b's dependency slot by walking its right sides. The list at fst(w.depends) is emptied
// first, and depVar adds to it each binding of this scope that is used, even from inside a nested
// let. The scope must be open and the slot already added, since the body is looked up one pair
// deeper than usual. The pattern of a pattern binding is not walked, because getBindings has
// checked it already.
void depBinding(Cell b) {
  StaticWork& w = staticState.work;
  setFst(w.depends, Cell());
  Cell body = snd(snd(snd(b)));
  if (isFunctionBinding(b)) {
    for (Cell alts = body; alts != NIL; alts = snd(alts)) depAlt(fst(alts));
  } else {
    depRhs(snd(body));
  }
  dependencySlot(b) = fst(w.depends);
}

// The first right side of a binding, whose line names the binding.
int bindingLine(Cell b) {
  // This reads the layout without a dependency slot, so it must not be called between adding and
  // removing the slots.
  Cell body = snd(snd(b));
  return rhsLine(isFunctionBinding(b) ? snd(fst(body)) : snd(body));
}

// A name that exists but is still marked RESERVED_DEFN is accepted, and one with another
// definition is an error. A new name gets the same mark.
void enterTopLevelName(Cell var, int line) {
  Text t = textOf(var);
  Cell n = findName(t);
  if (n == NIL) {
    n = newName(t);
    name(n).defn = RESERVED_DEFN;
  } else if (name(n).defn != RESERVED_DEFN) {
    errorAt(line, "Attempt to redefine variable \"%s\"", textToStr(t));
  }
  name(n).line = static_cast<std::int16_t>(line);
}

// Local definitions: their bindings form a scope of their own.
template <class Body>
void depLocal(Cell letPair, Body body) {
  Cell decls = getBindingsAndSigs(fst(letPair));
  setFst(letPair, decls);
  enterDepScope(decls);
  // The tree now holds the groups, but the open scope keeps the flat list, which is what depVar
  // searches while body runs.
  setFst(letPair, depBindings(decls));
  body();
  leaveDepScope();
}

// A NIL entry has no alternatives to walk. What depVar collects here lands in the top scope's list
// and is dropped with it, so members take no part in the binding groups.
void depMemberAlternatives(Cell names) {
  for (; names != NIL; names = snd(names))
    if (fst(names) != NIL)
      for (Cell alts = name(fst(names)).defn; alts != NIL; alts = snd(alts)) depAlt(fst(alts));
}

}  // namespace

// The order of the steps matters. Constructors must be in the name table before getBindingsAndSigs
// checks patterns, because findConstrName rejects an unknown one.
void checkDefns() {
  ScriptLists& s = scriptLists;
  resetStatic();

  for (Cell ts = s.tyconDefns; ts != NIL; ts = snd(ts)) checkTyconDefn(fst(ts));
  checkSynonyms(s.tyconDefns);
  // From here on the list holds groups instead of single type constructors, which is why the loops
  // below are nested.
  s.tyconDefns = sccTycons(s.tyconDefns);
  for (Cell gs = s.tyconDefns; gs != NIL; gs = snd(gs)) {
    kindTyconGroup(fst(gs));
    for (Cell ts = fst(gs); ts != NIL; ts = snd(ts))
      if (tycon(fst(ts)).what == DATA_DEFN) addConstructors(fst(ts));
  }
  s.tyconDefns = Cell();

  for (Cell cs = s.classDefns; cs != NIL; cs = snd(cs)) checkClassDefn(fst(cs));
  Roots roots;
  // The groups are held by a root that the loop itself advances, while classDefns stays a flat
  // list for the walk over the defaults further down.
  for (Cell& gs = roots.hold(sccClasses(s.classDefns)); gs != NIL; gs = snd(gs)) {
    kindClassGroup(fst(gs));
    for (Cell cs = fst(gs); cs != NIL; cs = snd(cs)) addMembers(fst(cs));
  }

  // instDefn conses each instance onto the front, so the list is last first until it is reversed
  // here.
  s.instDefns = rev(s.instDefns);
  for (Cell is = s.instDefns; is != NIL; is = snd(is)) checkInstDefn(fst(is));

  moveRestrictedSignatures();
  s.valDefns = getBindingsAndSigs(s.valDefns);

  // A fixity needs a definition: a binding here, or a constructor or member
  // made by this script.
  for (Cell ops = s.opDefns; ops != NIL; ops = snd(ops)) {
    Text t = textOf(fst(ops));
    if (findBinding(s.valDefns, t) != NIL) continue;
    Cell n = findName(t);
    if (n != NIL && isInCurrentScript(n)) continue;
    errorAt(0, "No top level definition for operator symbol \"%s\"", textToStr(t));
  }

  for (Cell bs = s.valDefns; bs != NIL; bs = snd(bs)) {
    Cell b = fst(bs);
    int line = bindingLine(b);
    if (isFunctionBinding(b)) {
      enterTopLevelName(fst(b), line);
    } else {
      for (Cell vs = fst(b); vs != NIL; vs = snd(vs)) enterTopLevelName(fst(vs), line);
    }
  }
  checkRestrictedBindings();

  StaticWork& w = staticState.work;
  // The scope stacks must start empty together, since depVar steps through them in parallel.
  w.bounds = w.bindingsInScope = w.depends = Cell();
  w.scopeIndexes.clear();
  enterDepScope(s.valDefns);
  s.valDefns = dependencyAnalysis(s.valDefns);

  // The top scope is still open, so the bodies of default and instance members can refer to the
  // script's own bindings.
  for (Cell cs = s.classDefns; cs != NIL; cs = snd(cs)) depMemberAlternatives(cclass(fst(cs)).defaults);
  for (Cell is = s.instDefns; is != NIL; is = snd(is)) depMemberAlternatives(inst(fst(is)).members);

  leaveDepScope();
  resetStatic();
}

// An expression at the prompt sees the global names only.
void checkExpr() {
  resetStatic();
  // Even with no bindings a scope has to be open, because a pattern inside the expression puts its
  // variables into fst(w.bounds).
  enterDepScope(Cell());
  scriptLists.inputExpr = depExpr(0, scriptLists.inputExpr);
  leaveDepScope();
  resetStatic();
}

// Pushes one entry on each of four parallel stacks: the three lists grow at the front,
// scopeIndexes at the back. Each call needs a matching leaveDepScope in nested order, or depVar
// would search one scope's bindings with another scope's index.
void enterDepScope(Cell bindings) {
  StaticWork& w = staticState.work;
  w.bounds = cons(Cell(), w.bounds);
  w.bindingsInScope = cons(bindings, w.bindingsInScope);
  w.depends = cons(Cell(), w.depends);
  w.scopeIndexes.emplace_back().cover(bindings);
}

void leaveDepScope() {
  StaticWork& w = staticState.work;
  w.bounds = snd(w.bounds);
  w.bindingsInScope = snd(w.bindingsInScope);
  w.depends = snd(w.depends);
  w.scopeIndexes.pop_back();
}

// Expects the scope of these bindings to be open. All slots are added before the first binding is
// analysed and removed after the last group is built, since the walk in sccBindings reads the slot
// of each binding it reaches. The result is a list of groups made of the same binding cells.
Cell depBindings(Cell bindings) {
  for (Cell bs = bindings; bs != NIL; bs = snd(bs)) addDependencySlot(fst(bs));
  for (Cell bs = bindings; bs != NIL; bs = snd(bs)) depBinding(fst(bs));
  Cell groups = sccBindings(bindings);
  for (Cell bs = bindings; bs != NIL; bs = snd(bs)) removeDependencySlot(fst(bs));
  return groups;
}

// Does the work of depBindings for the top level and reports progress after each binding.
Cell dependencyAnalysis(Cell bindings) {
  progressStart("Dependency analysis", length(bindings));
  for (Cell bs = bindings; bs != NIL; bs = snd(bs)) addDependencySlot(fst(bs));
  long done = 0;
  for (Cell bs = bindings; bs != NIL; bs = snd(bs)) {
    depBinding(fst(bs));
    progressStep(++done);
  }
  Cell groups = sccBindings(bindings);
  for (Cell bs = bindings; bs != NIL; bs = snd(bs)) removeDependencySlot(fst(bs));
  progressEnd();
  return groups;
}

// If f and g use each other and h uses f, the list (f g h) becomes ((f g) (h)): g finds f's visit
// number 1 and passes it back as its low value, so both are popped when f completes, and h then
// finds f's slot at 0 and ignores it.
Cell sccBindings(Cell bindings) { return sccWalk(bindings, dependencySlot); }

// Pattern variables join the innermost scope instead of opening a new one, so uses in the right
// side still count for the binding under analysis. Restoring the saved list ends their scope.
void depAlt(Cell alt) {
  StaticWork& w = staticState.work;
  Cell saved = fst(w.bounds);
  bindPats(rhsLine(snd(alt)), fst(alt));
  depRhs(snd(alt));
  setFst(w.bounds, saved);
}

// A right side is a let around another right side, a list of guards that each carry a line, or a
// plain pair of line and expression.
void depRhs(Cell rhs) {
  switch (cellKind(rhs)) {
    case LET_IN:
      depLocal(snd(rhs), [rhs] { depRhs(snd(snd(rhs))); });
      break;
    case GUARD_LIST:
      for (Cell gs = snd(rhs); gs != NIL; gs = snd(gs)) {
        Cell g = fst(gs);
        int line = intOf(fst(g));
        setFst(snd(g), depExpr(line, fst(snd(g))));
        setSnd(snd(g), depExpr(line, snd(snd(g))));
      }
      break;
    default:
      setSnd(rhs, depExpr(intOf(fst(rhs)), snd(rhs)));
      break;
  }
}

// Rewrites the expression in place where it can, but a variable or constructor is replaced by
// another cell, so the caller must store the result back.
Cell depExpr(int line, Cell e) {
  switch (cellKind(e)) {
    case IDENT_VAR:
    case OPER_VAR:
      return depVar(line, e);
    case IDENT_CON:
    case OPER_CON:
      return findConstrName(line, textOf(e));
    case LET_IN: {
      Cell let = snd(e);
      depLocal(let, [line, let] { setSnd(let, depExpr(line, snd(let))); });
      return e;
    }
    case IF_THEN_ELSE: {
      Cell parts = snd(e);
      setFst(parts, depExpr(line, fst(parts)));
      setFst(snd(parts), depExpr(line, fst(snd(parts))));
      setSnd(snd(parts), depExpr(line, snd(snd(parts))));
      return e;
    }
    case LAMBDA:
      // A lambda's content has the shape of a function's alternative: a list of patterns and a
      // right side.
      depAlt(snd(e));
      return e;
    case LIST_LITERAL:
      for (Cell es = snd(e); es != NIL; es = snd(es)) setFst(es, depExpr(line, fst(es)));
      return e;
    case COMPREHENSION:
      depComp(line, snd(e), snd(snd(e)));
      return e;
    case TYPED_EXPR: {
      Cell parts = snd(e);
      setFst(parts, depExpr(line, fst(parts)));
      setSnd(parts, checkSigType(line, "expression", fst(parts), snd(parts)));
      return e;
    }
    case CASE_OF: {
      StaticWork& w = staticState.work;
      setFst(snd(e), depExpr(line, fst(snd(e))));
      for (Cell alts = snd(snd(e)); alts != NIL; alts = snd(alts)) {
        Cell alt = fst(alts);
        Cell saved = fst(w.bounds);
        // A case alternative has a single pattern, not a list, so depAlt does not fit here.
        setFst(alt, bindPat(line, fst(alt)));
        depRhs(snd(alt));
        setFst(w.bounds, saved);
      }
      return e;
    }
    case APPLICATION:
      setFst(e, depExpr(line, fst(e)));
      setSnd(e, depExpr(line, snd(e)));
      return e;
    case AS_PATTERN:
      errorAt(line, "Illegal `@' in expression");
    case LAZY_PATTERN:
      errorAt(line, "Illegal `~' in expression");
    case WILDCARD:
      errorAt(line, "Illegal `_' in expression");
    case STRING_LIT:
    case INTEGER:
    case FLOAT_VALUE:
    case UNIT:
    case NAME:
    case TUPLE:
    case CHAR_VALUE:
      return e;
    default:
      internalError("in depExpr");
  }
}

// Each qualifier is in the scope of the ones before it; a generator's
// expression is not in the scope of its own pattern.
void depComp(int line, Cell comp, Cell quals) {
  // The result expression is resolved last, at the deepest call, when all qualifiers are in scope.
  // In [e | x <- xs, y <- f x] the order is xs, f x with x bound, then e with x and y bound.
  if (quals == NIL) {
    setFst(comp, depExpr(line, fst(comp)));
    return;
  }
  Cell q = fst(quals);
  switch (cellKind(q)) {
    case GUARD_QUALIFIER:
      setSnd(q, depExpr(line, snd(q)));
      depComp(line, comp, snd(quals));
      break;
    case LET_QUALIFIER: {
      Cell decls = getBindingsAndSigs(snd(q));
      setSnd(q, decls);
      enterDepScope(decls);
      setSnd(q, depBindings(decls));
      depComp(line, comp, snd(quals));
      leaveDepScope();
      break;
    }
    case GENERATOR: {
      StaticWork& w = staticState.work;
      Cell saved = fst(w.bounds);
      Cell gen = snd(q);
      setSnd(gen, depExpr(line, snd(gen)));
      setFst(gen, bindPat(line, fst(gen)));
      depComp(line, comp, snd(quals));
      setFst(w.bounds, saved);
      break;
    }
    default:
      internalError("in depExpr");
  }
}

// A use of a binding of some enclosing scope is a dependency of the binding
// being analysed in that scope.
Cell depVar(int line, Cell v) {
  StaticWork& w = staticState.work;
  Text t = textOf(v);
  auto index = w.scopeIndexes.rbegin();
  // scopeIndexes runs outermost first, unlike the three lists, so it is followed from its back.
  for (Cell bs = w.bounds, ss = w.bindingsInScope, ds = w.depends; bs != NIL;
       bs = snd(bs), ss = snd(ss), ds = snd(ds), ++index) {
    // Pattern variables are tried before the bindings of the same scope because they are bound
    // further in, so the x of f x = x hides a binding x beside f.
    for (Cell vs = fst(bs); vs != NIL; vs = snd(vs))
      if (textOf(fst(vs)) == t) return fst(vs);
    Cell b = index->find(fst(ss), t);
    if (b != NIL) {
      // The dependency goes to the scope that owns b: a local definition inside f that uses a
      // top-level g makes f depend on g. The test keeps the list free of duplicates.
      if (isMember(b, fst(ds)) == NIL) setFst(ds, cons(b, fst(ds)));
      // A function binding has one variable cell, which its uses then share; a pattern binding has
      // a list of them, so the occurrence itself is kept.
      return isFunctionBinding(b) ? fst(b) : v;
    }
  }
  Cell n = findName(t);
  if (n == NIL) errorAt(line, "Undefined variable \"%s\"", textToStr(t));
  return n;
}
