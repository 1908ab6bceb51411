// Binding groups: inferring the members of a group together, choosing the
// group's context, adding dictionary parameters and arguments, generalising, and
// checking declared signatures.
#include <cstdio>

#include "output/output.h"
#include "types/infer.h"

namespace {

TypeChecker::Work& work() { return checker.work; }

// Bindings still carry their signature slot while the group is typed.
Cell bindingSig(Cell b) { return fst(snd(b)); }
// A function binding is (var, (sig, alts)) and a pattern binding (vars, (sigs, (pattern, rhs))).
// These accessors hold only until typeBindingGroup strips the signature slot; after that snd(b) is
// the alternatives or the (pattern, rhs) pair itself.
Cell bindingAlts(Cell b) { return snd(snd(b)); }              // function binding
Cell bindingRhs(Cell b) { return snd(snd(snd(b))); }          // pattern binding

// The line of the binding's (first) right-hand side.
int bindingLine(Cell b) {
  return rhsLineOf(isFunctionBinding(b) ? snd(fst(bindingAlts(b))) : bindingRhs(b));
}

// The binding's first variable.
Cell firstMember(Cell b) { return isFunctionBinding(b) ? fst(b) : fst(fst(b)); }

// A pattern binding has a list of signatures running parallel to its variables, with a null cell
// where a variable has none, so a non-empty list alone proves nothing.
bool hasSignature(Cell b) {
  if (isFunctionBinding(b)) return bindingSig(b) != Cell();
  for (Cell ss = bindingSig(b); isPair(ss); ss = snd(ss))
    if (fst(ss) != Cell()) return true;
  return false;
}

enum class GroupKind { RESTRICTED, EXPLICIT, IMPLICIT };

// A pattern binding restricts the group whatever is declared. An argumentless binding restricts it
// only if no member at all has a signature: x = e alone is RESTRICTED, but grouped with a signed f
// it is EXPLICIT. The typing functions rely on this: EXPLICIT and IMPLICIT groups hold function
// bindings only.
GroupKind classify(Cell group) {
  bool pattern = false, simple = false, signature = false;
  for (Cell bs = group; isPair(bs); bs = snd(bs)) {
    Cell b = fst(bs);
    if (!isFunctionBinding(b)) pattern = true;
    else if (fst(fst(bindingAlts(b))) == Cell()) simple = true;
    if (hasSignature(b)) signature = true;
  }
  if (pattern || (simple && !signature)) return GroupKind::RESTRICTED;
  return signature ? GroupKind::EXPLICIT : GroupKind::IMPLICIT;
}

// Returns the (variable, type) pair itself, not a copy, so generaliseAss can replace the type in
// place. The type is an INTEGER type variable number until then.
Cell findGroupAssumption(Cell member) {
  Text t = textOf(member);
  for (Cell as = groupFrame(); isPair(as); as = snd(as))
    if (textOf(fst(fst(as))) == t) return fst(as);
  return Cell();
}

// Applies f to every member (variable) of every binding of the group.
template <typename F>
void forEachMember(Cell group, F f) {
  for (Cell bs = group; isPair(bs); bs = snd(bs)) {
    Cell b = fst(bs);
    if (isFunctionBinding(b)) {
      f(b, fst(b), bindingSig(b));
    } else {
      Cell ss = bindingSig(b);
      // Variables and signatures advance in step; once the signature list runs out, the remaining
      // variables are passed a null signature.
      for (Cell vs = fst(b); isPair(vs); vs = snd(vs)) {
        f(b, fst(vs), isPair(ss) ? fst(ss) : Cell());
        if (isPair(ss)) ss = snd(ss);
      }
    }
  }
}

// Infers a group that gets no context and no dictionary parameters. Predicates that arise here are
// handed on to the enclosing scope through pendingPreds.
void typeRestrictedGroup(Cell group) {
  TypeChecker::Work& w = work();
  Roots roots;
  Cell& saved = roots.hold(w.pendingPreds);
  w.pendingPreds = Cell();
  occurrenceFrame() = RESTRICTED_GROUP;
  forEachMember(group, [](Cell b, Cell var, Cell sig) {
    // assumeGroupVar leaves the signature's predicates in resultPreds, so they must be tested
    // before another call replaces them. A signature without a context is accepted.
    assumeGroupVar(var, sig);
    if (sig != Cell() && work().resultPreds != Cell())
      errorAt(bindingLine(b), "Explicit overloaded type for \"%s\" not permitted in restricted binding",
              textToStr(textOf(var)));
  });
  for (Cell bs = group; isPair(bs); bs = snd(bs)) typeBind(fst(bs));

  markEnvironment(saved);
  Cell first = fst(group);
  Cell deferred = splitPreds(bindingLine(first), "binding group", firstMember(first), saved);
  // Both halves of the split go outward, because no member takes dictionary parameters that could
  // supply the retained ones.
  w.pendingPreds = appendOnto(w.pendingPreds, deferred);
  // The group has no context, so a variable its predicates constrain must stay
  // shared with the scope that resolves them. A top-level group with predicates
  // left is rejected anyway, and its report shows them generalised.
  if (group != inference.topLevelGroup)
    for (Cell ps = w.pendingPreds; isPair(ps); ps = snd(ps)) markPred(fst(ps));
  forEachMember(group, [](Cell, Cell var, Cell) { generaliseAss(0, Cell(), var); });
}

// Infers one context for the whole group and gives it to all members, even those that need only
// part of it. Calls between members can then pass their dictionaries along unchanged.
void typeImplicitGroup(Cell group) {
  TypeChecker::Work& w = work();
  Roots roots;
  Cell& saved = roots.hold(w.pendingPreds);
  w.pendingPreds = Cell();
  // All members need an assumption before the first body is typed, since bodies may refer to
  // members bound later.
  for (Cell bs = group; isPair(bs); bs = snd(bs)) assumeGroupVar(fst(fst(bs)), Cell());
  for (Cell bs = group; isPair(bs); bs = snd(bs)) typeBind(fst(bs));

  markEnvironment(saved);
  Cell first = fst(group);
  // The split leaves in pendingPreds what the group will abstract over; the returned list is the
  // saved predicates plus those left to the enclosing scope.
  Cell& deferred =
      roots.hold(splitPreds(bindingLine(first), "implicitly typed binding group", firstMember(first), saved));
  w.pendingPreds = simplifyPreds(w.pendingPreds);
  if (w.pendingPreds != Cell()) {
    // Recorded uses of members gain the dictionary arguments that qualifyBinding adds as
    // parameters below. Both steps take the same list, so arguments and parameters agree in number
    // and order.
    for (Cell cs = occurrenceFrame(); isPair(cs); cs = snd(cs)) addEvidParams(w.pendingPreds, fst(cs));
    for (Cell bs = group; isPair(bs); bs = snd(bs)) qualifyBinding(w.pendingPreds, fst(bs));
  }
  // The context's variables are numbered first, and each member then restarts at n. If the context
  // uses one variable, n is 1: it keeps offset 0 in all members, and a member's further variables
  // start at 1.
  restartGenerics(0);
  Cell& preds = roots.hold(extractPreds(w.pendingPreds));
  int n = w.genericCount;
  for (Cell bs = group; isPair(bs); bs = snd(bs)) generaliseAss(n, preds, fst(fst(bs)));
  w.pendingPreds = deferred;
}


// Members with a signature are checked against their own declared context; those without one share
// the first declared context, c1. The lists contexts and recorded have one entry per signed
// member, in group order, so the loops below advance them only at signed members.
void typeExplicitGroup(Cell group) {
  TypeChecker::Work& w = work();
  Roots roots;
  Cell& saved = roots.hold(w.pendingPreds);
  w.pendingPreds = Cell();
  Cell& contexts = roots.hold(NIL);
  for (Cell bs = group; isPair(bs); bs = snd(bs)) {
    Cell b = fst(bs);
    assumeGroupVar(fst(b), bindingSig(b));
    if (bindingSig(b) != Cell()) contexts = cons(contextEntries(w.resultPreds, w.resultOffset), contexts);
  }
  contexts = rev(contexts);
  // Never taken from an empty list: classify returns EXPLICIT only if some member has a signature.
  Cell c1 = fst(contexts);

  // The predicates and occurrences of unsigned members are not cleared afterwards, so they land in
  // the first signed member's record and are resolved from c1, the context these members receive.
  for (Cell bs = group; isPair(bs); bs = snd(bs))
    if (bindingSig(fst(bs)) == Cell()) typeBind(fst(bs));
  // Pairs (predicates, occurrences), one per member with a signature, in order.
  Cell& recorded = roots.hold(NIL);
  for (Cell bs = group; isPair(bs); bs = snd(bs)) {
    if (bindingSig(fst(bs)) == Cell()) continue;
    typeBind(fst(bs));
    recorded = cons(pair(w.pendingPreds, occurrenceFrame()), recorded);
    w.pendingPreds = Cell();
    occurrenceFrame() = Cell();
  }
  recorded = rev(recorded);

  markEnvironment(saved);
  Cell& deferred = roots.hold(saved);
  Cell cs = contexts;
  Cell rs = recorded;
  for (Cell bs = group; isPair(bs); bs = snd(bs)) {
    Cell b = fst(bs);
    if (bindingSig(b) == Cell()) continue;
    Cell context = fst(cs);
    int line = bindingLine(b);
    w.pendingPreds = fst(fst(rs));
    deferred = splitPreds(line, "binding group", fst(b), deferred);
    // What remains after the split must follow from the declared context, because a signature
    // fixes the dictionary parameters and inference may not add more.
    deriveFromContext(line, "binding group", fst(b), context, w.pendingPreds);
    for (Cell os = snd(fst(rs)); isPair(os); os = snd(os)) {
      Cell occurrence = fst(os);
      Text t = textOf(occurrence);
      // The occurrence needs the dictionaries of the member it names, built from the context of
      // the member it occurs in. If f has context C1 and calls g with context C2, C2's evidence is
      // derived from C1. A null context needs no arguments. The variable is rebuilt because the
      // occurrence cell itself is overwritten.
      Cell k = explPreds(t, group, contexts);
      if (k != Cell())
        overwrite(occurrence,
                  applyDerived(line, "binding group", fst(b), context, k, pair(IDENT_VAR, textCell(t))));
    }
    cs = snd(cs);
    rs = snd(rs);
  }

  cs = contexts;
  for (Cell bs = group; isPair(bs); bs = snd(bs)) {
    Cell b = fst(bs);
    if (bindingSig(b) != Cell()) {
      qualifyBinding(fst(cs), b);
      cs = snd(cs);
    } else {
      qualifyBinding(c1, b);
    }
  }

  // The members without a signature and the first one with a signature share
  // C1's numbering; every further member with a signature has its own.
  restartGenerics(0);
  Cell& preds = roots.hold(extractPreds(c1));
  int n = w.genericCount;
  Cell firstSigned;
  for (Cell bs = group; isPair(bs); bs = snd(bs)) {
    Cell b = fst(bs);
    if (bindingSig(b) != Cell()) {
      // Further signed members are left for the loop below, which numbers each from 0 with its own
      // context.
      if (firstSigned != Cell()) continue;
      firstSigned = b;
    }
    generaliseAss(n, preds, fst(b));
  }
  cs = contexts;
  for (Cell bs = group; isPair(bs); bs = snd(bs)) {
    Cell b = fst(bs);
    if (bindingSig(b) == Cell()) continue;
    if (b != firstSigned) {
      restartGenerics(0);
      Cell& own = roots.hold(extractPreds(fst(cs)));
      generaliseAss(w.genericCount, own, fst(b));
    }
    cs = snd(cs);
  }
  w.pendingPreds = deferred;
}

}  // namespace

