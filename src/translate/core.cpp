// Translation of checked expressions into core: lambdas, cases and comprehensions
// become local functions, list literals cons chains, local groups nested LET_INs.
// The pass rewrites the tree in place and allocates only the new forms.
#include "translate/translate.h"

#include "static/static.h"
#include "types/types.h"

namespace {

// Each call takes the next invented number, so functions made for nested forms get different
// names.
Cell freshVar() { return ap(IDENT_VAR, textCell(inventText())); }

Cell oneElement(Cell x) { return cons(x, Cell()); }

}  // namespace

// Builds the chain from its end: [a, b] becomes nameCons a (nameCons b nameNil). Elements are
// taken as they are, because list patterns come through here too; translate handles an
// expression's elements beforehand. The recursion is as deep as the list is long.
Cell consListOf(Cell xs) {
  if (!isPair(xs)) return constructors.nameNil;
  Cell rest = consListOf(snd(xs));
  return ap2(constructors.nameCons, fst(xs), rest);
}

// The result may be another cell than e, so a caller must store it back where e was. A tree may go
// through only once: a finished LET_IN holds one flat list of bindings, where the input holds a
// list of groups.
Cell translate(Cell e) {
  switch (cellKind(e)) {
    case LET_IN: {
      Cell body = snd(e);
      setSnd(body, translate(snd(body)));
      return nestBindingGroups(e);
    }
    case IF_THEN_ELSE: {
      Cell parts = snd(e);
      setFst(parts, translate(fst(parts)));
      Cell branches = snd(parts);
      setFst(branches, translate(fst(branches)));
      setSnd(branches, translate(snd(branches)));
      return e;
    }
    case LAMBDA: {
      Cell alt = snd(e);
      setSnd(alt, translateRhs(snd(alt)));
      Roots roots;
      Cell& v = roots.hold(freshVar());
      // \p -> r becomes a LET_IN that binds v to this single alternative and has v itself as its
      // body.
      return ap(LET_IN, pair(oneElement(pair(v, oneElement(alt))), v));
    }
    case LIST_LITERAL:
      for (Cell xs = snd(e); isPair(xs); xs = snd(xs)) setFst(xs, translate(fst(xs)));
      return consListOf(snd(e));
    case LIST_COMPREHENSION: {
      Cell comp = snd(e);
      return listComprehension(translate(fst(comp)), snd(comp), constructors.nameNil);
    }
    case MONAD_COMPREHENSION: {
      Cell dicts = fst(snd(e));
      Cell comp = snd(snd(e));
      Cell m = fst(dicts);
      int listDict = listMonadDict();
      // When the monad is known to be the list one, the comprehension becomes direct recursion
      // over lists, with no calls through the dictionary.
      if (listDict >= 0 && isTagged(m, DICT_REF) && snd(m).raw == listDict)
        return listComprehension(translate(fst(comp)), snd(comp), constructors.nameNil);
      return monadComprehension(m, snd(dicts), translate(fst(comp)), snd(comp));
    }
    case TYPED_EXPR:
      return translate(fst(snd(e)));
    case CASE_OF: {
      Roots roots;
      Cell& v = roots.hold(freshVar());
      Cell alts = snd(snd(e));
      for (Cell as = alts; isPair(as); as = snd(as)) {
        Cell alt = fst(as);
        // A case alternative has a bare pattern, but a function alternative needs a list of them:
        // case x of p -> r becomes v p = r, applied to x.
        setFst(alt, oneElement(fst(alt)));
        setSnd(alt, translateRhs(snd(alt)));
      }
      Cell& call = roots.hold(translate(fst(snd(e))));
      call = ap(v, call);
      return ap(LET_IN, pair(oneElement(pair(v, alts)), call));
    }
    case APPLICATION:
      setFst(e, translate(fst(e)));
      setSnd(e, translate(snd(e)));
      return e;
    case IDENT_VAR:
    case OPER_VAR:
    case DICT_PARAM:
    case STRING_LIT:
    case INTEGER:
    case DICT_REF:
    case FLOAT_VALUE:
    case UNIT:
    case NAME:
    case SELECTOR:
    case TUPLE:
    case CHAR_VALUE:
      return e;
    default:
      internalError("translate");
  }
}

