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

// A value binding pair(v, [pair([], e)]) in front of bindings; the caller holds
// v and bindings.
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
  for (auto c = chars.rbegin(); c != chars.rend(); ++c) p = ap2(constructors.nameCons, mkChar(*c), p);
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
        Roots roots;
        Cell& w = roots.hold(freshVar());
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

// Matching writes each decision tree into a slot that a root reaches. On entry
// the slot holds the rows to match, so they stay reachable until the tree
// takes their place, and every new form is linked into its slot before its
// parts are matched. A deep pattern (a long string) then holds nothing on the
// control stack but each column's variables.
void matchInto(int co, Cell slots, Cell* into);
void rowsBodyInto(int co, Cell* into);

// The last row of the leading run that the variable rule takes.
Cell variableRunEnd(Cell rows) {
  Cell last;
  for (Cell rs = rows; isPair(rs) && discrKind(headOf(fst(rowPatterns(fst(rs))))) == 2; rs = snd(rs)) last = rs;
  return last;
}

// Whether the rest of a row, after its first pattern, can fail to match.
bool restCanFail(Cell row) {
  for (Cell ps = snd(rowPatterns(row)); isPair(ps); ps = snd(ps))
    if (isRefutablePattern(fst(ps))) return true;
  return rhsCanFail(rowRhs(row));
}

// The last row of the leading run that the constructor or numeric rule takes.
// A literal's alternative is taken whenever the literal matches, even if its
// rows then fail; an n+k or c*n row after such a literal (which may match the
// same number) must therefore start a new run behind a fat bar.
Cell caseRunEnd(Cell rows, bool numeric) {
  Cell last;
  Cell affine;  // the n+k or c*n discriminator of a numeric run, once met
  bool literalCanFail = false;
  for (Cell rs = rows; isPair(rs); rs = snd(rs)) {
    Cell row = fst(rs);
    Cell d = headOf(fst(rowPatterns(row)));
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
      }
    }
    last = rs;
  }
  return last;
}

// A tree in front of the fat bar whose right part is still to come: the new
// pairs take over what the slot holds (the fields of an allocation are roots),
// and the right part's slot, holding right, is returned.
Cell* fatbarBehind(Cell* slot, Cell right) {
  Cell parts = pair(*slot, right);
  *slot = ap(FATBAR, parts);
  return &sndRef(parts);
}

// Cuts the rows in the slot after the run ending at last. Rows left over go
// behind a fat bar: the slot then holds the run in its left part and the
// rows left in its right part, whose slot is returned (nullptr when none).
Cell* splitRun(Cell*& into, Cell last) {
  Cell remaining = snd(last);
  if (!isPair(remaining)) return nullptr;
  Cell* rest = fatbarBehind(into, remaining);
  into = &fstRef(snd(*into));
  setSnd(last, Cell());
  return rest;
}

// Variable rule: each row of the run binds its variable to x and drops its
// first pattern.
void variableRule(int co, Cell x, Cell* into, Cell rest) {
  for (Cell rs = *into; isPair(rs); rs = snd(rs)) {
    Cell row = fst(rs);
    Cell p = fst(rowPatterns(row));
    if (isVarCell(p)) setFst(snd(row), cons(pair(p, x), rowScope(row)));
    setFst(row, snd(rowPatterns(row)));
  }
  matchInto(co, rest, into);
}

bool sameNumber(Cell a, Cell b) { return cellKind(a) == INTEGER && intOf(a) == intOf(b); }

// Moves the rows of the run, in order, into one group per discriminator; the
// group cells become the case's alternatives, so grouping costs exactly the
// alternatives' pairs. The slot keeps the rows not yet grouped.
Cell groupRun(Cell* into, bool numeric) {
  Roots roots;
  Cell& groups = roots.hold(NIL);
  Cell affine;  // reachable from its group
  while (isPair(*into)) {
    Cell rs = *into;
    Cell row = fst(rs);
    Cell p = fst(rowPatterns(row));
    Cell d = headOf(p);
    if (numeric && cellKind(d) != INTEGER) {
      if (affine == NIL)
        affine = d;
      else
        d = affine;
    }
    setFst(row, appendOnto(argsOf(p), snd(rowPatterns(row))));
    *into = snd(rs);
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
  }
  return groups;
}