// Marks the type variables still in use outside the group, including those in predicates set aside
// by the caller. Taking snd passes over the innermost frame, so the variables of the group being
// typed are not marked through their own assumptions.
void markEnvironment(Cell savedPreds) {
  TypeChecker::Work& w = work();
  unmarkAll();
  markAssumptions(snd(w.groupAssumptions));
  markAssumptions(snd(w.localAssumptions));
  for (Cell ps = savedPreds; isPair(ps); ps = snd(ps)) markPred(fst(ps));
}

// The order matters: signatures are compared after generalisation, while the group frame still
// holds the schemes, and the signature slot is removed only once nothing reads it. Members then
// join the local frame for later code to find.
void typeBindingGroup(Cell group) {
  GroupKind kind = classify(group);
  groupFrame() = Cell();
  occurrenceFrame() = Cell();
  switch (kind) {
    case GroupKind::RESTRICTED: typeRestrictedGroup(group); break;
    case GroupKind::EXPLICIT: typeExplicitGroup(group); break;
    case GroupKind::IMPLICIT: typeImplicitGroup(group); break;
  }
  forEachMember(group, [](Cell b, Cell var, Cell sig) {
    if (sig != Cell()) checkTypeSig(bindingLine(b), var, sig);
  });
  for (Cell bs = group; isPair(bs); bs = snd(bs)) setSnd(fst(bs), snd(snd(fst(bs))));
  localFrame() = appendOnto(groupFrame(), localFrame());
  groupFrame() = Cell();
  occurrenceFrame() = Cell();
}

