// Kind checking of type definitions, classes, instances and signatures: kinds are
// inferred with kind variables in the type-variable table and stored closed.
#include "types/typevars.h"

#include <cstdio>
#include <vector>

#include "base/options.h"
#include "output/output.h"
#include "static/static.h"

namespace {

// A scheme whose kinds are still the count of its generic variables, as static
// analysis makes it: anything but a kind (STAR or an arrow pair). The count is
// read back by subtraction alone, so counts beyond the selector range work too.
bool holdsCount(Cell kinds) { return !isPair(kinds) && kinds != Cell(STAR); }
int countOf(Cell kinds) { return kinds.raw - SELECTOR_BASE; }

// The copy is made from the top down, each pair linked into its slot before
// its parts are copied, so a long kind holds no roots of its own.
void copyKindInto(Cell k, int o, Cell* slot) {
  for (;;) {
    switch (cellKind(k)) {
      case INTEGER:
        *slot = kindOfVar(intOf(k));
        return;
      case OFFSET:
        *slot = kindOfVar(o + offsetOf(k));
        return;
      case APPLICATION: {
        Cell c = pair(Cell(), Cell());
        *slot = c;
        copyKindInto(fst(k), o, &fstRef(c));
        k = snd(k);
        slot = &sndRef(c);
        break;
      }
      default:
        *slot = k;
        return;
    }
  }
}

Cell copyKind(Cell k, int o) {
  Roots roots;
  Cell& result = roots.hold(NIL);
  copyKindInto(k, o, &result);
  return result;
}

void unifyWithStar(int line, Cell t, const char* context) {
  kindOfType(line, t);
  if (!unifyKinds(checker.work.resultType, checker.work.resultOffset, Cell(STAR), 0))
    kindError(line, t, Cell(), context, Cell(STAR), 0);
}

void kindStart() { typeControl(Control::RESET); }

bool isClosedKind(Cell k) {
  for (; cellKind(k) == APPLICATION; k = snd(k))
    if (!isClosedKind(fst(k))) return false;
  return k == Cell(STAR);
}

// A head whose kind has no variables and takes the n arguments needs no
// pattern to be unified with: its argument kinds and its result are read off
// the arrows (at most MAX_READ_ARGS of them).
constexpr int MAX_READ_ARGS = 8;

bool readArgKinds(Cell k, int n, Cell* argKinds, Cell* resultKind) {
  if (n > MAX_READ_ARGS || !isClosedKind(k)) return false;
  for (int i = 0; i < n; i++, k = snd(k)) {
    if (cellKind(k) != APPLICATION) return false;
    argKinds[i] = fst(k);
  }
  *resultKind = k;
  return true;
}

}  // namespace

Cell kindAtom(Cell t) {
  switch (cellKind(t)) {
    case LIST: return starKind(1);
    case ARROW: return starKind(2);
    case TYCON: return tycon(t).kind;
    case TUPLE: return starKind(tupleOf(t));
    case OFFSET: return mkInt(checker.work.kindVarBase + offsetOf(t));
    case UNIT: return Cell(STAR);
    default: internalError("kindAtom");
  }
}

void kindOfType(int line, Cell t) {
  Cell h = t;
  int a = 0;
  for (; cellKind(h) == APPLICATION; h = fst(h)) a++;
  if (isTycon(h) && tycon(h).what == Cell(SYNONYM_DEFN) && a != tycon(h).arity)
    errorAt(line, "Wrong number of arguments for type synonym \"%s\"", textToStr(tycon(h).text));
  if (a == 0) {
    checker.work.resultType = kindAtom(t);
    return;
  }

  freshKindPattern(a);
  Roots roots;
  Cell& pattern = roots.hold(checker.work.resultType);
  int b = checker.work.resultOffset;
  Cell& headKind = roots.hold(kindAtom(h));
  Cell argKinds[MAX_READ_ARGS];
  Cell resultKind;
  const bool closed = readArgKinds(headKind, a, argKinds, &resultKind);
  if (!closed && !unifyKinds(headKind, 0, pattern, b)) {
    // The report shows the constructor's own kind against the pattern.
    checker.work.resultType = headKind;
    checker.work.resultOffset = 0;
    kindError(line, h, t, "constructor application", pattern, b);
  }
  Cell e = t;
  for (int n = a; n >= 1; n--, e = fst(e)) {
    Cell arg = snd(e);
    kindOfType(line, arg);
    // The argument's kind: read off the head's arrows, or the pattern's variable.
    const Cell expected = closed ? argKinds[n - 1] : mkOffset(0);
    const int expectedOffset = closed ? 0 : b + n - 1;
    if (!unifyKinds(checker.work.resultType, checker.work.resultOffset, expected, expectedOffset))
      kindError(line, arg, t, "constructor application", expected, expectedOffset);
  }
  if (closed) {
    checker.work.resultType = resultKind;
    checker.work.resultOffset = 0;
  } else {
    resolveTypeVar(b + a);
  }
}