// Constructor and numeric rules: a case over x with one alternative per group,
// each matching its fields before the remaining columns.
void caseRule(int co, Cell x, Cell* into, Cell rest, bool numeric) {
  Cell groups = groupRun(into, numeric);
  Cell parts = pair(x, groups);
  *into = ap(CASE_OF, parts);
  for (Cell gs = groups; isPair(gs); gs = snd(gs)) {
    Cell g = fst(gs);
    int a = discrArity(fst(g));
    matchInto(co + a, offsetList(co + a, co + 1, rest), &sndRef(g));
  }
}

void matchInto(int co, Cell slots, Cell* into) {
  if (!isPair(slots)) {
    rowsBodyInto(co, into);
    return;
  }
  Roots roots;
  Cell& vars = roots.hold(slots);
  Cell x = fst(vars);
  for (Cell* rest;; into = rest) {
    for (Cell rs = *into; isPair(rs); rs = snd(rs)) normaliseFirstPattern(x, fst(rs));
    int kind = discrKind(headOf(fst(rowPatterns(fst(*into)))));
    rest = splitRun(into, kind == 2 ? variableRunEnd(*into) : caseRunEnd(*into, kind == 1));
    if (kind == 2)
      variableRule(co, x, into, snd(vars));
    else
      caseRule(co, x, into, snd(vars), kind == 1);
    if (rest == nullptr) return;
  }
}

// The body of the first row; when it can fail and rows follow, a fat bar over
// it and the body of the rows after it. Rows after one that cannot fail are
// dropped.
void rowsBodyInto(int co, Cell* into) {
  for (;;) {
    Cell rows = *into;
    Cell row = fst(rows);
    Cell rhs = rowRhs(row);
    if (!isPair(snd(rows)) || !rhsCanFail(rhs)) {
      *into = pmcTerm(co, rowScope(row), rhs);
      return;
    }
    Cell* rest = fatbarBehind(into, snd(rows));
    Cell tree = pmcTerm(co, rowScope(row), rhs);
    setFst(snd(*into), tree);
    into = rest;
  }
}

// The scope entry of a variable's text, newest first, or NIL.
Cell lookupVar(Cell v, Cell scope) {
  Text t = textOf(v);
  for (; isPair(scope); scope = snd(scope))
    if (textOf(fst(fst(scope))) == t) return fst(scope);
  return Cell();
}

Cell pmcValueBinding(int co, Cell scope, Cell alts) {
  Roots roots;
  Cell& result = roots.hold(NIL);
  for (Cell* into = &result;; alts = snd(alts)) {
    Cell rhs = snd(fst(alts));
    bool fallBack = isPair(snd(alts)) && rhsCanFail(rhs);
    *into = pmcTerm(co, scope, rhs);
    if (!fallBack) return result;
    into = fatbarBehind(into, Cell());
  }
}

