// The interpreter's code generator: the build scheme (graph for lazy parts), the
// make scheme (evaluation, matching and the result of the redex), and the fixing
// of label operands once a supercombinator is complete.
#include <vector>

#include "base/options.h"
#include "code/instructions.h"
#include "code/primitives.h"
#include "machine/machine.h"
#include "machine/steps.h"
#include "translate/translate.h"

namespace {

// Continuations of the make scheme; a label number (>= 0) means "jump there".
constexpr int RETURN_CONT = -4;  // constants: the value stays on top
constexpr int UPDATE_CONT = -3;  // functions: update the root, return
constexpr int FALL_CONT = -2;    // fall through to the code that follows
constexpr int NO_FAIL = -1;      // no failure label can be needed

void build(Cell e, int co);
void make(Cell e, int co, int fail, int cont);

void defineLabel(int label) {
  codeGen.labels[label] = static_cast<std::int16_t>(codeCounter());
  noteLabelHere();
}

void doCont(int cont) {
  switch (cont) {
    case RETURN_CONT:
      emit(iRETURN);
      break;
    case UPDATE_CONT:
      emitUpdate(0);
      emit(iRETURN);
      break;
    case FALL_CONT:
      break;
    default:
      emitGoto(cont);
      break;
  }
}

// The arguments of the applications being built, the innermost application's
// last: one store reused by every application (they nest) instead of a vector
// each.
std::vector<Cell> spineArgs;

// The arguments one application pushed onto spineArgs, taken off again when it
// is built, also when an error abandons the code.
class SpineArgs {
 public:
  SpineArgs() : base_(spineArgs.size()) {}
  ~SpineArgs() { spineArgs.resize(base_); }
  SpineArgs(const SpineArgs&) = delete;
  SpineArgs& operator=(const SpineArgs&) = delete;
  int count() const { return static_cast<int>(spineArgs.size() - base_); }
  Cell operator[](int i) const { return spineArgs[base_ + static_cast<std::size_t>(i)]; }

  // The head of application e; its arguments are pushed, first argument first.
  Cell spineOf(Cell e) {
    while (cellKind(e) == APPLICATION) {
      spineArgs.push_back(snd(e));
      e = fst(e);
    }
    for (std::size_t i = base_, j = spineArgs.size(); i + 1 < j; i++, j--) std::swap(spineArgs[i], spineArgs[j - 1]);
    return e;
  }