// Types one binding against a single type variable v: the member's assumed one for a function, a
// fresh one shared by both sides for a pattern. Each unify must directly follow the call that set
// resultType and resultOffset.
void typeBind(Cell b) {
  if (isFunctionBinding(b)) {
    Cell ass = findGroupAssumption(fst(b));
    if (ass == Cell() || cellKind(snd(ass)) != INTEGER) internalError("typeBind");
    int v = intOf(snd(ass));
    for (Cell as = bindingAlts(b); isPair(as); as = snd(as)) {
      typeAlt(fst(as));
      if (!unify(work().resultType, work().resultOffset, mkOffset(0), v))
        typeError(rhsLineOf(snd(fst(as))), Cell(), fst(b), mkOffset(0), v, "function binding");
    }
    return;
  }
  Cell parts = snd(snd(b));
  int line = rhsLineOf(snd(parts));
  int v = allocTypeVars(1);
  Cell p = typeBindingLhs(line, fst(parts));
  setFst(parts, p);
  if (!unify(work().resultType, work().resultOffset, mkOffset(0), v))
    typeError(line, Cell(), p, mkOffset(0), v, "lhs pattern");
  setSnd(parts, typeRhs(snd(parts)));
  if (!unify(work().resultType, work().resultOffset, mkOffset(0), v))
    typeError(line, Cell(), rhsExpr(snd(parts)), mkOffset(0), v, "right hand side");
}