void kindPred(int line, Cell pred) {
  // The arguments, last first; a few, so a table as long as the offsets' (which
  // would be cleared at every call) is not needed.
  std::vector<Cell> args;
  Cell h = pred;
  for (; cellKind(h) == APPLICATION && args.size() < std::size_t{NUM_OFFSETS}; h = fst(h)) args.push_back(snd(h));
  int n = static_cast<int>(args.size());
  if (!isClass(h)) internalError("kindPred");
  Cell kinds = cclass(h).kinds;
  for (int i = n - 1; i >= 0 && kinds != Cell(); i--, kinds = snd(kinds)) {
    kindOfType(line, args[static_cast<std::size_t>(i)]);
    if (!unifyKinds(checker.work.resultType, checker.work.resultOffset, fst(kinds), 0))
      kindError(line, args[static_cast<std::size_t>(i)], Cell(), "class constraint", fst(kinds), 0);
  }
}

void kindScheme(int line, const char* context, Cell s) {
  checker.work.kindVarBase = 0;
  if (isTagged(s, TYPE_SCHEME)) {
    Cell part = snd(s);
    if (holdsCount(fst(part))) {
      checker.work.kindVarBase = allocTypeVars(countOf(fst(part)));
      checker.work.openSchemes = cons(pair(mkInt(checker.work.kindVarBase), part), checker.work.openSchemes);
    } else {
      checker.work.kindVarBase = allocKindedVars(fst(part));
    }
    s = snd(part);
  }
  if (isTagged(s, CONTEXT_TYPE)) {
    for (Cell ps = fst(snd(s)); ps != Cell(); ps = snd(ps)) kindPred(line, fst(ps));
    s = snd(snd(s));
  }
  unifyWithStar(line, s, context);
}

void fixSchemeKinds() {
  for (Cell os = checker.work.openSchemes; os != Cell(); os = snd(os)) {
    int b = intOf(fst(fst(os)));
    Cell part = snd(fst(os));
    if (!holdsCount(fst(part))) continue;
    Roots roots;
    Cell& kinds = roots.hold(STAR);
    for (int i = countOf(fst(part)) - 1; i >= 0; i--) {
      Cell k = kindOfVar(b + i);
      kinds = pair(k, kinds);
    }
    setFst(part, kinds);
  }
  checker.work.openSchemes = Cell();
}

// Unbound kind variables default to *.
Cell kindOfVar(int n) {
  const TypeVar& v = typeVar(n);
  if (v.bound == Cell()) return Cell(STAR);
  return copyKind(v.bound, v.offset);
}

void kindError(int line, Cell constructor, Cell expression, const char* context, Cell expected,
               int expectedOffset) {
  unmarkAll();  // every kind variable still free prints as a letter
  errorHeader(line);
  if (!toggles.fullKindErrors) {
    std::printf("Illegal type");
    if (expression != Cell()) {
      std::printf(" \"");
      printType(stdout, expression);
      std::printf("\"");
    }
    std::printf(" in %s\n", context);
    errorAbort();
  }
  std::printf("Kind error in %s", context);
  if (expression != Cell()) {
    std::printf("\n*** expression     : ");
    printType(stdout, expression);
  }
  std::printf("\n*** constructor    : ");
  printType(stdout, constructor);
  std::printf("\n*** kind           : ");
  printKind(stdout, extractType(checker.work.resultType, checker.work.resultOffset));
  std::printf("\n*** does not match : ");
  printKind(stdout, extractType(expected, expectedOffset));
  if (checker.work.unifyFailure != nullptr) std::printf("\n*** because        : %s", checker.work.unifyFailure);
  std::printf("\n");
  errorAbort();
}