// Strips the wrapper around a right-hand side as well as translating it, so a second run on the
// same one would cut into the expression itself.
Cell translateRhs(Cell rhs) {
  switch (cellKind(rhs)) {
    case GUARD_LIST:
      // Each entry pair(line, pair(g, e)) gives way to its inner pair.
      for (Cell gs = snd(rhs); isPair(gs); gs = snd(gs)) {
        Cell guarded = snd(fst(gs));
        setFst(gs, guarded);
        setFst(guarded, translate(fst(guarded)));
        setSnd(guarded, translate(snd(guarded)));
      }
      return rhs;
    case LET_IN: {
      Cell inner = snd(rhs);
      // Guards under local definitions stay a GUARD_LIST inside the LET_IN, where rhsCanFail still
      // finds them and lets matching fall through to the next alternative.
      setSnd(inner, translateRhs(snd(inner)));
      return nestBindingGroups(rhs);
    }
    default:
      return translate(snd(rhs));
  }
}

// Returns the bindings in reverse order, with a pattern binding replaced by the several bindings
// it expands to. The order carries no meaning, since pmcLetIn brings all names of a list into
// scope before it matches any value.
Cell translateBindingGroup(Cell group) {
  Roots roots;
  Cell& result = roots.hold(NIL);
  for (; isPair(group); group = snd(group)) {
    Cell b = fst(group);
    if (isVarCell(fst(b))) {
      for (Cell alts = snd(b); isPair(alts); alts = snd(alts)) {
        Cell alt = fst(alts);
        setSnd(alt, translateRhs(snd(alt)));
      }
      result = cons(b, result);
    } else {
      Cell patRhs = snd(b);
      setSnd(patRhs, translateRhs(snd(patRhs)));
      result = expandPatternBinding(fst(patRhs), snd(patRhs), result);
    }
  }
  return result;
}

// Expects the body translated already and the groups not yet. Groups g1, g2 around body b give
// LET_IN g1 (LET_IN g2 b); with no groups the body alone is returned.
Cell nestBindingGroups(Cell e) {
  Roots roots;
  Cell& letIn = roots.hold(e);
  // The groups and the body need roots of their own, because the relinking below cuts them off
  // from letIn while new cells are still being allocated.
  Cell& groups = roots.hold(fst(snd(letIn)));
  Cell& body = roots.hold(snd(snd(letIn)));
  if (!isPair(groups)) return body;
  for (Cell gs = groups; isPair(gs); gs = snd(gs)) setFst(gs, translateBindingGroup(fst(gs)));
  // The first group stays in the given cell; each later one nests inside the previous.
  Cell current = letIn;
  setFst(snd(current), fst(groups));
  for (Cell gs = snd(groups); isPair(gs); gs = snd(gs)) {
    Cell inner = ap(LET_IN, pair(fst(gs), Cell()));
    setSnd(snd(current), inner);
    current = inner;
  }
  setSnd(snd(current), body);
  return letIn;
}