// pmcTerm in place of the expression in the slot. A new form is made with the
// parts of the one it replaces, then each part is matched in its own slot, in
// order: a deep expression (a long list) holds no roots of its own, and the
// source is left as it was, apart from LET_IN and GUARD_LIST, which are
// rewritten in place.
void pmcIn(int co, Cell scope, Cell* slot) {
  for (;;) {
    Cell e = *slot;
    switch (cellKind(e)) {
      case IDENT_VAR:
      case OPER_VAR:
      case DICT_PARAM: {
        Cell found = lookupVar(e, scope);
        if (found == NIL) {
          Cell n = findName(textOf(e));
          *slot = n != NIL ? n : newName(textOf(e));
          return;
        }
        Cell value = snd(found);
        if (!isPair(value)) {
          if (offsetOf(value) <= offsetOf(compiler.freeBoundary) && isMember(value, compiler.freeSlots) == NIL)
            compiler.freeSlots = cons(value, compiler.freeSlots);
          *slot = value;
          return;
        }
        if (isMember(value, compiler.usedFunctions) == NIL)
          compiler.usedFunctions = cons(value, compiler.usedFunctions);
        *slot = fst(value);
        return;
      }
      case LET_IN:
        pmcLetIn(co, scope, e);
        return;
      case IF_THEN_ELSE: {
        Cell parts = snd(e);
        Cell branches = pair(fst(snd(parts)), snd(snd(parts)));
        Cell whole = pair(fst(parts), branches);
        *slot = ap(IF_THEN_ELSE, whole);
        pmcIn(co, scope, &fstRef(whole));
        pmcIn(co, scope, &fstRef(branches));
        slot = &sndRef(branches);
        break;
      }
      case GUARD_LIST:
        for (Cell gs = snd(e); isPair(gs); gs = snd(gs)) {
          Cell entry = fst(gs);
          Cell matched = pair(fst(entry), snd(entry));
          setFst(gs, matched);
          pmcIn(co, scope, &fstRef(matched));
          pmcIn(co, scope, &sndRef(matched));
        }
        return;
      case APPLICATION: {
        Cell c = ap(fst(e), snd(e));
        *slot = c;
        pmcIn(co, scope, &fstRef(c));
        slot = &sndRef(c);
        break;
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
        return;
      default:
        internalError("pmcTerm");
    }
  }
}

// refutePat in place of the pattern in the slot, in the same way.
void refuteIn(Cell* slot) {
  for (;;) {
    Cell p = *slot;
    switch (cellKind(p)) {
      case IDENT_VAR:
      case OPER_VAR:
      case DICT_PARAM:
      case LAZY_PATTERN:
      case WILDCARD:
        *slot = WILDCARD;
        return;
      case STRING_LIT:
      case INTEGER:
      case FLOAT_VALUE:
      case CHAR_VALUE:
      case UNIT:
      case NAME:
      case TUPLE:
        return;
      case LIST_LITERAL:
        // The cons pattern of the refuted elements; the slot holds the elements
        // not yet refuted.
        for (*slot = snd(p); isPair(*slot); ) {
          Cell xs = *slot;
          Cell head = ap(constructors.nameCons, fst(xs));
          Cell c = ap(head, snd(xs));
          *slot = c;
          refuteIn(&sndRef(head));
          slot = &sndRef(c);
        }
        *slot = constructors.nameNil;
        return;
      case AS_PATTERN:
        *slot = snd(snd(p));
        break;
      case APPLICATION: {
        if (isTagged(fst(p), ADDPAT) || isTagged(fst(p), MULPAT)) return;
        Cell c = ap(fst(p), snd(p));
        *slot = c;
        refuteIn(&fstRef(c));
        slot = &sndRef(c);
        break;
      }
      default:
        internalError("refutePat");
    }
  }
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

Cell match(int co, Cell rows, Cell slots) {
  Roots roots;
  Cell& tree = roots.hold(rows);
  matchInto(co, slots, &tree);
  return tree;
}

Cell rowsBody(int co, Cell rows) {
  Roots roots;
  Cell& tree = roots.hold(rows);
  rowsBodyInto(co, &tree);
  return tree;
}

Cell pmcTerm(int co, Cell scope, Cell e) {
  Roots roots;
  Cell& result = roots.hold(e);
  pmcIn(co, scope, &result);
  return result;
}

void pmcLetIn(int co, Cell outerScope, Cell e) {
  Cell parts = snd(e);
  // The binding list's own cells are relinked into the two lists.
  Roots roots;
  Cell& scope = roots.hold(outerScope);
  Cell& values = roots.hold(NIL);
  Cell& functions = roots.hold(NIL);
  Cell& next = roots.hold(NIL);
  Cell& bs = roots.hold(NIL);
  Cell valuesEnd, functionsEnd;
  for (bs = fst(parts); isPair(bs); bs = next) {
    next = snd(bs);
    setSnd(bs, Cell());
    Cell b = fst(bs);
    Cell alts = snd(b);
    int n = length(fst(fst(alts)));
    if (n > 0) {
      Cell& fv = roots.hold(freshVar());
      Cell entry = triple(fv, mkInt(n), alts);
      drop(1);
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
  Roots roots;
  Cell& savedSlots = roots.hold(compiler.freeSlots);
  Cell& savedFunctions = roots.hold(compiler.usedFunctions);
  compiler.freeBoundary = slotCell(co);
  compiler.freeSlots = Cell();
  compiler.usedFunctions = Cell();

  Cell& rows = roots.hold(NIL);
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

Cell expandPatternBinding(Cell pattern, Cell value, Cell before) {
  Roots roots;
  Cell& p = roots.hold(pattern);
  Cell& e = roots.hold(value);
  Cell& bindings = roots.hold(before);
  if (toggles.conformality && isRefutablePattern(p)) {
    Cell& d = roots.hold(freshVar());
    Cell& w = roots.hold(freshVar());
    Cell& refuted = roots.hold(refutePat(p));
    Cell& checked = roots.hold(ap(AS_PATTERN, pair(w, refuted)));
    Cell& checker = roots.hold(pair(cons(checked, Cell()), w));
    checker = pair(d, cons(checker, Cell()));
    if (isTagged(e, GUARD_LIST)) {
      bindings = bindValue(w, e, bindings);
      e = w;
      w = freshVar();
    }
    if (isTagged(p, AS_PATTERN)) {
      w = fst(snd(p));
      p = snd(snd(p));
    }
    Cell& use = roots.hold(ap(d, e));
    use = ap(LET_IN, pair(cons(checker, Cell()), use));
    bindings = bindValue(w, use, bindings);
    e = w;
  }
  return remPat1(p, e, bindings);
}

// The last field of a constructor pattern (the tail of a list) is taken in
// the same call, so that a long pattern holds a fixed number of roots.
Cell remPat1(Cell pattern, Cell value, Cell before) {
  Roots roots;
  Cell& p = roots.hold(pattern);
  Cell& e = roots.hold(value);
  Cell& bindings = roots.hold(before);
  Cell& field = roots.hold(NIL);  // a fresh variable, then the selection of a field
  for (;;) {
    Cell h = headOf(p);
    switch (cellKind(h)) {
      case IDENT_VAR:
      case OPER_VAR:
      case DICT_PARAM:
        return bindValue(p, e, bindings);
      case ADDPAT:
        // The n of an n+k pattern is a variable; any other pattern is bound the same way.
        e = ap2(internals.minus, e, mkInt(snd(h).raw));
        p = snd(p);
        break;
      case MULPAT:
        e = ap2(internals.divide, e, mkInt(snd(h).raw));
        p = snd(p);
        break;
      case LIST_LITERAL:
        p = consListOf(snd(p));
        break;
      case AS_PATTERN: {
        Cell v = fst(snd(p));
        bindings = bindValue(v, e, bindings);
        e = v;
        p = snd(snd(p));
        break;
      }
      case LAZY_PATTERN:
        if (!isVarCell(e) && !isName(e)) {
          field = freshVar();
          bindings = bindValue(field, e, bindings);
          e = field;
        }
        return expandPatternBinding(snd(p), e, bindings);
      case NAME:
      case TUPLE: {
        int m = argCount;
        if (m == 0) return bindings;
        if (!isVarCell(e) && !isName(e)) {
          field = freshVar();
          bindings = bindValue(field, e, bindings);
          e = field;
        }
        field = ap2(internals.sel, h, e);
        for (int i = 1; i < m; i++) bindings = remPat1(nthArg(i - 1, p), ap(field, mkInt(i)), bindings);
        e = ap(field, mkInt(m));
        p = nthArg(m - 1, p);
        break;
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
}

Cell refutePat(Cell p) {
  Roots roots;
  Cell& result = roots.hold(p);
  refuteIn(&result);
  return result;
}