 private:
  std::size_t base_;
};

// The instructions that push a leaf value; false when e is not a leaf.
bool buildLeaf(Cell e) {
  switch (cellKind(e)) {
    case STRING_LIT:
      emit(iSTRING, snd(e).raw);
      return true;
    case INTEGER:
      emit(iINT, intOf(e));
      return true;
    case FLOAT_VALUE:
      emit(iFLOAT, intOf(fst(snd(e))), intOf(snd(snd(e))));
      return true;
    case CHAR_VALUE:
      emit(iCHAR, charOf(e));
      return true;
    case UNIT:
    case NAME:
    case TUPLE:
      emit(iCELL, e.raw);
      return true;
    case DICT_REF:
      emit(iCELL, dict(snd(e).raw).raw);
      return true;
    case OFFSET:
      emit(iLOAD, slotOf(e));
      return true;
    default:
      return false;
  }
}

// Placeholders for the h values of a local group, so that every value can refer
// to every other one; each placeholder is then overwritten with its value.
int buildLocalValues(Cell values, int co) {
  int h = length(values);
  for (int i = 1; i <= h; i++) setSlot(co + i, codeGen.depth + i);
  emit(iALLOC, h);
  int i = 1;
  for (Cell vs = values; vs != NIL; vs = snd(vs), i++) {
    build(fst(vs), co + h);
    emitUpdate(codeGen.slots[co + i]);
  }
  return h;
}

// Guards as nested conditionals, innermost first: _IF g1 x1 (_IF g2 x2 (.. _FAIL)).
void buildGuards(Cell entries, int co) {
  if (entries == NIL) {
    emit(iCELL, internals.fail.raw);
    return;
  }
  buildGuards(snd(entries), co);
  build(snd(fst(entries)), co);
  build(fst(fst(entries)), co);
  emit(iCELL, internals.ifName.raw);
  emitMkap(3);
}

void buildApplication(Cell e, int co, int fail, bool strict) {
  SpineArgs args;
  Cell head = args.spineOf(e);
  int n = args.count();

  // A self-recursive call whose leading arguments are the redex's own
  // parameters reuses the node of the redex's spine instead of rebuilding it.
  int s = 0;
  if (head == codeGen.currentName && head != NIL)
    while (s < n && s < codeGen.currentArity && args[s] == mkOffset(codeGen.currentArity - s)) s++;
  int m = n - s;

  for (int i = n - 1; i >= s; i--) build(args[i], co);

  if (cellKind(head) == SELECTOR) {
    // The selector takes the dictionary now on top; any further arguments
    // apply the selected entry.
    emitDict(selectorOf(head));
    if (m > 1) emitMkap(m - 1);
    return;
  }
  if (cellKind(head) == NAME && name(head).defn == MEMBER_DEFN) {
    emitDict(name(head).number);
    m--;
  } else if (s >= 1) {
    emit(iROOT, codeGen.currentArity - s);
  } else if (strict) {
    make(head, co, fail, FALL_CONT);
  } else {
    build(head, co);
  }
  if (m > 0) emitMkap(m);
}

void build(Cell e, int co) {
  if (buildLeaf(e)) return;
  switch (cellKind(e)) {
    case LET_IN: {
      Cell let = snd(e);
      int h = buildLocalValues(fst(let), co);
      build(snd(let), co + h);
      emitSlide(h);
      return;
    }
    case IF_THEN_ELSE: {
      Cell parts = snd(e);
      build(snd(snd(parts)), co);
      build(fst(snd(parts)), co);
      build(fst(parts), co);
      emit(iCELL, internals.ifName.raw);
      emitMkap(3);
      return;
    }
    case FATBAR:
      build(snd(snd(e)), co);
      build(fst(snd(e)), co);
      emit(iCELL, internals.fatbar.raw);
      emitMkap(2);
      return;
    case GUARD_LIST:
      buildGuards(snd(e), co);
      return;
    case APPLICATION:
      buildApplication(e, co, NO_FAIL, false);
      return;
    default:
      internalError("build");
  }
}

// The end label of a construct with several exits: a new label when the code
// falls through, else the continuation itself.
int endLabel(int cont) { return cont == FALL_CONT ? newLabel() : cont; }

void closeEnd(int cont, int end) {
  if (cont == FALL_CONT) defineLabel(end);
}

void makeCond(Cell c, Cell t, Cell f, int co, int fail, int cont) {
  int elseLabel = newLabel();
  int end = endLabel(cont);
  make(c, co, fail, FALL_CONT);
  emit(iEVAL);
  int depth = codeGen.depth;
  emitJump(iTEST, constructors.nameTrue.raw, elseLabel);
  make(t, co, fail, end);
  codeGen.depth = depth;
  defineLabel(elseLabel);
  make(f, co, fail, end);
  closeEnd(cont, end);
}

void makeGuard(Cell entry, int co, int fail, int next, int k) {
  make(fst(entry), co, NO_FAIL, FALL_CONT);
  emit(iEVAL);
  emitJump(iTEST, constructors.nameTrue.raw, next);
  make(snd(entry), co, fail, k);
}

void makeCaseAlt(Cell alt, int co, int fail, int next, int k) {
  Cell d = fst(alt);
  emitCaseTest(d, next);
  // The fields were pushed by the evaluation, the first field on top.
  int a = discrArity(d);
  for (int i = 1; i <= a; i++) setSlot(co + i, codeGen.depth + i);
  codeGen.depth += a;
  make(snd(alt), co + a, fail, k);
}

void makeCase(Cell e, int co, int fail, int cont) {
  Cell alts = snd(snd(e));
  if (alts == NIL) internalError("make");
  make(fst(snd(e)), co, NO_FAIL, FALL_CONT);
  emit(iEVAL);
  int end = endLabel(cont);
  for (; snd(alts) != NIL; alts = snd(alts)) {
    int next = newLabel();
    int depth = codeGen.depth;
    makeCaseAlt(fst(alts), co, fail, next, end);
    defineLabel(next);
    codeGen.depth = depth;
  }
  makeCaseAlt(fst(alts), co, fail, fail, cont);
  closeEnd(cont, end);
}

void makeGuards(Cell e, int co, int fail, int cont) {
  Cell entries = snd(e);
  if (entries == NIL) internalError("make");
  int end = endLabel(cont);
  for (; snd(entries) != NIL; entries = snd(entries)) {
    int next = newLabel();
    int depth = codeGen.depth;
    makeGuard(fst(entries), co, fail, next, end);
    defineLabel(next);
    codeGen.depth = depth;
  }
  makeGuard(fst(entries), co, fail, fail, cont);
  closeEnd(cont, end);
}

void makeFatbar(Cell e, int co, int fail, int cont) {
  int second = newLabel();
  int end = endLabel(cont);
  int depth = codeGen.depth;
  make(fst(snd(e)), co, second, end);
  defineLabel(second);
  codeGen.depth = depth;
  emit(iSETSTK, depth);
  make(snd(snd(e)), co, fail, end);
  closeEnd(cont, end);
}

void makeApplication(Cell e, int co, int fail, int cont) {
  if (toggles.optimiseAndOr && argCountOf(e) == 2) {
    Cell head = headOf(e);
    if (head == internals.andName && head != NIL) {
      makeCond(snd(fst(e)), snd(e), constructors.nameFalse, co, fail, cont);
      return;
    }
    if (head == internals.orName && head != NIL) {
      makeCond(snd(fst(e)), constructors.nameTrue, snd(e), co, fail, cont);
      return;
    }
  }
  buildApplication(e, co, fail, true);
  doCont(cont);
}

void make(Cell e, int co, int fail, int cont) {
  if (buildLeaf(e)) {
    doCont(cont);
    return;
  }
  switch (cellKind(e)) {
    case LET_IN: {
      Cell let = snd(e);
      int h = buildLocalValues(fst(let), co);
      make(snd(let), co + h, fail, FALL_CONT);
      emitSlide(h);
      doCont(cont);
      return;
    }
    case IF_THEN_ELSE: {
      Cell parts = snd(e);
      makeCond(fst(parts), fst(snd(parts)), snd(snd(parts)), co, fail, cont);
      return;
    }
    case APPLICATION:
      makeApplication(e, co, fail, cont);
      return;
    case CASE_OF:
      makeCase(e, co, fail, cont);
      return;
    case FATBAR:
      makeFatbar(e, co, fail, cont);
      return;
    case GUARD_LIST:
      makeGuards(e, co, fail, cont);
      return;
    default:
      internalError("make");
  }
}

// Label numbers in jump operands become code addresses.
void fixAddrs() {
  int end = codeCounter();
  for (int at = codeGen.codeStart; at < end; at += instrWords(codeStore[at])) {
    int op = codeStore[at];
    int operand;
    if (op >= iINTGE && op <= iTEST)
      operand = at + 2;
    else if (op == iGOTO)
      operand = at + 1;
    else if (op > iFAIL)
      internalError("fixAddrs");
    else
      continue;
    int label = codeStore[operand];
    if (label < 0 || label >= codeGen.nextLabel || codeGen.labels[label] < 0) internalError("fixAddrs");
    codeStore[operand] = codeGen.labels[label];
  }
}

}  // namespace

int wendle::generateCode(Cell nm, int arity, Cell body) {
  // The new code replaces whatever the evaluator decoded from here on (a
  // dropped script's code, an earlier expression's). Forgetting steps is
  // always safe: a step still in use is only decoded again.
  forgetStepsFrom(codeCounter());
  startCode(nm, arity);
  for (int l = 1; l < NUM_LABELS; l++) codeGen.labels[l] = -1;
  if (nm != NIL) {
    make(body, arity, FAIL_LABEL, arity > 0 ? UPDATE_CONT : RETURN_CONT);
  } else {
    build(body, 0);
    emit(iRETURN);
  }
  fixAddrs();
  if (nm != NIL) name(nm).defn = NIL;
  return codeGen.codeStart;
}