// Yields the comprehension's elements followed by rest0, so no lists are ever appended. The
// element must be translated already; the qualifiers are translated here.
Cell listComprehension(Cell element, Cell qs, Cell rest0) {
  Roots roots;
  Cell& e = roots.hold(element);
  Cell& tail = roots.hold(rest0);
  if (!isPair(qs)) return ap2(constructors.nameCons, e, tail);
  Cell q = fst(qs);
  Cell rest = snd(qs);
  switch (cellKind(q)) {
    case GUARD_QUALIFIER: {
      Cell& then = roots.hold(listComprehension(e, rest, tail));
      Cell& guard = roots.hold(translate(snd(q)));
      // The tail is shared by both branches. Matching rewrites a LET_IN in place, so a shared tail
      // must not contain one; here it is nameNil or a call of f on xs.
      return ap(IF_THEN_ELSE, triple(guard, then, tail));
    }
    case LET_QUALIFIER: {
      Cell& body = roots.hold(listComprehension(e, rest, tail));
      return nestBindingGroups(ap(LET_IN, pair(snd(q), body)));
    }
    case GENERATOR: {
      Cell p = fst(snd(q));
      Cell& f = roots.hold(freshVar());
      Cell& xs = roots.hold(freshVar());
      Cell& inner = roots.hold(ap(f, xs));
      // The slot first holds f xs, which serves as the tail of the inner qualifiers. For [x | x <-
      // l, b] the inner part is: if b then x : f xs else f xs.
      inner = listComprehension(e, rest, inner);
      // f [] = tail; f (p:xs) = inner; f (_:xs) = f xs when p can fail.
      Cell& alts = roots.hold(NIL);
      // The alternatives are consed on from last to first, since they are tried in order: the
      // skipping one must come after p, or it would take every element.
      if (isRefutablePattern(p)) {
        Cell& again = roots.hold(ap(f, xs));
        alts = oneElement(pair(oneElement(ap2(constructors.nameCons, WILDCARD, xs)), again));
      }
      Cell& pattern = roots.hold(oneElement(ap2(constructors.nameCons, p, xs)));
      alts = cons(pair(pattern, inner), alts);
      pattern = oneElement(constructors.nameNil);
      alts = cons(pair(pattern, tail), alts);
      // The source list goes into the LET_IN's body, outside f's alternatives, so the variables of
      // p are not in scope there.
      Cell& call = roots.hold(translate(snd(snd(q))));
      call = ap(f, call);
      return ap(LET_IN, pair(oneElement(pair(f, alts)), call));
    }
    default:
      return ap2(constructors.nameCons, e, tail);
  }
}

// Works like listComprehension without a tail: no qualifiers left gives nameResult m e, and a
// false guard gives nameZero z. The element comes in translated.
Cell monadComprehension(Cell monad, Cell zero, Cell element, Cell qs) {
  Roots roots;
  Cell& m = roots.hold(monad);
  Cell& z = roots.hold(zero);
  Cell& e = roots.hold(element);
  if (!isPair(qs)) return ap2(builtins.nameResult, m, e);
  Cell q = fst(qs);
  Cell rest = snd(qs);
  switch (cellKind(q)) {
    case GUARD_QUALIFIER: {
      Cell& guard = roots.hold(translate(snd(q)));
      Cell& then = roots.hold(monadComprehension(m, z, e, rest));
      Cell otherwise = ap(builtins.nameZero, z);
      return ap(IF_THEN_ELSE, triple(guard, then, otherwise));
    }
    case LET_QUALIFIER: {
      Cell& body = roots.hold(monadComprehension(m, z, e, rest));
      return nestBindingGroups(ap(LET_IN, pair(snd(q), body)));
    }
    case GENERATOR: {
      Cell p = fst(snd(q));
      Cell& k = roots.hold(freshVar());
      Cell& inner = roots.hold(monadComprehension(m, z, e, rest));
      Cell& alts = roots.hold(NIL);
      // An element that p rejects yields zero. When z is NIL there is no zero to give, and k keeps
      // p as its only alternative.
      if (isRefutablePattern(p) && z != NIL) {
        Cell& none = roots.hold(ap(builtins.nameZero, z));
        alts = oneElement(pair(oneElement(WILDCARD), none));
      }
      Cell& pattern = roots.hold(oneElement(p));
      alts = cons(pair(pattern, inner), alts);
      Cell& call = roots.hold(translate(snd(snd(q))));
      // The generator p <- l ends up as nameBind m l k, where k takes one element, matches it
      // against p and goes on with the remaining qualifiers.
      call = ap2(builtins.nameBind, m, call);
      call = ap(call, k);
      return ap(LET_IN, pair(oneElement(pair(k, alts)), call));
    }
    default:
      return ap2(builtins.nameResult, m, e);
  }
}
