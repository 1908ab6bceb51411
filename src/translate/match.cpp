// The pattern-matching compiler: alternatives to decision trees over numbered
// frame slots, pattern bindings to selector bindings, and the resolution of every
// variable of core to a slot, a global name or a local function still to be lifted.
#include "translate/translate.h"

#include <vector>

#include "base/options.h"
#include "base/report.h"
#include "code/primitives.h"
#include "static/static.h"
#include "types/types.h"

namespace {

Cell freshVar() { return ap(IDENT_VAR, textCell(inventText())); }

// A value binding pair(v, [pair([], e)]) in front of bindings.
Cell bindValue(Cell v, Cell e, Cell bindings) {
  return cons(pair(v, cons(pair(Cell(), e), Cell())), bindings);
}

// The cons pattern of a string literal. The text store keeps a NUL character as
// a backslash and one more character, and a backslash as two backslashes.
Cell stringPattern(Text t) {
  std::vector<int> chars;
  for (const char* s = textToStr(t); *s; s++) {
    int c = static_cast<unsigned char>(*s);
    if (c == '\\') {
      if (s[1] == '\\') {
        s++;
      } else {
        c = 0;
        if (s[1]) s++;
      }
    }
    chars.push_back(c);
  }
  Cell p = constructors.nameNil;
  for (auto c = chars.rbegin(); c != chars.rend(); ++c) p = ap(ap(constructors.nameCons, mkChar(*c)), p);
  return p;
}

Cell rowPatterns(Cell row) { return fst(row); }
Cell rowScope(Cell row) { return fst(snd(row)); }
Cell rowRhs(Cell row) { return snd(snd(row)); }

// Rewrites the first pattern of a row until it is a variable, a wildcard or a
// constructor or numeric pattern: strings and list literals become cons patterns,
// as-patterns bind their variable to x, lazy patterns bind theirs by selection.
void normaliseFirstPattern(Cell x, Cell row) {
  for (;;) {
    Cell pats = rowPatterns(row);
    Cell p = fst(pats);
    switch (cellKind(p)) {
      case STRING_LIT:
        setFst(pats, stringPattern(textOf(p)));
        break;
      case LIST_LITERAL:
        setFst(pats, consListOf(snd(p)));
        break;
      case AS_PATTERN:
        setFst(snd(row), cons(pair(fst(snd(p)), x), rowScope(row)));
        setFst(pats, snd(snd(p)));
        break;
      case LAZY_PATTERN: {
        Cell w = freshVar();
        Cell bindings = expandPatternBinding(snd(p), w, Cell());
        setSnd(snd(row), ap(LET_IN, pair(bindings, rowRhs(row))));
        setFst(pats, w);
        break;
      }
      default:
        return;
    }
  }
}

// Cuts rows after the cell last and returns what followed it.
Cell splitAfter(Cell last) {
  Cell remaining = snd(last);
  setSnd(last, Cell());
  return remaining;
}

// Variable rule: the leading rows whose first pattern is a variable or wildcard.
Cell variableRule(int co, Cell x, Cell rows, Cell rest, Cell& remaining) {
  Cell last;
  for (Cell rs = rows; isPair(rs); rs = snd(rs)) {
    Cell row = fst(rs);
    Cell p = fst(rowPatterns(row));
    if (discrKind(headOf(p)) != 2) break;
    if (isVarCell(p)) setFst(snd(row), cons(pair(p, x), rowScope(row)));
    setFst(row, snd(rowPatterns(row)));
    last = rs;
  }
  remaining = splitAfter(last);
  return match(co, rows, rest);
}

bool sameNumber(Cell a, Cell b) { return cellKind(a) == INTEGER && intOf(a) == intOf(b); }

// Whether the rest of a row, after its first pattern, can fail to match.
bool restCanFail(Cell row) {
  for (Cell ps = snd(rowPatterns(row)); isPair(ps); ps = snd(ps))
    if (isRefutablePattern(fst(ps))) return true;
  return rhsCanFail(rowRhs(row));
}

// Constructor and numeric rules: the leading rows of the run are moved, in
// order, into one group per discriminator; the group cells become the case's
// alternatives, so grouping costs exactly the alternatives' pairs.
Cell caseRule(int co, Cell x, Cell rows, Cell rest, bool numeric, Cell& remaining) {
  Cell groups;
  Cell affine;  // the n+k or c*n discriminator of a numeric run, once met
  // A literal's alternative is taken whenever the literal matches, even if its
  // rows then fail; an n+k or c*n row after such a literal (which may match the
  // same number) must therefore start a new run behind a fat bar.
  bool literalCanFail = false;
  Cell rs = rows;
  while (isPair(rs)) {
    Cell row = fst(rs);
    Cell p = fst(rowPatterns(row));
    Cell d = headOf(p);
    if (discrKind(d) != (numeric ? 1 : 0)) break;
    if (numeric) {
      if (cellKind(d) == INTEGER) {
        if (affine != NIL) break;
        literalCanFail = literalCanFail || restCanFail(row);
      } else if (affine == NIL) {
        if (literalCanFail) break;
        affine = d;
      } else if (fst(d) != fst(affine) || snd(d) != snd(affine)) {
        break;
      } else {
        d = affine;
      }
    }
    setFst(row, appendOnto(argsOf(p), snd(rowPatterns(row))));
    Cell next = snd(rs);
    setSnd(rs, Cell());
    Cell group;
    for (Cell gs = groups; isPair(gs) && group == NIL; gs = snd(gs)) {
      Cell g = fst(gs);
      if (fst(g) == d || (numeric && sameNumber(fst(g), d))) group = g;
    }
    if (group != NIL)
      appendOnto(snd(group), rs);
    else
      groups = appendOnto(groups, cons(pair(d, rs), Cell()));
    rs = next;
  }
  remaining = rs;
  for (Cell gs = groups; isPair(gs); gs = snd(gs)) {
    Cell g = fst(gs);
    int a = discrArity(fst(g));
    setSnd(g, match(co + a, snd(g), offsetList(co + a, co + 1, rest)));
  }
  return ap(CASE_OF, pair(x, groups));
}

// The scope entry of a variable's text, newest first, or NIL.
Cell lookupVar(Cell v, Cell scope) {
  Text t = textOf(v);
  for (; isPair(scope); scope = snd(scope))
    if (textOf(fst(fst(scope))) == t) return fst(scope);
  return Cell();
}

Cell pmcValueBinding(int co, Cell scope, Cell alts) {
  Cell rhs = snd(fst(alts));
  bool fallBack = isPair(snd(alts)) && rhsCanFail(rhs);
  Cell tree = pmcTerm(co, scope, rhs);
  if (!fallBack) return tree;
  Cell others = pmcValueBinding(co, scope, snd(alts));
  return ap(FATBAR, pair(tree, others));
}

}  // namespace

