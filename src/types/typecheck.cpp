// The top level of the type checker: the "Type checking" phase of a load, the
// member implementations of instances and classes, and the expression typed at
// the prompt.
#include <cstdio>

#include "base/options.h"
#include "input/input.h"
#include "output/output.h"
#include "static/static.h"
#include "types/infer.h"

namespace {

TypeChecker::Work& work() { return checker.work; }

void resetChecker() { typeControl(Control::RESET); }

// The line of a binding's first right-hand side, once its signature slot is gone.
int typedBindingLine(Cell b) { return rhsLineOf(isFunctionBinding(b) ? snd(fst(snd(b))) : snd(snd(b))); }

Cell findLocalAssumption(Cell member) {
  for (Cell as = localFrame(); isPair(as); as = snd(as))
    if (textOf(fst(fst(as))) == textOf(member)) return fst(as);
  return Cell();
}

[[noreturn]] void unresolvedTopLevel(Cell group) {
  TypeChecker::Work& w = work();
  Cell first = fst(group);
  Cell member = isFunctionBinding(first) ? fst(first) : fst(fst(first));
  w.pendingPreds = simplifyPreds(w.pendingPreds);
  errorHeader(typedBindingLine(first));
  std::printf("Unresolved top-level overloading");
  std::printf("\n*** Binding             : %s", textToStr(textOf(member)));
  Cell ass = findLocalAssumption(member);
  if (ass != Cell()) {
    std::printf("\n*** Inferred type       : ");
    printType(stdout, snd(ass));
  }
  std::printf("\n*** Outstanding context : ");
  printContext(stdout, extractPreds(w.pendingPreds));
  std::printf("\n");
  errorAbort();
}

// Walks a class's members alongside a list of implementations indexed by member
// number, which may be shorter than the member list.
template <typename F>
void forEachImplementation(Cell members, Cell implementations, F f) {
  // A slot that is not a NAME is skipped while both lists still advance, which keeps members and
  // implementations paired.
  for (Cell ms = members, is = implementations; isPair(ms) && isPair(is); ms = snd(ms), is = snd(is))
    if (cellKind(fst(is)) == NAME) f(fst(ms), fst(is));
}

}  // namespace

InferState inference;

void inferControl(Control code) {
  switch (code) {
    case Control::RESET: inference = {}; break;
    case Control::MARK: mark(inference.topLevelGroup); break;
    case Control::INSTALL:
      inference = {};
      installBuiltins();
      break;
    case Control::PRELUDE: preludeLookups(); break;
    case Control::EXIT:
    case Control::BREAK: break;
  }
}

void typeChecking() {
  resetChecker();
  // typeDefnGroup and typeMember assign to the top assumption frames without making them, so a
  // scope must be open before either runs; this one serves the whole pass.
  enterScope();
  long total = length(scriptLists.valDefns) + length(scriptLists.instDefns) + length(scriptLists.classDefns);
  long done = 0;
  progressStart("Type checking", total);
  for (Cell gs = scriptLists.valDefns; isPair(gs); gs = snd(gs)) {
    typeDefnGroup(fst(gs));
    progressStep(++done);
  }
  // typeDefnGroup reveals restricted synonyms group by group; they are hidden again before
  // instance and class members are typed.
  hideRestrictedSynonyms();
  for (Cell is = scriptLists.instDefns; isPair(is); is = snd(is)) {
    instanceMemberBindings(fst(is));
    progressStep(++done);
  }
  for (Cell cs = scriptLists.classDefns; isPair(cs); cs = snd(cs)) {
    defaultMemberBindings(fst(cs));
    progressStep(++done);
  }
  resetChecker();
  progressEnd();
}

// Types one top-level group from an empty variable table and moves its schemes from the local
// frame to the names' records. The frame is emptied at the end, so the next group does not store
// these again.
void typeDefnGroup(Cell group) {
  TypeChecker::Work& w = work();
  emptyTypeVars();
  groupFrame() = Cell();
  w.pendingPreds = Cell();
  revealRestrictedSynonyms(group);
  inference.topLevelGroup = group;
  typeBindingGroup(group);
  inference.topLevelGroup = Cell();
  // A predicate still pending here has no enclosing binding it could be deferred to, so it is an
  // error.
  if (w.pendingPreds != Cell()) unresolvedTopLevel(group);
  for (Cell as = localFrame(); isPair(as); as = snd(as)) {
    Cell member = fst(fst(as));
    Cell scheme = snd(fst(as));
    Cell n = findName(textOf(member));
    if (n == Cell()) internalError("typeDefnGroup");
    if (toggles.catchAmbiguous && isAmbiguous(scheme)) ambiguityError(name(n).line, "inferred type", n, scheme);
    name(n).type = scheme;
  }
  localFrame() = Cell();
}

