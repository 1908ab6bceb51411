// The "Compiling" phase: each top-level and member definition, and the prompt
// expression, goes through translation and pattern matching; local functions are
// lifted to global names applied to the slots they use from enclosing scopes, and
// every supercombinator's frame is renumbered before code generation.
#include "translate/translate.h"

#include "base/report.h"
#include "code/instructions.h"
#include "input/input.h"

CompilerRegisters compiler;

namespace {

void resetRegisters() { compiler = CompilerRegisters{}; }

// pair(fv, pair(arity, pair(freeSlots, pair(usedFunctions, tree)))) once matched.
Cell entryArityCell(Cell entry) { return fst(snd(entry)); }
Cell entryRest(Cell entry) { return snd(snd(entry)); }  // pair(freeSlots, pair(used, tree))

Cell rowsWithEmptyScope(Cell alts) {
  Roots roots;
  Cell& rows = roots.hold(NIL);
  for (; isPair(alts); alts = snd(alts)) rows = cons(withScope(Cell(), fst(alts)), rows);
  return rev(rows);
}

// Compiles the alternatives of a global name as a supercombinator of the
// arity of its first alternative.
void compileAlternatives(Cell n, Cell alts) {
  int arity = length(fst(fst(alts)));
  Roots roots;
  Cell& rows = roots.hold(rowsWithEmptyScope(alts));
  Cell& tree = roots.hold(match(arity, rows, offsetList(arity, 1, Cell())));
  tree = lift(arity, Cell(), tree);
  compileSupercombinator(n, arity, Cell(), arity, tree);
}

// result = list with each element of from that it lacks put in front; true if any was.
bool addMissing(Cell from, Cell list, Cell& result) {
  bool added = false;
  result = list;
  for (; isPair(from); from = snd(from))
    if (isMember(fst(from), result) == NIL) {
      result = cons(fst(from), result);
      added = true;
    }
  return added;
}

}  // namespace

void compileDefinitions() {
  long total = length(scriptLists.valDefns) + length(scriptLists.memberImplementations);
  long done = 0;
  progressStart("Compiling", total);
  while (isPair(scriptLists.valDefns)) {
    Cell group = fst(scriptLists.valDefns);
    Roots roots;
    for (Cell& bs = roots.hold(translateBindingGroup(group)); isPair(bs); bs = snd(bs)) compileGlobalFunction(fst(bs));
    scriptLists.valDefns = snd(scriptLists.valDefns);
    progressStep(++done);
  }
  for (Cell ns = scriptLists.memberImplementations; isPair(ns); ns = snd(ns)) {
    compileMemberDefinition(fst(ns));
    progressStep(++done);
  }
  progressEnd();
}

void compileGlobalFunction(Cell binding) {
  Text t = textOf(fst(binding));
  Cell n = findName(t);
  if (n == NIL) {
    // An invented variable of a pattern binding gets its name from its first use;
    // one that selects a field no other binding uses (the Just _ in (Just _, x) = e)
    // has none yet.
    if (!isInventedText(t)) internalError("compileGlobalFunction");
    n = newName(t);
  }
  resetRegisters();
  compileAlternatives(n, snd(binding));
}

void compileMemberDefinition(Cell n) {
  Cell alts = name(n).defn;
  resetRegisters();
  for (Cell as = alts; isPair(as); as = snd(as)) {
    Cell alt = fst(as);
    setSnd(alt, translateRhs(snd(alt)));
  }
  compileAlternatives(n, alts);
}

int compileExpression() {
  resetRegisters();
  Roots roots;
  Cell& e = roots.hold(translate(scriptLists.inputExpr));
  e = pmcTerm(0, Cell(), e);
  e = lift(0, Cell(), e);
  compiler.ownArity = 0;
  compiler.freeList = Cell();
  compiler.freeCount = 0;
  compiler.topSlot = 0;
  e = preComp(e);
  int address = generateCode(Cell(), 0, e);
  scriptLists.inputExpr = Cell();
  return address;
}

Cell liftVar(Cell env, Cell v) {
  Text t = textOf(v);
  for (; isPair(env); env = snd(env))
    if (textOf(fst(fst(env))) == t) return snd(fst(env));
  internalError("liftVar");
}

