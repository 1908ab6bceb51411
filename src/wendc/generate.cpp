// wendc's code generator: the build and make schemes shaped for translation
// into C. Continuations carry the stack entries still to be removed under a
// result, labels are instructions (two labels at one place become one), join
// points state the stack depth, and every name and dictionary a supercombinator
// refers to is recorded in its definition field for the C writer.
#include <algorithm>
#include <vector>

#include "base/options.h"
#include "code/instructions.h"
#include "code/primitives.h"
#include "translate/translate.h"
#include "wendc/wendc.h"

namespace {

// Code 21 moves the value on top onto the run-time stack in wendc's code.
constexpr Instr iONTO = iFAIL;
constexpr int NO_FAIL = -1;  // no failure label can be needed here

// What follows the code of a value: s is the number of stack entries under
// the value still to be removed. A jump to a join point first puts the value
// onto the run-time stack (every way into the join must leave it in the same
// place); a value that falls through may stay an expression unless it falls
// into a join.
enum class Next { ONTO_GOTO, FALL, ONTO_FALL, RETURN };
struct Cont {
  Next kind;
  int s = 0;
  int label = 0;
};
constexpr Cont FALL_CONT{Next::FALL};
constexpr Cont RETURN_CONT{Next::RETURN};

bool falls(Cont k) { return k.kind == Next::FALL || k.kind == Next::ONTO_FALL; }

// The continuation of a value computed above n more entries (local values,
// case fields), which are removed with those already pending.
Cont above(Cont k, int n) {
  if (k.kind != Next::RETURN) k.s += n;
  return k;
}

struct GenerationState {
  std::vector<Cell> used;               // names and dictionaries, in order of first use
  std::int16_t alias[NUM_LABELS] = {};  // a label defined where another one was
} gen;

void build(Cell e, int co);
void make(Cell e, int co, int fail, Cont cont);

void useCell(Cell c) {
  if (std::find(gen.used.begin(), gen.used.end(), c) == gen.used.end()) gen.used.push_back(c);
}

void useName(Cell n) {
  Cell defn = name(n).defn;
  if (defn != CONSTRUCTOR_DEFN && defn != MEMBER_DEFN) useCell(n);
}

void emitSlideNow(int n) {
  if (n <= 0) return;
  emit(iSLIDE, n);
  codeGen.depth -= n;
}

void emitSetStk(int n) {
  emit(iSETSTK, n);
  codeGen.depth = n;
}

void emitSetDepth(int n) {
  emit(iSETDEPTH, n);
  codeGen.depth = n;
}

// A jump to the place being labelled disappears, and a label at the place of
// another one becomes its other name.
void defineLabel(int label) {
  int at = previousInstr();
  if (at >= 0 && codeStore[at] == iGOTO && codeStore[at + 1] == label) {
    codeStore[at] = iLABEL;
  } else if (at >= 0 && codeStore[at] == iLABEL) {
    gen.alias[label] = codeStore[at + 1];
  } else {
    emit(iLABEL, label);
  }
}

int labelNamed(int label) {
  if (label < 0 || label >= NUM_LABELS) internalError("asEND");
  while (gen.alias[label] != label) label = gen.alias[label];
  return label;
}

// Ends the code and points every jump at the label that names its target.
void asEnd() {
  emit(iEND);
  int end = codeCounter();
  for (int at = codeGen.codeStart; at < end; at += instrWords(codeStore[at])) {
    int op = codeStore[at];
    if (op < 0 || op > iEND) internalError("asEND");
    if (op >= iINTGE && op <= iTEST)
      codeStore[at + 2] = static_cast<std::int16_t>(labelNamed(codeStore[at + 2]));
    else if (op == iGOTO)
      codeStore[at + 1] = static_cast<std::int16_t>(labelNamed(codeStore[at + 1]));
  }
}

void doCont(Cont k) {
  switch (k.kind) {
    case Next::ONTO_GOTO:
      emit(iONTO);
      emitSlideNow(k.s);
      emitGoto(k.label);
      break;
    case Next::FALL:
      emitSlideNow(k.s);
      break;
    case Next::ONTO_FALL:
      emit(iONTO);
      emitSlideNow(k.s);
      break;
    case Next::RETURN:
      emitUpdate(0);
      emit(iRETURN);
      break;
    default:
      internalError("doCont");
  }
}

// Whether the code of e gives slots places on the stack (local values, case
// fields). A slot names its run-time position, so every entry below such a
// place must already be on the run-time stack.
bool bindsSlots(Cell e) {
  switch (cellKind(e)) {
    case LET_IN:
    case CASE_OF:
      return true;
    case IF_THEN_ELSE: {
      Cell parts = snd(e);
      return bindsSlots(fst(parts)) || bindsSlots(fst(snd(parts))) || bindsSlots(snd(snd(parts)));
    }
    case FATBAR:
      return bindsSlots(fst(snd(e))) || bindsSlots(snd(snd(e)));
    case GUARD_LIST:
      for (Cell gs = snd(e); isPair(gs); gs = snd(gs))
        if (bindsSlots(fst(fst(gs))) || bindsSlots(snd(fst(gs)))) return true;
      return false;
    case APPLICATION:
      return bindsSlots(fst(e)) || bindsSlots(snd(e));
    default:
      return false;
  }
}

// After pushing one of several values: when a later one binds slots, this one
// goes onto the run-time stack first.
void settleBefore(bool laterBindsSlots) {
  if (laterBindsSlots) emit(iONTO);
}

Cell spineOf(Cell e, std::vector<Cell>& args) {
  while (cellKind(e) == APPLICATION) {
    args.push_back(snd(e));
    e = fst(e);
  }
  std::reverse(args.begin(), args.end());
  return e;
}

bool buildLeaf(Cell e) {
  switch (cellKind(e)) {
    case STRING_LIT:
      if (*textToStr(textOf(e)) == '\0')
        emit(iCELL, constructors.nameNil.raw);
      else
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
    case NAME:
      useName(e);
      emit(iCELL, e.raw);
      return true;
    case UNIT:
    case TUPLE:
      emit(iCELL, e.raw);
      return true;
    case DICT_REF: {
      Cell d = dict(snd(e).raw);
      useCell(d);
      emit(iCELL, d.raw);
      return true;
    }
    case OFFSET:
      emit(iLOAD, slotOf(e));
      return true;
    default:
      return false;
  }
}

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

void buildGuards(Cell entries, int co) {
  if (entries == NIL) {
    useName(internals.fail);
    emit(iCELL, internals.fail.raw);
    return;
  }
  Cell guard = fst(fst(entries));
  Cell value = snd(fst(entries));
  buildGuards(snd(entries), co);
  settleBefore(bindsSlots(value) || bindsSlots(guard));
  build(value, co);
  settleBefore(bindsSlots(guard));
  build(guard, co);
  useName(internals.ifName);
  emit(iCELL, internals.ifName.raw);
  emitMkap(3);
}

void buildApplication(Cell e, int co, int fail, bool strict) {
  std::vector<Cell> args;
  Cell head = spineOf(e, args);
  int n = static_cast<int>(args.size());

  int s = 0;
  if (head == codeGen.currentName && head != NIL)
    while (s < n && s < codeGen.currentArity && args[s] == mkOffset(codeGen.currentArity - s)) s++;
  int m = n - s;

  bool selector = cellKind(head) == SELECTOR;
  bool member = cellKind(head) == NAME && name(head).defn == MEMBER_DEFN;
  bool headBuilt = !selector && !member && s == 0;

  // later[i]: whether something pushed after argument i binds slots.
  std::vector<bool> later(static_cast<std::size_t>(n), false);
  bool binds = headBuilt && bindsSlots(head);
  for (int i = s; i < n; i++) {
    later[static_cast<std::size_t>(i)] = binds;
    binds = binds || bindsSlots(args[static_cast<std::size_t>(i)]);
  }
  for (int i = n - 1; i >= s; i--) {
    build(args[static_cast<std::size_t>(i)], co);
    settleBefore(later[static_cast<std::size_t>(i)]);
  }

  if (selector) {
    emitDict(selectorOf(head));
    if (m > 1) emitMkap(m - 1);
    return;
  }
  if (member) {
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
      emitSlideNow(h);
      return;
    }
    case IF_THEN_ELSE: {
      Cell c = fst(snd(e));
      Cell t = fst(snd(snd(e)));
      Cell f = snd(snd(snd(e)));
      build(f, co);
      settleBefore(bindsSlots(t) || bindsSlots(c));
      build(t, co);
      settleBefore(bindsSlots(c));
      build(c, co);
      useName(internals.ifName);
      emit(iCELL, internals.ifName.raw);
      emitMkap(3);
      return;
    }
    case FATBAR: {
      Cell a = fst(snd(e));
      build(snd(snd(e)), co);
      settleBefore(bindsSlots(a));
      build(a, co);
      useName(internals.fatbar);
      emit(iCELL, internals.fatbar.raw);
      emitMkap(2);
      return;
    }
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

bool isOtherwise(Cell e) { return toggles.optimiseAndOr && e == internals.otherwise && e != NIL; }

void makeCond(Cell c, Cell t, Cell f, int co, int fail, Cont cont) {
  if (isOtherwise(c)) {
    make(t, co, fail, cont);
    return;
  }
  int elseLabel = newLabel();
  make(c, co, fail, FALL_CONT);
  emit(iEVAL);
  int d = codeGen.depth;
  emitJump(iTEST, constructors.nameTrue.raw, elseLabel);
  if (falls(cont)) {
    int end = newLabel();
    make(t, co, fail, Cont{Next::ONTO_GOTO, cont.s, end});
    defineLabel(elseLabel);
    if (codeGen.depth != d) emitSetStk(d);
    codeGen.depth = d;
    make(f, co, fail, Cont{Next::ONTO_FALL, cont.s});
    defineLabel(end);
  } else {
    make(t, co, fail, cont);
    defineLabel(elseLabel);
    if (codeGen.depth != d) emitSetStk(d);
    codeGen.depth = d;
    make(f, co, fail, cont);
  }
}

// With toggle o a guard "otherwise" is no test.
void makeGuard(Cell entry, int co, int fail, int next, Cont k) {
  if (!isOtherwise(fst(entry))) {
    make(fst(entry), co, NO_FAIL, FALL_CONT);
    emit(iEVAL);
    emitJump(iTEST, constructors.nameTrue.raw, next);
  }
  make(snd(entry), co, fail, k);
}

void makeCaseAlt(Cell alt, int co, int fail, int next, Cont k) {
  Cell d = fst(alt);
  emitCaseTest(d, next);
  int a = discrArity(d);
  for (int i = 1; i <= a; i++) setSlot(co + i, codeGen.depth + i);
  codeGen.depth += a;
  make(snd(alt), co + a, fail, above(k, a));
}

// The alternatives of a case or the entries of a guard list, each but the
// last with a label of its own where the next one starts. The last one (or
// one after which nothing can be reached) fails to the failure label. When
// the value falls through, every way out puts it onto the run-time stack at
// the same depth, one entry above the start less the pending removals, and the
// code after the end label says so.
template <typename Alternative, typename EndsList>
void makeAlternatives(Cell items, int fail, Cont cont, Alternative alternative, EndsList endsList) {
  bool falling = falls(cont);
  int end = falling ? newLabel() : 0;
  Cont middle = falling ? Cont{Next::ONTO_GOTO, cont.s, end} : cont;
  Cont last = falling ? Cont{Next::ONTO_FALL, cont.s} : cont;
  int d = codeGen.depth;
  for (; isPair(items); items = snd(items)) {
    if (!isPair(snd(items)) || endsList(fst(items))) {
      alternative(fst(items), fail, last);
      break;
    }
    int next = newLabel();
    alternative(fst(items), next, middle);
    defineLabel(next);
    emitSetDepth(d);
  }
  if (falling) {
    defineLabel(end);
    emitSetDepth(d + 1 - cont.s);
  }
}

void makeCase(Cell e, int co, int fail, Cont cont) {
  Cell alts = snd(snd(e));
  if (alts == NIL) internalError("make");
  make(fst(snd(e)), co, NO_FAIL, FALL_CONT);
  emit(iEVAL);
  makeAlternatives(
      alts, fail, cont, [&](Cell alt, int next, Cont k) { makeCaseAlt(alt, co, fail, next, k); },
      [](Cell) { return false; });
}

void makeGuards(Cell e, int co, int fail, Cont cont) {
  Cell entries = snd(e);
  if (entries == NIL) internalError("make");
  makeAlternatives(
      entries, fail, cont, [&](Cell entry, int next, Cont k) { makeGuard(entry, co, fail, next, k); },
      [](Cell entry) { return isOtherwise(fst(entry)); });
}

void makeFatbar(Cell e, int co, int fail, Cont cont) {
  int d = codeGen.depth;
  int failLabel = newLabel();
  if (falls(cont)) {
    int end = newLabel();
    make(fst(snd(e)), co, failLabel, Cont{Next::ONTO_GOTO, cont.s, end});
    defineLabel(failLabel);
    emitSetStk(d);
    make(snd(snd(e)), co, fail, Cont{Next::ONTO_FALL, cont.s});
    defineLabel(end);
  } else {
    make(fst(snd(e)), co, failLabel, cont);
    defineLabel(failLabel);
    emitSetStk(d);
    make(snd(snd(e)), co, fail, cont);
  }
}

void makeApplication(Cell e, int co, int fail, Cont cont) {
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

void make(Cell e, int co, int fail, Cont cont) {
  if (buildLeaf(e)) {
    doCont(cont);
    return;
  }
  switch (cellKind(e)) {
    case LET_IN: {
      Cell let = snd(e);
      int h = buildLocalValues(fst(let), co);
      make(snd(let), co + h, fail, above(cont, h));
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

// The used names become a list in the name's definition field, built there
// so that the part made so far is held while the rest is allocated.
void storeUsedNames(Cell n) {
  name(n).defn = NIL;
  for (auto it = gen.used.rbegin(); it != gen.used.rend(); ++it) name(n).defn = cons(*it, name(n).defn);
}

}  // namespace

int wendc::generateCode(Cell n, int arity, Cell body) {
  gen.used.clear();
  codeGen.currentName = n;
  codeGen.currentArity = arity;
  int address = codeCounter();
  if (toggles.debugListing) {
    writeListingEntry(n, arity, body);
  } else {
    startCode(n, arity);
    for (int l = 0; l < NUM_LABELS; l++) gen.alias[l] = static_cast<std::int16_t>(l);
    make(body, arity, FAIL_LABEL, RETURN_CONT);
    asEnd();
    address = codeGen.codeStart;
  }
  storeUsedNames(n);
  return address;
}