void instanceMemberBindings(Cell instance) {
  const InstanceRecord& in = inst(instance);
  forEachImplementation(cclass(in.cls).members, in.members, [&](Cell m, Cell n) {
    typeMember("instance member binding", m, n, in.head, in.kinds);
  });
}

void defaultMemberBindings(Cell cls) {
  const ClassRecord& c = cclass(cls);
  forEachImplementation(c.members, c.defaults, [&](Cell m, Cell n) {
    typeMember("default member binding", m, n, c.head, c.kinds);
  });
}

// Checks implementation n against the type of member m at the given head. For a member of type Eq
// a => a -> a -> Bool and head Eq Int, v is bound to the member's type and matchPred makes a Int,
// so each alternative must fit Int -> Int -> Bool.
void typeMember(const char* context, Cell m, Cell n, Cell head, Cell kinds) {
  TypeChecker::Work& w = work();
  Cell alts = name(n).defn;
  int line = rhsLineOf(snd(fst(alts)));
  emptyTypeVars();
  groupFrame() = Cell();
  occurrenceFrame() = RESTRICTED_GROUP;
  w.pendingPreds = Cell();

  int v = allocTypeVars(1);
  int o = allocKindedVars(kinds);
  instantiate(name(m).type);
  bindTypeVar(v, w.resultType, w.resultOffset);
  if (!isPair(w.resultPreds)) internalError("typeMember1");
  Cell classPred = fst(w.resultPreds);
  int classOffset = w.resultOffset;
  if (!matchPred(classPred, classOffset, head, o)) internalError("typeMember1");
  Roots roots;
  // This is the one entry offered to deriveFromContext, so evidence the alternatives still need
  // must be found within the dictionary that memberDictParam stands for.
  Cell& own = roots.hold(cons(pair(classPred, pair(mkInt(classOffset), checker.tables.memberDictParam)), Cell()));

  // Recorded before the alternatives are typed, because unification may bind variables under v.
  // Generics are numbered from 0 here and again below, so that the two schemes can be compared.
  restartGenerics(0);
  Cell& expectedPreds = roots.hold(extractPreds(own));
  Cell& expected = roots.hold(generalise(expectedPreds, extractTypeVar(v)));

  for (Cell as = alts; isPair(as); as = snd(as)) {
    typeAlt(fst(as));
    if (!unify(w.resultType, w.resultOffset, mkOffset(0), v))
      typeError(rhsLineOf(snd(fst(as))), Cell(), m, mkOffset(0), v, "function binding");
  }

  // With no variable marked as fixed, splitPreds has nothing to defer, hence the internal error;
  // constant predicates get dictionaries and the rest stay pending for deriveFromContext.
  unmarkAll();
  if (splitPreds(line, context, m, Cell()) != Cell()) internalError("typeMember2");
  deriveFromContext(line, context, m, own, w.pendingPreds);

  restartGenerics(0);
  Cell& inferredPreds = roots.hold(extractPreds(own));
  Cell& inferred = roots.hold(generalise(inferredPreds, extractTypeVar(v)));
  // If an alternative narrowed the expected type, say b -> b to Int -> Int, the schemes differ and
  // the implementation is rejected.
  if (!sameScheme(expected, inferred)) declaredTooGeneral(line, m, expected, inferred);

  for (Cell as = alts; isPair(as); as = snd(as)) prependEvidence(own, fst(as));
  scriptLists.memberImplementations = cons(n, scriptLists.memberImplementations);
}

Cell typeCheckExp() {
  TypeChecker::Work& w = work();
  resetChecker();
  enterScope();
  scriptLists.inputExpr = typeExpr(0, scriptLists.inputExpr);
  unmarkAll();
  Roots roots;
  Cell& type = roots.hold(extractType(w.resultType, w.resultOffset));
  if (splitPreds(0, "expression", scriptLists.inputExpr, Cell()) != Cell()) internalError("typeCheckExp");
  w.pendingPreds = simplifyPreds(w.pendingPreds);
  Cell& preds = roots.hold(extractPreds(w.pendingPreds));
  Cell& scheme = roots.hold(generalise(preds, type));
  if (w.pendingPreds != Cell()) {
    Cell e = scriptLists.inputExpr;
    if (cellKind(e) != LAMBDA) e = ap(LAMBDA, pair(Cell(), pair(mkInt(0), e)));
    scriptLists.inputExpr = e;
    prependEvidence(w.pendingPreds, snd(e));
  }
  resetChecker();
  return scheme;
}