Cell withScope(Cell scope, Cell alt) { return pair(fst(alt), pair(scope, snd(alt))); }

Cell slotCell(int n) {
  if (n >= NUM_OFFSETS)
    errorAt(0, "Too many arguments and local values in one definition (maximum of %d allowed)", NUM_OFFSETS - 1);
  return mkOffset(n);
}

Cell offsetList(int hi, int lo, Cell rest) {
  for (int n = lo; n <= hi; n++) rest = cons(slotCell(n), rest);
  return rest;
}

bool rhsCanFail(Cell rhs) {
  switch (cellKind(rhs)) {
    case GUARD_LIST:
      return true;
    case LET_IN:
      return rhsCanFail(snd(snd(rhs)));
    default:
      return false;
  }
}

int discrKind(Cell d) {
  switch (cellKind(d)) {
    case IDENT_VAR:
    case OPER_VAR:
    case DICT_PARAM:
    case WILDCARD:
      return 2;
    case NAME:
    case TUPLE:
    case UNIT:
    case CHAR_VALUE:
      return 0;
    case INTEGER:
    case ADDPAT:
    case MULPAT:
      return 1;
    default:
      internalError("discrKind");
  }
}

int discrArity(Cell d) {
  switch (cellKind(d)) {
    case NAME:
      return name(d).arity;
    case TUPLE:
      return tupleOf(d);
    case UNIT:
    case CHAR_VALUE:
    case INTEGER:
      return 0;
    case ADDPAT:
    case MULPAT:
      return 1;
    default:
      internalError("discrArity");
  }
}

Cell match(int co, Cell rows, Cell vars) {
  if (!isPair(vars)) return rowsBody(co, rows);
  Cell x = fst(vars);
  for (Cell rs = rows; isPair(rs); rs = snd(rs)) normaliseFirstPattern(x, fst(rs));
  Cell rest = snd(vars);
  Cell remaining;
  Cell tree;
  switch (discrKind(headOf(fst(rowPatterns(fst(rows)))))) {
    case 2:
      tree = variableRule(co, x, rows, rest, remaining);
      break;
    case 0:
      tree = caseRule(co, x, rows, rest, false, remaining);
      break;
    default:
      tree = caseRule(co, x, rows, rest, true, remaining);
      break;
  }
  if (!isPair(remaining)) return tree;
  Cell others = match(co, remaining, vars);
  return ap(FATBAR, pair(tree, others));
}

