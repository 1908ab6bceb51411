// Inference of expressions and patterns: one walk over the tree that unifies
// against the type-variable table and rewrites the tree where evidence, literals
// and comprehensions need it. Also the assumption stacks and type errors.
#include <cstdio>

#include "base/options.h"
#include "output/output.h"
#include "static/static.h"
#include "types/infer.h"

namespace {

// Infers types by recursion over the expression tree, with typeExpr choosing the rule for each
// kind of cell. A rule returns the expression that its caller must store back in the tree, and
// leaves the type in resultType and resultOffset, where the next typing step overwrites it;
// callers therefore unify or bind it at once. Variables are found through three stacks of frames
// that grow and shrink together, and uses of overloaded names add predicates whose evidence
// becomes extra arguments. A mismatch ends in typeError, which aborts.
TypeChecker::Work& work() { return checker.work; }

// A type is a skeleton plus an offset: OFFSET i in the skeleton means type variable o + i, while
// an INTEGER cell names a variable outright.
void setResult(Cell t, int o) {
  work().resultType = t;
  work().resultOffset = o;
}

void setVarResult(int v) { setResult(mkOffset(0), v); }

bool unifyWithVar(int v) { return unify(work().resultType, work().resultOffset, mkOffset(0), v); }

bool unifyWith(Cell t, int o) { return unify(work().resultType, work().resultOffset, t, o); }

// 2n + 1 variables from b: variable b is a1 -> .. -> an -> r, with ai variable
// b + 2i - 1 and r variable b + 2n.
int allocFunctionVars(int n) {
  int b = allocTypeVars(2 * n + 1);
  // For n = 2 this binds b to b+1 -> b+2 and b+2 to b+3 -> b+4, so the arguments are b+1 and b+3
  // and the result is b+4. For n = 0 nothing is bound and b itself is the result.
  for (int i = 0; i < n; i++) bindTypeVar(b + 2 * i, checker.tables.fnSkeleton, b + 2 * i + 1);
  return b;
}

// a1 -> .. -> an -> (a1, .., an) over OFFSET 0 .. n - 1.
Cell tupleType(int n) {
  // Tuples too wide for the cache get a new skeleton at each use.
  Cell* cache = n < KIND_CACHE_SIZE ? &checker.tables.tupleTypes[n] : nullptr;
  if (cache && *cache != Cell()) return *cache;
  Cell t = mkTuple(n);
  for (int i = 0; i < n; i++) t = ap(t, mkOffset(i));
  // Arrows are added from the last component outwards, so OFFSET 0 ends up as the first argument:
  // for n = 2, first 1 -> (0, 1), then 0 -> 1 -> (0, 1).
  for (int i = n - 1; i >= 0; i--) t = ap2(ARROW, mkOffset(i), t);
  if (cache) *cache = t;
  return t;
}

// Looks a variable up, innermost scope first: local assumptions, then the group
// being inferred at that level.
Cell typeVariable(Cell x) {
  Text t = textOf(x);
  TypeChecker::Work& w = work();
  Cell locals = w.localAssumptions;
  Cell groups = w.groupAssumptions;
  Cell occs = w.groupOccurrences;
  // The three stacks must have equal depth, since one step moves all of them to the next outer
  // scope.
  for (; isPair(locals); locals = snd(locals), groups = snd(groups), occs = snd(occs)) {
    for (Cell as = fst(locals); isPair(as); as = snd(as))
      if (textOf(fst(fst(as))) == t) return instantiateUse(fst(fst(as)), snd(fst(as)));
    for (Cell as = fst(groups); isPair(as); as = snd(as)) {
      if (textOf(fst(fst(as))) != t) continue;
      // Inside its own group a member is not instantiated: all its uses share one type.
      setResult(snd(fst(as)), 0);
      // Uses in a restricted group are not recorded; the variable cell of the assumption itself is
      // returned.
      if (fst(occs) == RESTRICTED_GROUP) return fst(fst(as));
      for (Cell cs = fst(occs); isPair(cs); cs = snd(cs))
        if (textOf(fst(cs)) == t) return fst(cs);
      // The first use of a member makes the cell and records it; later uses in the group return
      // that same cell, so a change to it reaches them all.
      Cell occurrence = pair(IDENT_VAR, textCell(t));
      setFst(occs, cons(occurrence, fst(occs)));
      return occurrence;
    }
  }
  Cell n = findName(t);
  if (n == Cell() || name(n).type == Cell()) internalError("typeExpr2");
  return instantiateUse(n, name(n).type);
}

Cell typeInteger(Cell k) {
  // Literals in patterns stay plain Int, as do all literals while numPred is unset or the toggle
  // is off.
  if (!work().patternMode && toggles.fromIntegerLits && checker.tables.numPred != Cell()) {
    int v = allocTypeVars(1);
    Cell ev = addPred(checker.tables.numPred, v);
    // The literal 3 becomes fromInteger applied to the evidence and then to 3, with the new
    // variable v as its type.
    Cell e = ap(ap(builtins.nameFromInteger, ev), k);
    setVarResult(v);
    return e;
  }
  setResult(builtins.typeInt, 0);
  return k;
}

Cell typeApplication(int line, Cell e) {
  int n = 0;
  Cell inner = e;
  // For f x y, stored as ((f x) y), this stops at the cell (f x) with n = 1; the increment after
  // the loop counts that last argument, giving 2.
  for (; cellKind(fst(inner)) == APPLICATION; inner = fst(inner)) n++;
  n++;
  int b = allocFunctionVars(n);

  Cell f = typeExpr(line, fst(inner));
  setFst(inner, f);
  // Unifying the function first means that the argument variables already carry what its type
  // demands when the arguments are checked.
  if (!unifyWithVar(b)) typeError(line, e, f, mkOffset(0), b, "application");

  Cell app = e;
  // The outermost cell holds the last argument, so arguments are typed from last to first: with
  // two of them, y against b+3, then x against b+1.
  for (int i = n; i >= 1; i--, app = fst(app)) {
    Cell arg = typeExpr(line, snd(app));
    setSnd(app, arg);
    if (!unifyWithVar(b + 2 * i - 1)) typeError(line, e, arg, mkOffset(0), b + 2 * i - 1, "application");
  }
  // Makes the variable after the last arrow the result, replacing the type left by the argument
  // typed last.
  resolveTypeVar(b + 2 * n);
  return e;
}

Cell typeConditional(int line, Cell e) {
  Cell parts = snd(e);
  // Both branches are unified with this one variable, which is how they are forced to agree.
  int v = allocTypeVars(1);
  Cell c = typeExpr(line, fst(parts));
  setFst(parts, c);
  if (!unifyWith(builtins.typeBool, 0)) typeError(line, e, c, builtins.typeBool, 0, "conditional");
  Cell branches = snd(parts);
  Cell t = typeExpr(line, fst(branches));
  setFst(branches, t);
  if (!unifyWithVar(v)) typeError(line, e, t, mkOffset(0), v, "conditional");
  Cell f = typeExpr(line, snd(branches));
  setSnd(branches, f);
  if (!unifyWithVar(v)) typeError(line, e, f, mkOffset(0), v, "conditional");
  setVarResult(v);
  return e;
}

void typeGroups(Cell groups) {
  for (Cell gs = groups; isPair(gs); gs = snd(gs)) typeBindingGroup(fst(gs));
}

Cell typeLet(int line, Cell e) {
  Cell body = snd(e);
  enterScope();
  typeGroups(fst(body));
  // The result set by the body survives leaveScope, which touches only the stacks.
  setSnd(body, typeExpr(line, snd(body)));
  leaveScope();
  return e;
}

Cell typeCase(int line, Cell e) {
  Cell parts = snd(e);
  // s is the type of the subject and of each pattern, r the type shared by the right-hand sides.
  int s = allocTypeVars(2);
  int r = s + 1;
  Cell subject = typeExpr(line, fst(parts));
  setFst(parts, subject);
  if (!unifyWithVar(s)) typeError(line, Cell(), subject, mkOffset(0), s, "case discriminant");
  for (Cell as = snd(parts); isPair(as); as = snd(as)) {
    Cell alt = fst(as);
    // The pattern's variables are pushed onto the current local frame. Putting the old frame back
    // after the alternative keeps them out of the next one.
    Cell saved = localFrame();
    int altLine = rhsLineOf(snd(alt));
    Cell p = typePattern(altLine, fst(alt));
    setFst(alt, p);
    if (!unifyWithVar(s)) typeError(altLine, Cell(), p, mkOffset(0), s, "case pattern");
    setSnd(alt, typeRhs(snd(alt)));
    if (!unifyWithVar(r)) typeError(altLine, Cell(), rhsExpr(snd(alt)), mkOffset(0), r, "case expression");
    localFrame() = saved;
  }
  setVarResult(r);
  return e;
}

// Qualifiers from left to right, each in the scope of those before it; the
// element last. The monad is the skeleton m applied to OFFSET 0.
void typeQualifiers(int line, Cell monad, Cell comp, Cell quals) {
  // With no qualifiers left, every variable they bind is in scope. The element's type stays behind
  // as the result, and the callers bind it once the recursion has unwound.
  if (!isPair(quals)) {
    Cell body = snd(comp);
    setFst(body, typeExpr(line, fst(body)));
    return;
  }
  Cell q = fst(quals);
  switch (cellKind(q)) {
    case GUARD_QUALIFIER: {
      Cell g = typeExpr(line, snd(q));
      setSnd(q, g);
      if (!unifyWith(builtins.typeBool, 0)) typeError(line, Cell(), g, builtins.typeBool, 0, "boolean qualifier");
      typeQualifiers(line, monad, comp, snd(quals));
      return;
    }
    case LET_QUALIFIER:
      enterScope();
      typeGroups(snd(q));
      // The rest is typed inside the recursion, before leaveScope, so later qualifiers and the
      // element see these bindings.
      typeQualifiers(line, monad, comp, snd(quals));
      leaveScope();
      return;
    case GENERATOR: {
      Cell gen = snd(q);
      int v = allocTypeVars(1);
      Cell saved = localFrame();
      // The source is typed before the pattern adds its variables, so it cannot refer to them.
      Cell src = typeExpr(line, snd(gen));
      setSnd(gen, src);
      // Reading the skeleton at offset v makes v the element type, which the pattern must then
      // match.
      if (!unifyWith(monad, v)) typeError(line, Cell(), src, monad, v, "generator");
      Cell p = typePattern(line, fst(gen));
      setFst(gen, p);
      if (!unifyWithVar(v)) typeError(line, Cell(), p, mkOffset(0), v, "generator");
      typeQualifiers(line, monad, comp, snd(quals));
      localFrame() = saved;
      return;
    }
    default: internalError("typeExpr3");
  }
}

// A guard or a refutable pattern can fail and so needs the zero; a let qualifier or an irrefutable
// pattern does not. An empty list gives false.
bool needsZero(Cell quals) {
  for (Cell qs = quals; isPair(qs); qs = snd(qs)) {
    Cell q = fst(qs);
    if (cellKind(q) == GUARD_QUALIFIER) return true;
    if (cellKind(q) == GENERATOR && isRefutablePattern(fst(snd(q)))) return true;
  }
  return false;
}

// Also the overloaded singleton [e], whose one list cell pair(e, NIL) reads as
// the pair (element, no qualifiers).
Cell typeMonadComprehension(int line, Cell e) {
  int v = allocTypeVars(1);
  int m = allocKindedVars(checker.tables.monadKinds);
  Roots roots;
  // The monad is written as an absolute variable and its argument as OFFSET 0. One skeleton can
  // thus be read at a different offset for each generator, changing the element type while the
  // monad stays the same.
  Cell& monad = roots.hold(ap(mkInt(m), mkOffset(0)));
  Cell body = snd(e);
  typeQualifiers(line, monad, e, snd(body));
  // v is still unbound here, so a plain binding is enough and no unification is needed.
  bindTypeVar(v, work().resultType, work().resultOffset);
  Cell evM = addPred(checker.tables.monadPred, m);
  Cell ev0 = needsZero(snd(body)) ? addPred(checker.tables.monad0Pred, m) : Cell();
  setFst(e, MONAD_COMPREHENSION);
  // The node is rewritten in place to ((monad evidence, zero evidence), body). The second evidence
  // is an empty cell when no qualifier can fail.
  setSnd(e, pair(pair(evM, ev0), body));
  setResult(monad, v);
  return e;
}

Cell typeListComprehension(int line, Cell e) {
  int v = allocTypeVars(1);
  typeQualifiers(line, checker.tables.listSkeleton, e, snd(snd(e)));
  bindTypeVar(v, work().resultType, work().resultOffset);
  // Lists need no evidence, so only the tag changes and the body keeps its shape.
  setFst(e, LIST_COMPREHENSION);
  setResult(checker.tables.listSkeleton, v);
  return e;
}

Cell typeList(int line, Cell e) {
  Cell elems = snd(e);
  // Only a literal with exactly one element, outside patterns, is treated as overloaded; an empty
  // list falls through and keeps an unbound element type.
  if (!work().patternMode && monadSupport() && toggles.overloadSingleton && isPair(elems) &&
      !isPair(snd(elems)))
    return typeMonadComprehension(line, e);
  int v = allocTypeVars(1);
  for (Cell es = elems; isPair(es); es = snd(es)) {
    Cell x = typeExpr(line, fst(es));
    setFst(es, x);
    if (!unifyWithVar(v)) typeError(line, e, x, mkOffset(0), v, "list");
  }
  setResult(checker.tables.listSkeleton, v);
  return e;
}

Cell typeAsPattern(int line, Cell e) {
  Cell parts = snd(e);
  int v = allocTypeVars(1);
  Cell x = typeExpr(line, fst(parts));
  setFst(parts, x);
  // The variable's type is bound to v first, so unifying the inner pattern with v gives both the
  // same type.
  bindTypeVar(v, work().resultType, work().resultOffset);
  Cell p = typeExpr(line, snd(parts));
  setSnd(parts, p);
  if (!unifyWithVar(v)) typeError(line, e, x, mkOffset(0), v, "as (@) pattern");
  setVarResult(v);
  return e;
}

Cell typeTypedExpr(int line, Cell te) {
  TypeChecker::Work& w = work();
  Cell parts = snd(te);
  Cell s = snd(parts);
  Roots roots;
  Cell& saved = roots.hold(w.pendingPreds);
  // The outer predicates are set aside so that only those raised by the expression itself are
  // split and derived below.
  w.pendingPreds = Cell();
  int v = allocTypeVars(1);
  instantiate(s);
  // Binding v to the declared type first lets the signature guide the check, but unification may
  // also specialise its variables; the scheme comparison further down catches that.
  bindTypeVar(v, w.resultType, w.resultOffset);
  Cell& declared = roots.hold(contextEntries(w.resultPreds, w.resultOffset));

  Cell e = typeExpr(line, fst(parts));
  setFst(parts, e);
  if (!unifyWithVar(v)) typeError(line, Cell(), e, mkOffset(0), v, "type signature expression");

  // Clears old marks, then fixes the variables still used by the environment or by the outer
  // predicates, so that they are not generalised.
  unmarkAll();
  markAssumptions(w.localAssumptions);
  markAssumptions(w.groupAssumptions);
  for (Cell ps = saved; isPair(ps); ps = snd(ps)) markPred(fst(ps));

  Cell& deferred = roots.hold(splitPreds(line, "type signature expression", te, saved));
  // Predicates that splitPreds did not defer must follow from the declared context.
  deriveFromContext(line, "type signature expression", e, declared, w.pendingPreds);

  // Generic numbering must start again at 0, or the inferred scheme could differ from the declared
  // one in its numbers alone.
  restartGenerics(0);
  Cell& preds = roots.hold(extractPreds(declared));
  Cell& inferred = roots.hold(generalise(preds, extractTypeVar(v)));
  // With a declared a -> a and a body that forces Int, the inferred type is Int -> Int, the
  // schemes differ and the error is raised.
  if (!sameScheme(s, inferred)) declaredTooGeneral(line, e, s, inferred);

  resolveTypeVar(v);
  // The declared predicates join the pending ones because this use of the expression still needs
  // their evidence. The annotation is dropped by returning e in place of te.
  w.pendingPreds = reverseOnto(declared, deferred);
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------

// Every type of every assumption frame stays fixed; schemes have no free
// variables worth marking.
void markAssumptions(Cell frames) {
  for (; isPair(frames); frames = snd(frames))
    for (Cell as = fst(frames); isPair(as); as = snd(as)) {
      Cell t = snd(fst(as));
      if (isTagged(t, TYPE_SCHEME)) continue;
      // A qualified type that is not a scheme has its predicate arguments marked as well as its
      // body.
      if (isTagged(t, CONTEXT_TYPE)) {
        for (Cell ps = fst(snd(t)); isPair(ps); ps = snd(ps))
          for (Cell p = fst(ps); cellKind(p) == APPLICATION; p = fst(p)) markType(snd(p), 0);
        t = snd(snd(t));
      }
      markType(t, 0);
    }
}

void declaredTooGeneral(int line, Cell e, Cell declared, Cell inferred) {
  errorHeader(line);
  std::printf("Declared type too general");
  std::printf("\n*** Expression    : ");
  printExpr(stdout, e);
  std::printf("\n*** Declared type : ");
  printType(stdout, declared);
  std::printf("\n*** Inferred type : ");
  printType(stdout, inferred);
  std::printf("\n");
  errorAbort();
}

Cell typeExpr(int line, Cell e) {
  TypeChecker::Tables& t = checker.tables;
  switch (cellKind(e)) {
    case IDENT_VAR:
    case OPER_VAR:
      // In a pattern a variable is a new assumption. On the left of a pattern binding it is
      // already a member of the group, so it is looked up like any use.
      if (work().patternMode && !inference.bindingLhs) {
        setVarResult(assumePatternVar(e));
        return e;
      }
      return typeVariable(e);
    case NAME:
      if (name(e).type == Cell()) {
        // "&&", "||", "otherwise" and "error" exist from the start for the
        // compiler's sake; a prelude that leaves one undefined has no such variable.
        if (name(e).defn == RESERVED_DEFN) errorAt(line, "Undefined variable \"%s\"", textToStr(name(e).text));
        internalError("typeExpr1");
      }
      return instantiateUse(e, name(e).type);
    case STRING_LIT: setResult(builtins.typeString, 0); return e;
    case CHAR_VALUE: setResult(builtins.typeChar, 0); return e;
    case FLOAT_VALUE: setResult(builtins.typeFloat, 0); return e;
    case UNIT: setResult(UNIT, 0); return e;
    case ADDPAT:
    case MULPAT: setResult(t.intToInt, 0); return e;
    case INTEGER: return typeInteger(e);
    case WILDCARD: setVarResult(allocTypeVars(1)); return e;
    case TUPLE: {
      int n = tupleOf(e);
      Cell type = tupleType(n);
      // A tuple constructor is typed as a curried function over n new variables, so its components
      // are checked by the application rule.
      setResult(type, allocTypeVars(n));
      return e;
    }
    case APPLICATION: return typeApplication(line, e);
    case LAMBDA: typeAlt(snd(e)); return e;
    case IF_THEN_ELSE: return typeConditional(line, e);
    case LET_IN: return typeLet(line, e);
    case CASE_OF: return typeCase(line, e);
    case LIST_LITERAL: return typeList(line, e);
    case COMPREHENSION:
      return monadSupport() ? typeMonadComprehension(line, e) : typeListComprehension(line, e);
    case AS_PATTERN: return typeAsPattern(line, e);
    // Laziness does not affect the type; the inner pattern's result stands.
    case LAZY_PATTERN: setSnd(e, typeExpr(line, snd(e))); return e;
    case TYPED_EXPR: return typeTypedExpr(line, e);
    default: internalError("typeExpr3");
  }
}

Cell typePattern(int line, Cell p) {
  // The old mode is put back instead of simply being cleared, so a nested call leaves an enclosing
  // pattern in its mode.
  bool saved = work().patternMode;
  work().patternMode = true;
  Cell result = typeExpr(line, p);
  work().patternMode = saved;
  return result;
}

// The left side of a pattern binding: typed as a pattern (literals stay
// literals) whose variables are the group's members, found in the group's
// assumptions.
Cell typeBindingLhs(int line, Cell p) {
  bool saved = inference.bindingLhs;
  inference.bindingLhs = true;
  Cell result = typePattern(line, p);
  inference.bindingLhs = saved;
  return result;
}

// Types a list of patterns with its right-hand side as one function. Each pattern type is bound to
// an argument variable and the right-hand side's to the final one; with two patterns these are
// b+1, b+3 and b+4. With none, b is bound directly to the type of the right-hand side.
void typeAlt(Cell alt) {
  Cell rhs = snd(alt);
  int line = rhsLineOf(rhs);
  int k = length(fst(alt));
  int b = allocFunctionVars(k);
  // Saved before the patterns and restored after the right-hand side, the extent in which their
  // variables are visible.
  Cell saved = localFrame();
  int i = 0;
  for (Cell ps = fst(alt); isPair(ps); ps = snd(ps), i++) {
    setFst(ps, typePattern(line, fst(ps)));
    bindTypeVar(b + 2 * i + 1, work().resultType, work().resultOffset);
  }
  setSnd(alt, typeRhs(rhs));
  bindTypeVar(b + 2 * k, work().resultType, work().resultOffset);
  resolveTypeVar(b);
  localFrame() = saved;
}

// Handles a let around another right-hand side, a list of guarded expressions, or a plain (line,
// expression) pair. The cell passed in is updated in place and returned.
Cell typeRhs(Cell rhs) {
  switch (cellKind(rhs)) {
    case LET_IN: {
      Cell body = snd(rhs);
      enterScope();
      typeGroups(fst(body));
      setSnd(body, typeRhs(snd(body)));
      leaveScope();
      return rhs;
    }
    case GUARD_LIST: {
      // All guarded expressions share this variable. Each entry is (line, (guard, expression)),
      // and its line is used for its own errors.
      int v = allocTypeVars(1);
      for (Cell gs = snd(rhs); isPair(gs); gs = snd(gs)) {
        int line = intOf(fst(fst(gs)));
        Cell ge = snd(fst(gs));
        Cell g = typeExpr(line, fst(ge));
        setFst(ge, g);
        if (!unifyWith(builtins.typeBool, 0)) typeError(line, Cell(), g, builtins.typeBool, 0, "guard");
        Cell x = typeExpr(line, snd(ge));
        setSnd(ge, x);
        if (!unifyWithVar(v)) typeError(line, Cell(), x, mkOffset(0), v, "guarded expression");
      }
      setVarResult(v);
      return rhs;
    }
    default:
      setSnd(rhs, typeExpr(intOf(fst(rhs)), snd(rhs)));
      return rhs;
  }
}

// Looks through enclosing lets and takes the line of the first guard; an empty guard list gives 0.
int rhsLineOf(Cell rhs) {
  switch (cellKind(rhs)) {
    case LET_IN: return rhsLineOf(snd(snd(rhs)));
    case GUARD_LIST: return isPair(snd(rhs)) ? intOf(fst(fst(snd(rhs)))) : 0;
    default: return intOf(fst(rhs));
  }
}

// Picks one expression to show in an error message: the first guarded one, or an empty cell when
// there are no guards.
Cell rhsExpr(Cell rhs) {
  switch (cellKind(rhs)) {
    case LET_IN: return rhsExpr(snd(snd(rhs)));
    case GUARD_LIST: return isPair(snd(rhs)) ? snd(snd(fst(snd(rhs)))) : Cell();
    default: return snd(rhs);
  }
}

// Pushes an empty frame on all three stacks. Every call needs a matching leaveScope, or later
// lookups and frame updates would hit the wrong scope.
void enterScope() {
  TypeChecker::Work& w = work();
  w.localAssumptions = cons(Cell(), w.localAssumptions);
  w.groupAssumptions = cons(Cell(), w.groupAssumptions);
  w.groupOccurrences = cons(Cell(), w.groupOccurrences);
}

void leaveScope() {
  TypeChecker::Work& w = work();
  w.localAssumptions = snd(w.localAssumptions);
  w.groupAssumptions = snd(w.groupAssumptions);
  w.groupOccurrences = snd(w.groupOccurrences);
}

int assumePatternVar(Cell var) {
  int v = allocTypeVars(1);
  // The type is stored as an INTEGER cell, not a scheme, so all uses of the variable share v.
  // Being put at the front, it hides earlier assumptions of the same name in the frame.
  localFrame() = cons(pair(var, mkInt(v)), localFrame());
  return v;
}

int assumeGroupVar(Cell var, Cell signature) {
  int v = allocTypeVars(1);
  groupFrame() = cons(pair(var, mkInt(v)), groupFrame());
  if (signature != Cell()) {
    instantiate(signature);
    // The signature's predicates and offset stay in the work area for the caller to read.
    bindTypeVar(v, work().resultType, work().resultOffset);
  } else {
    // Without a signature these are emptied, so the caller does not pick up values left by an
    // earlier step.
    work().resultPreds = Cell();
    work().resultType = Cell();
  }
  return v;
}

// Strips up to two layers, the quantifier and then the context. Each call allocates new variables
// for a quantified scheme: if they start at 7, OFFSET 0 means variable 7 and OFFSET 1 variable 8.
// A type without a quantifier is read at offset 0.
void instantiate(Cell scheme) {
  TypeChecker::Work& w = work();
  w.resultPreds = Cell();
  w.resultType = scheme;
  w.resultOffset = 0;
  if (isTagged(scheme, TYPE_SCHEME)) {
    w.resultOffset = allocKindedVars(fst(snd(scheme)));
    w.resultType = snd(snd(scheme));
  }
  if (isTagged(w.resultType, CONTEXT_TYPE)) {
    w.resultPreds = fst(snd(w.resultType));
    w.resultType = snd(snd(w.resultType));
  }
}

Cell instantiateUse(Cell e, Cell scheme) {
  instantiate(scheme);
  Roots roots;
  Cell& use = roots.hold(e);
  // Evidence is applied in predicate order, so a name with two predicates becomes ((f ev1) ev2),
  // and one with none is returned unchanged. The offset is read again each round, so addPred must
  // leave it alone.
  for (Cell ps = work().resultPreds; isPair(ps); ps = snd(ps))
    use = ap(use, addPred(fst(ps), work().resultOffset));
  return use;
}

// The term's type is taken from the current result, so this must be called before anything else is
// typed. An empty expr or a null failure reason just drops its line from the message.
void typeError(int line, Cell expr, Cell term, Cell expected, int expectedOffset, const char* context) {
  TypeChecker::Work& w = work();
  const char* because = w.unifyFailure;
  // Old marks would show up as fixed or oddly numbered variables in the types extracted below.
  unmarkAll();
  errorHeader(line);
  std::printf("Type error in %s", context);
  if (expr != Cell()) {
    std::printf("\n*** expression     : ");
    printExpr(stdout, expr);
  }
  std::printf("\n*** term           : ");
  printExpr(stdout, term);
  std::printf("\n*** type           : ");
  printType(stdout, extractType(w.resultType, w.resultOffset));
  std::printf("\n*** does not match : ");
  printType(stdout, extractType(expected, expectedOffset));
  if (because) std::printf("\n*** because        : %s", because);
  std::printf("\n");
  errorAbort();
}