Cell lift(int co, Cell env, Cell e) {
  switch (cellKind(e)) {
    case IDENT_VAR:
    case OPER_VAR:
    case DICT_PARAM:
      return liftVar(env, e);
    case LET_IN: {
      Roots roots;
      Cell& outer = roots.hold(env);  // the scope of the local functions is built on it
      Cell parts = snd(e);
      Cell values = fst(fst(parts));
      Cell functions = snd(fst(parts));
      closeFreeVariables(functions);
      co += length(values);
      for (Cell fs = functions; isPair(fs); fs = snd(fs)) {
        Cell entry = fst(fs);
        Cell& fv = roots.hold(fst(entry));
        Cell call = newName(textOf(fv));
        setFst(entry, call);
        for (Cell s = fst(entryRest(entry)); isPair(s); s = snd(s)) call = ap(call, fst(s));
        outer = cons(pair(fv, call), outer);
        drop(1);
      }
      for (Cell fs = functions; isPair(fs); fs = snd(fs)) compileLocalFunction(co, outer, fst(fs));
      if (!isPair(values)) return lift(co, outer, snd(parts));
      for (Cell vs = values; isPair(vs); vs = snd(vs)) setFst(vs, lift(co, outer, fst(vs)));
      setSnd(parts, lift(co, outer, snd(parts)));
      setFst(parts, values);
      return e;
    }
    case IF_THEN_ELSE: {
      Cell parts = snd(e);
      setFst(parts, lift(co, env, fst(parts)));
      Cell branches = snd(parts);
      setFst(branches, lift(co, env, fst(branches)));
      setSnd(branches, lift(co, env, snd(branches)));
      return e;
    }
    case FATBAR: {
      Cell parts = snd(e);
      setFst(parts, lift(co, env, fst(parts)));
      setSnd(parts, lift(co, env, snd(parts)));
      return e;
    }
    case APPLICATION:
      setFst(e, lift(co, env, fst(e)));
      setSnd(e, lift(co, env, snd(e)));
      return e;
    case CASE_OF:
      for (Cell as = snd(snd(e)); isPair(as); as = snd(as)) {
        Cell alt = fst(as);
        setSnd(alt, lift(co + discrArity(fst(alt)), env, snd(alt)));
      }
      return e;
    case GUARD_LIST:
      for (Cell gs = snd(e); isPair(gs); gs = snd(gs)) {
        Cell g = fst(gs);
        setFst(g, lift(co, env, fst(g)));
        setSnd(g, lift(co, env, snd(g)));
      }
      return e;
    case STRING_LIT:
    case INTEGER:
    case DICT_REF:
    case FLOAT_VALUE:
    case UNIT:
    case NAME:
    case SELECTOR:
    case TUPLE:
    case OFFSET:
    case CHAR_VALUE:
      return e;
    default:
      internalError("lift");
  }
}

void closeFreeVariables(Cell functions) {
  // Calls of functions from enclosing groups need their free slots here too;
  // afterwards only the calls within the group are kept.
  for (Cell fs = functions; isPair(fs); fs = snd(fs)) {
    Cell rest = entryRest(fst(fs));
    Cell slots = fst(rest);
    Cell siblings;
    Cell siblingsEnd;
    Cell next;
    for (Cell us = fst(snd(rest)); isPair(us); us = next) {
      next = snd(us);
      Cell u = fst(us);
      if (isMember(u, functions) != NIL) {
        setSnd(us, Cell());
        if (siblingsEnd != NIL) setSnd(siblingsEnd, us); else siblings = us;
        siblingsEnd = us;
      } else {
        addMissing(fst(entryRest(u)), slots, slots);
      }
    }
    setFst(rest, slots);
    setFst(snd(rest), siblings);
  }
  // Within the group, to a fixed point: a caller needs every slot its callees need.
  bool changed = true;
  while (changed) {
    changed = false;
    for (Cell fs = functions; isPair(fs); fs = snd(fs)) {
      Cell entry = fst(fs);
      Cell rest = entryRest(entry);
      for (Cell us = fst(snd(rest)); isPair(us); us = snd(us)) {
        if (fst(us) == entry) continue;
        Cell slots;
        if (addMissing(fst(entryRest(fst(us))), fst(rest), slots)) {
          setFst(rest, slots);
          changed = true;
        }
      }
    }
  }
}