Cell generalise(Cell preds, Cell type) {
  Roots roots;
  Cell& result = roots.hold(type);
  if (preds != Cell()) result = pair(CONTEXT_TYPE, pair(preds, result));
  Cell generics = work().genericList;
  if (generics != Cell()) {
    Cell kinds = STAR;
    // Prepending reverses the list: generics a, b give (kind of b, (kind of a, STAR)).
    for (Cell gs = generics; isPair(gs); gs = snd(gs)) kinds = pair(typeVar(intOf(fst(gs))).kind, kinds);
    result = pair(TYPE_SCHEME, pair(kinds, result));
  }
  return result;
}

// Numbers below n stay reserved for the variables of preds. The INTEGER is replaced by the
// finished type, so this runs once per member.
void generaliseAss(int n, Cell preds, Cell member) {
  Cell ass = findGroupAssumption(member);
  if (ass == Cell() || cellKind(snd(ass)) != INTEGER) internalError("generaliseAss");
  restartGenerics(n);
  Cell t = extractTypeVar(intOf(snd(ass)));
  setSnd(ass, generalise(preds, t));
}

// Inference may have made the type less general than declared, so the schemes must match exactly.
void checkTypeSig(int line, Cell member, Cell signature) {
  Cell ass = findGroupAssumption(member);
  if (ass == Cell()) internalError("checkTypeSig");
  if (!sameScheme(signature, snd(ass))) declaredTooGeneral(line, member, signature, snd(ass));
}

void qualifyBinding(Cell preds, Cell b) {
  if (!isFunctionBinding(b)) internalError("qualifyBinding");
  for (Cell as = bindingAlts(b); isPair(as); as = snd(as)) prependEvidence(preds, fst(as));
}

void addEvidParams(Cell preds, Cell c) {
  if (preds == Cell()) return;
  if (!isVarCell(c)) internalError("addEvidParams");
  Cell e = pair(IDENT_VAR, textCell(textOf(c)));
  // Predicates p, q turn v into ((v p) q). Starting from a new variable cell avoids a cycle when c
  // is overwritten.
  for (Cell ps = preds; isPair(ps); ps = snd(ps)) e = ap(e, entryEvidence(fst(ps)));
  overwrite(c, e);
}

// Finds the context whose dictionaries a member expects. With f unsigned, g :: C1 and h :: C2, f
// and g give C1 and h gives C2. A name outside the group is an internal error.
Cell explPreds(Text text, Cell group, Cell contexts) {
  Cell cs = contexts;
  for (Cell bs = group; isPair(bs); bs = snd(bs)) {
    Cell b = fst(bs);
    bool signed_ = bindingSig(b) != Cell();
    if (isFunctionBinding(b) && textOf(fst(b)) == text) return signed_ ? fst(cs) : fst(contexts);
    if (signed_) cs = snd(cs);
  }
  internalError("explPreds");
}