Cell rowsBody(int co, Cell rows) {
  Cell row = fst(rows);
  Cell rhs = rowRhs(row);
  bool fallBack = isPair(snd(rows)) && rhsCanFail(rhs);
  Cell tree = pmcTerm(co, rowScope(row), rhs);
  if (!fallBack) return tree;
  Cell others = rowsBody(co, snd(rows));
  return ap(FATBAR, pair(tree, others));
}

Cell pmcTerm(int co, Cell scope, Cell e) {
  switch (cellKind(e)) {
    case IDENT_VAR:
    case OPER_VAR:
    case DICT_PARAM: {
      Cell found = lookupVar(e, scope);
      if (found == NIL) {
        Cell n = findName(textOf(e));
        return n != NIL ? n : newName(textOf(e));
      }
      Cell value = snd(found);
      if (!isPair(value)) {
        if (offsetOf(value) <= offsetOf(compiler.freeBoundary) && isMember(value, compiler.freeSlots) == NIL)
          compiler.freeSlots = cons(value, compiler.freeSlots);
        return value;
      }
      if (isMember(value, compiler.usedFunctions) == NIL)
        compiler.usedFunctions = cons(value, compiler.usedFunctions);
      return fst(value);
    }
    case LET_IN:
      pmcLetIn(co, scope, e);
      return e;
    case IF_THEN_ELSE: {
      Cell parts = snd(e);
      Cell c = pmcTerm(co, scope, fst(parts));
      Cell t = pmcTerm(co, scope, fst(snd(parts)));
      Cell f = pmcTerm(co, scope, snd(snd(parts)));
      return ap(IF_THEN_ELSE, triple(c, t, f));
    }
    case GUARD_LIST:
      for (Cell gs = snd(e); isPair(gs); gs = snd(gs)) {
        Cell g = pmcTerm(co, scope, fst(fst(gs)));
        Cell x = pmcTerm(co, scope, snd(fst(gs)));
        setFst(gs, pair(g, x));
      }
      return e;
    case APPLICATION: {
      Cell f = pmcTerm(co, scope, fst(e));
      Cell x = pmcTerm(co, scope, snd(e));
      return ap(f, x);
    }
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
      internalError("pmcTerm");
  }
}

void pmcLetIn(int co, Cell scope, Cell e) {
  Cell parts = snd(e);
  // The binding list's own cells are relinked into the two lists.
  Cell values, valuesEnd, functions, functionsEnd;
  Cell next;
  for (Cell bs = fst(parts); isPair(bs); bs = next) {
    next = snd(bs);
    setSnd(bs, Cell());
    Cell b = fst(bs);
    Cell alts = snd(b);
    int n = length(fst(fst(alts)));
    if (n > 0) {
      Cell entry = pair(freshVar(), pair(mkInt(n), alts));
      scope = cons(pair(fst(b), entry), scope);
      setFst(bs, entry);
      if (functionsEnd != NIL) setSnd(functionsEnd, bs); else functions = bs;
      functionsEnd = bs;
    } else {
      co++;
      scope = cons(pair(fst(b), slotCell(co)), scope);
      setFst(bs, alts);
      if (valuesEnd != NIL) setSnd(valuesEnd, bs); else values = bs;
      valuesEnd = bs;
    }
  }
  setFst(parts, pair(values, functions));
  for (Cell vs = values; isPair(vs); vs = snd(vs)) setFst(vs, pmcValueBinding(co, scope, fst(vs)));
  for (Cell fs = functions; isPair(fs); fs = snd(fs)) pmcLocalFunction(co, scope, fst(fs));
  setSnd(parts, pmcTerm(co, scope, snd(parts)));
  compiler.usedFunctions = removeAll(compiler.usedFunctions, functions);
}

void pmcLocalFunction(int co, Cell scope, Cell entry) {
  int n = intOf(fst(snd(entry)));
  Cell alts = snd(snd(entry));
  Cell savedBoundary = compiler.freeBoundary;
  Cell savedSlots = compiler.freeSlots;
  Cell savedFunctions = compiler.usedFunctions;
  compiler.freeBoundary = slotCell(co);
  compiler.freeSlots = Cell();
  compiler.usedFunctions = Cell();

  Cell rows;
  for (Cell as = alts; isPair(as); as = snd(as)) rows = cons(withScope(scope, fst(as)), rows);
  rows = rev(rows);
  Cell tree = match(co + n, rows, offsetList(co + n, co + 1, Cell()));
  Cell slots = compiler.freeSlots;
  Cell used = compiler.usedFunctions;
  setSnd(snd(entry), pair(slots, pair(used, tree)));

  // What the function needs from outside its enclosing scope, the enclosing
  // function needs as well.
  compiler.freeBoundary = savedBoundary;
  compiler.freeSlots = savedSlots;
  compiler.usedFunctions = savedFunctions;
  for (; isPair(slots); slots = snd(slots)) {
    Cell s = fst(slots);
    if (offsetOf(s) <= offsetOf(savedBoundary) && isMember(s, compiler.freeSlots) == NIL)
      compiler.freeSlots = cons(s, compiler.freeSlots);
  }
  for (; isPair(used); used = snd(used))
    if (isMember(fst(used), compiler.usedFunctions) == NIL)
      compiler.usedFunctions = cons(fst(used), compiler.usedFunctions);
}