void compileLocalFunction(int co, Cell env, Cell entry) {
  int a = intOf(entryArityCell(entry));
  Cell rest = entryRest(entry);
  Cell body = lift(co + a, env, snd(snd(rest)));
  compileSupercombinator(fst(entry), a, fst(rest), co + a, body);
}

void compileSupercombinator(Cell n, int arity, Cell freeList, int topSlot, Cell tree) {
  Roots roots;
  Cell& body = roots.hold(tree);
  compiler.ownArity = arity;
  compiler.freeList = freeList;
  compiler.freeCount = length(freeList);
  compiler.topSlot = topSlot;
  int total = arity + compiler.freeCount;
  name(n).arity = static_cast<std::int16_t>(total);
  body = preComp(body);
  name(n).code = static_cast<std::int16_t>(generateCode(n, total, body));
}

int renumberOffset(int n) {
  int a = compiler.ownArity;
  int c = compiler.topSlot;
  int total = a + compiler.freeCount;
  if (n > c) return total + (n - c);
  if (n > c - a) return n - (c - a);
  int i = 0;
  for (Cell fs = compiler.freeList; isPair(fs); fs = snd(fs), i++)
    if (offsetOf(fst(fs)) == n) return total - i;
  internalError("renumberOffset");
}

namespace {

// preComp in place of the expression in the slot: a new form is made with the
// parts of the one it replaces, then each part is renumbered in its own slot,
// so that a deep expression holds no roots of its own. LET_IN, CASE_OF and
// GUARD_LIST keep their cells.
void preCompIn(Cell* slot) {
  for (;;) {
    Cell e = *slot;
    switch (cellKind(e)) {
      case LET_IN: {
        Cell parts = snd(e);
        for (Cell vs = fst(parts); isPair(vs); vs = snd(vs)) preCompIn(&fstRef(vs));
        slot = &sndRef(parts);
        break;
      }
      case IF_THEN_ELSE: {
        Cell parts = snd(e);
        Cell branches = pair(fst(snd(parts)), snd(snd(parts)));
        Cell whole = pair(fst(parts), branches);
        *slot = ap(IF_THEN_ELSE, whole);
        preCompIn(&fstRef(whole));
        preCompIn(&fstRef(branches));
        slot = &sndRef(branches);
        break;
      }
      case FATBAR: {
        Cell parts = pair(fst(snd(e)), snd(snd(e)));
        *slot = ap(FATBAR, parts);
        preCompIn(&fstRef(parts));
        slot = &sndRef(parts);
        break;
      }
      case APPLICATION: {
        Cell c = ap(fst(e), snd(e));
        *slot = c;
        preCompIn(&fstRef(c));
        slot = &sndRef(c);
        break;
      }
      case CASE_OF: {
        Cell parts = snd(e);
        preCompIn(&fstRef(parts));
        for (Cell as = snd(parts); isPair(as); as = snd(as)) preCompIn(&sndRef(fst(as)));
        return;
      }
      case GUARD_LIST:
        for (Cell gs = snd(e); isPair(gs); gs = snd(gs)) {
          Cell entry = fst(gs);
          Cell renumbered = pair(fst(entry), snd(entry));
          setFst(gs, renumbered);
          preCompIn(&fstRef(renumbered));
          preCompIn(&sndRef(renumbered));
        }
        return;
      case OFFSET:
        *slot = slotCell(renumberOffset(offsetOf(e)));
        return;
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
        internalError("preComp");
    }
  }
}

}  // namespace

Cell preComp(Cell e) {
  Roots roots;
  Cell& result = roots.hold(e);
  preCompIn(&result);
  return result;
}

void translateControl(Control code) {
  switch (code) {
    case Control::RESET:
    case Control::INSTALL:
      resetRegisters();
      break;
    case Control::MARK:
      mark(compiler.freeSlots);
      mark(compiler.usedFunctions);
      mark(compiler.freeList);
      break;
    default:
      break;
  }
}