// ---------------------------------------------------------------------------
// Entry points, each a pass of its own between two RESETs

void kindTyconGroup(Cell tycons) {
  kindStart();
  // Every constructor's kind is a variable bound to k0 -> .. -> * before any
  // right side is looked at, so the group's members may name each other freely.
  for (Cell ts = tycons; ts != Cell(); ts = snd(ts)) {
    TyconRecord& t = tycon(fst(ts));
    int r = allocTypeVars(1);
    freshKindPattern(t.arity);
    int b = checker.work.resultOffset;
    bindTypeVar(r, checker.work.resultType, b);
    bindTypeVar(b + t.arity, Cell(STAR), 0);
    t.kind = mkInt(r);
  }
  for (Cell ts = tycons; ts != Cell(); ts = snd(ts)) {
    TyconRecord& t = tycon(fst(ts));
    checker.work.kindVarBase = typeVar(intOf(t.kind)).offset;
    if (t.what == Cell(DATA_DEFN)) {
      for (Cell cs = t.defn; cs != Cell(); cs = snd(cs))
        for (Cell c = fst(cs); cellKind(c) == APPLICATION; c = fst(c))
          unifyWithStar(t.line, snd(c), "datatype definition");
    } else {
      unifyWithStar(t.line, t.defn, "synonym definition");
    }
  }
  for (Cell ts = tycons; ts != Cell(); ts = snd(ts)) {
    TyconRecord& t = tycon(fst(ts));
    t.kind = kindOfVar(intOf(t.kind));
  }
  kindStart();
}

void kindClassGroup(Cell classes) {
  kindStart();
  for (Cell cs = classes; cs != Cell(); cs = snd(cs)) {
    ClassRecord& c = cclass(fst(cs));
    int first = allocTypeVars(c.arity);
    Cell kinds;
    for (int i = c.arity - 1; i >= 0; i--) kinds = cons(mkInt(first + i), kinds);
    c.kinds = kinds;
  }
  for (Cell cs = classes; cs != Cell(); cs = snd(cs)) {
    ClassRecord& c = cclass(fst(cs));
    checker.work.kindVarBase = allocTypeVars(c.arity);
    kindPred(c.line, c.head);
    for (Cell ss = c.supers; ss != Cell(); ss = snd(ss)) kindPred(c.line, fst(ss));
    // Member signatures: pair(line, pair(variables, scheme)).
    for (Cell ms = c.members; ms != Cell(); ms = snd(ms))
      kindScheme(intOf(fst(fst(ms))), "member function type signature", snd(snd(fst(ms))));
  }
  for (Cell cs = classes; cs != Cell(); cs = snd(cs))
    for (Cell ks = cclass(fst(cs)).kinds; ks != Cell(); ks = snd(ks)) {
      Cell k = kindOfVar(intOf(fst(ks)));
      setFst(ks, k);
    }
  fixSchemeKinds();
  kindStart();
}

void kindInstance(Cell instance, int numVars) {
  kindStart();
  InstanceRecord& in = inst(instance);
  int base = allocTypeVars(numVars);
  checker.work.kindVarBase = base;
  kindPred(in.line, in.head);
  for (Cell ps = in.context; ps != Cell(); ps = snd(ps)) kindPred(in.line, fst(ps));
  Roots roots;
  Cell& kinds = roots.hold(NIL);
  for (int i = numVars - 1; i >= 0; i--) {
    Cell k = kindOfVar(base + i);
    kinds = cons(k, kinds);
  }
  inst(instance).kinds = kinds;
  kindStart();
}

void kindSignature(int line, Cell scheme) {
  kindStart();
  kindScheme(line, "type expression", scheme);
  fixSchemeKinds();
  kindStart();
}