Cell expandPatternBinding(Cell p, Cell e, Cell bindings) {
  if (toggles.conformality && isRefutablePattern(p)) {
    Cell d = freshVar();
    Cell w = freshVar();
    Cell checker = pair(d, cons(pair(cons(ap(AS_PATTERN, pair(w, refutePat(p))), Cell()), w), Cell()));
    if (isTagged(e, GUARD_LIST)) {
      bindings = bindValue(w, e, bindings);
      e = w;
      w = freshVar();
    }
    if (isTagged(p, AS_PATTERN)) {
      w = fst(snd(p));
      p = snd(snd(p));
    }
    bindings = bindValue(w, ap(LET_IN, pair(cons(checker, Cell()), ap(d, e))), bindings);
    e = w;
  }
  return remPat1(p, e, bindings);
}

Cell remPat1(Cell p, Cell e, Cell bindings) {
  Cell h = headOf(p);
  switch (cellKind(h)) {
    case IDENT_VAR:
    case OPER_VAR:
    case DICT_PARAM:
      return bindValue(p, e, bindings);
    case ADDPAT:
      // The n of an n+k pattern is a variable; any other pattern is bound the same way.
      return remPat1(snd(p), ap(ap(internals.minus, e), mkInt(snd(h).raw)), bindings);
    case MULPAT:
      return remPat1(snd(p), ap(ap(internals.divide, e), mkInt(snd(h).raw)), bindings);
    case LIST_LITERAL:
      return remPat1(consListOf(snd(p)), e, bindings);
    case AS_PATTERN: {
      Cell v = fst(snd(p));
      bindings = bindValue(v, e, bindings);
      return remPat1(snd(snd(p)), v, bindings);
    }
    case LAZY_PATTERN:
      if (!isVarCell(e) && !isName(e)) {
        Cell w = freshVar();
        bindings = bindValue(w, e, bindings);
        e = w;
      }
      return expandPatternBinding(snd(p), e, bindings);
    case NAME:
    case TUPLE: {
      int m = argCount;
      if (m == 0) return bindings;
      if (!isVarCell(e) && !isName(e)) {
        Cell w = freshVar();
        bindings = bindValue(w, e, bindings);
        e = w;
      }
      Cell field = ap(ap(internals.sel, h), e);
      for (int i = 1; i <= m; i++) bindings = remPat1(nthArg(i - 1, p), ap(field, mkInt(i)), bindings);
      return bindings;
    }
    case STRING_LIT:
    case INTEGER:
    case FLOAT_VALUE:
    case UNIT:
    case WILDCARD:
    case CHAR_VALUE:
      return bindings;
    default:
      internalError("remPat1");
  }
}

namespace {

// The cons pattern of the refuted elements of a list literal.
Cell refuteList(Cell xs) {
  if (!isPair(xs)) return constructors.nameNil;
  Cell x = refutePat(fst(xs));
  Cell rest = refuteList(snd(xs));
  return ap(ap(constructors.nameCons, x), rest);
}

}  // namespace

Cell refutePat(Cell p) {
  switch (cellKind(p)) {
    case IDENT_VAR:
    case OPER_VAR:
    case DICT_PARAM:
    case LAZY_PATTERN:
    case WILDCARD:
      return WILDCARD;
    case STRING_LIT:
    case INTEGER:
    case FLOAT_VALUE:
    case CHAR_VALUE:
    case UNIT:
    case NAME:
    case TUPLE:
      return p;
    case LIST_LITERAL:
      return refuteList(snd(p));
    case AS_PATTERN:
      return refutePat(snd(snd(p)));
    case APPLICATION: {
      if (isTagged(fst(p), ADDPAT) || isTagged(fst(p), MULPAT)) return p;
      Cell f = refutePat(fst(p));
      Cell x = refutePat(snd(p));
      return ap(f, x);
    }
    default:
      internalError("refutePat");
  }
}
