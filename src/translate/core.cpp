// Translation of checked expressions into core: lambdas, cases and comprehensions
// become local functions, list literals cons chains, local groups nested LET_INs.
// The pass rewrites the tree in place and allocates only the new forms.
#include "translate/translate.h"

#include "static/static.h"
#include "types/types.h"

namespace {

Cell freshVar() { return ap(IDENT_VAR, textCell(inventText())); }

Cell oneElement(Cell x) { return cons(x, Cell()); }

}  // namespace

Cell consListOf(Cell xs) {
  if (!isPair(xs)) return constructors.nameNil;
  Cell rest = consListOf(snd(xs));
  return ap(ap(constructors.nameCons, fst(xs)), rest);
}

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
      Cell v = freshVar();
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
      if (listDict >= 0 && isTagged(m, DICT_REF) && snd(m).raw == listDict)
        return listComprehension(translate(fst(comp)), snd(comp), constructors.nameNil);
      return monadComprehension(m, snd(dicts), translate(fst(comp)), snd(comp));
    }
    case TYPED_EXPR:
      return translate(fst(snd(e)));
    case CASE_OF: {
      Cell v = freshVar();
      Cell alts = snd(snd(e));
      for (Cell as = alts; isPair(as); as = snd(as)) {
        Cell alt = fst(as);
        setFst(alt, oneElement(fst(alt)));
        setSnd(alt, translateRhs(snd(alt)));
      }
      Cell scrutinee = translate(fst(snd(e)));
      return ap(LET_IN, pair(oneElement(pair(v, alts)), ap(v, scrutinee)));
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
      setSnd(inner, translateRhs(snd(inner)));
      return nestBindingGroups(rhs);
    }
    default:
      return translate(snd(rhs));
  }
}

Cell translateBindingGroup(Cell group) {
  Cell result;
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

Cell nestBindingGroups(Cell letIn) {
  Cell groups = fst(snd(letIn));
  Cell body = snd(snd(letIn));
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

Cell listComprehension(Cell e, Cell qs, Cell tail) {
  if (!isPair(qs)) return ap(ap(constructors.nameCons, e), tail);
  Cell q = fst(qs);
  Cell rest = snd(qs);
  switch (cellKind(q)) {
    case GUARD_QUALIFIER: {
      Cell then = listComprehension(e, rest, tail);
      Cell guard = translate(snd(q));
      return ap(IF_THEN_ELSE, pair(guard, pair(then, tail)));
    }
    case LET_QUALIFIER: {
      Cell body = listComprehension(e, rest, tail);
      return nestBindingGroups(ap(LET_IN, pair(snd(q), body)));
    }
    case GENERATOR: {
      Cell p = fst(snd(q));
      Cell f = freshVar();
      Cell xs = freshVar();
      Cell inner = listComprehension(e, rest, ap(f, xs));
      // f [] = tail; f (p:xs) = inner; f (_:xs) = f xs when p can fail.
      Cell alts;
      if (isRefutablePattern(p))
        alts = oneElement(pair(oneElement(ap(ap(constructors.nameCons, WILDCARD), xs)), ap(f, xs)));
      alts = cons(pair(oneElement(ap(ap(constructors.nameCons, p), xs)), inner), alts);
      alts = cons(pair(oneElement(constructors.nameNil), tail), alts);
      Cell source = translate(snd(snd(q)));
      return ap(LET_IN, pair(oneElement(pair(f, alts)), ap(f, source)));
    }
    default:
      return ap(ap(constructors.nameCons, e), tail);
  }
}

Cell monadComprehension(Cell m, Cell z, Cell e, Cell qs) {
  if (!isPair(qs)) return ap(ap(builtins.nameResult, m), e);
  Cell q = fst(qs);
  Cell rest = snd(qs);
  switch (cellKind(q)) {
    case GUARD_QUALIFIER: {
      Cell guard = translate(snd(q));
      Cell then = monadComprehension(m, z, e, rest);
      return ap(IF_THEN_ELSE, pair(guard, pair(then, ap(builtins.nameZero, z))));
    }
    case LET_QUALIFIER: {
      Cell body = monadComprehension(m, z, e, rest);
      return nestBindingGroups(ap(LET_IN, pair(snd(q), body)));
    }
    case GENERATOR: {
      Cell p = fst(snd(q));
      Cell k = freshVar();
      Cell inner = monadComprehension(m, z, e, rest);
      Cell alts;
      if (isRefutablePattern(p) && z != NIL)
        alts = oneElement(pair(oneElement(WILDCARD), ap(builtins.nameZero, z)));
      alts = cons(pair(oneElement(p), inner), alts);
      Cell source = translate(snd(snd(q)));
      Cell call = ap(ap(ap(builtins.nameBind, m), source), k);
      return ap(LET_IN, pair(oneElement(pair(k, alts)), call));
    }
    default:
      return ap(ap(builtins.nameResult, m), e);
  }
}
