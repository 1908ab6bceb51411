// Instruction word counts, the code store and the emission rules shared by both
// code generators.
#include "code/instructions.h"

#include "base/host.h"

// Writes the code generators' instructions into the code store and tracks the state they share in
// codeGen: stack depth, last opcode address and label marks. startCode must run first for each
// supercombinator. The emitters then go through place, which allocates the words and records the
// opcode, unless a merge rewrites the previous instruction where it stands. noteLabelHere stops
// such merges, because a jump to the label must not skip work folded into the instruction before
// it.
std::int16_t* codeStore = nullptr;
CodeGenState codeGen;

int generateCode(Cell name, int arity, Cell body) { return host().generateCode(name, arity, body); }

int instrWords(int op) {
  switch (op) {
    case iEVAL:
    case iRETURN:
    case iFAIL:
    case iEND:
      return 1;
    case iFLOAT:
    case iINTGE:
    case iINTEQ:
    case iINTDV:
    case iTEST:
      return 3;
    default:
      return 2;
  }
}

void startCode(Cell name, int arity) {
  codeGen.currentName = name;
  codeGen.currentArity = arity;
  // Label 0 resolves to the shared failure address like an ordinary label, so numbering starts at
  // 1.
  codeGen.labels[FAIL_LABEL] = static_cast<std::int16_t>(codeGen.failAddress);
  codeGen.nextLabel = 1;
  codeGen.codeStart = codeCounter();
  codeGen.lastInstr = -1;
  codeGen.lastLabelAt = -1;
  for (int i = 1; i <= arity; i++) codeGen.slots[i] = static_cast<std::int16_t>(i);
  codeGen.depth = arity;
}

namespace {

std::int16_t word(int v) { return static_cast<std::int16_t>(v); }

int place(Instr op) {
  int at = allocCode(instrWords(op));
  codeStore[at] = op;
  codeGen.lastInstr = at;
  switch (op) {
    case iLOAD:
    case iCELL:
    case iCHAR:
    case iINT:
    case iFLOAT:
    case iSTRING:
    case iROOT:
      codeGen.depth++;
      break;
    case iEVAL:
      codeGen.depth--;
      break;
    default:
      break;
  }
  return at;
}

}  // namespace

void emit(Instr op) { place(op); }

void emit(Instr op, int operand) {
  int at = place(op);
  codeStore[at + 1] = word(operand);
  // place cannot count this push, since the number of cells is known only from the operand.
  if (op == iALLOC) codeGen.depth += operand;
}

void emit(Instr op, int first, int second) {
  int at = place(op);
  codeStore[at + 1] = word(first);
  codeStore[at + 2] = word(second);
}

void emitJump(Instr op, int operand, int label) {
  if (label < 0) internalError("bad Label");
  emit(op, operand, label);
}

void emitGoto(int label) {
  if (label < 0) internalError("bad Label");
  emit(iGOTO, label);
}

int previousInstr() {
  int at = codeGen.lastInstr;
  // A label noted before the instruction has an address equal to at and does not block merging.
  // With iMKAP at 40 and 41, a label at 40 allows a merge but one at 42 prevents it.
  if (at < codeGen.codeStart || codeGen.lastLabelAt > at) return -1;
  return at;
}

void noteLabelHere() { codeGen.lastLabelAt = codeCounter(); }

void emitMkap(int n) {
  int at = previousInstr();
  if (at >= 0 && codeStore[at] == iMKAP)
    codeStore[at + 1] = word(codeStore[at + 1] + n);
  else
    emit(iMKAP, n);
  // n applications turn n+1 entries into one, so the depth falls by n whether or not the
  // instruction merged.
  codeGen.depth -= n;
}

void emitSlide(int n) {
  int at = previousInstr();
  if (at >= 0 && codeStore[at] == iSLIDE)
    codeStore[at + 1] = word(codeStore[at + 1] + n);
  else
    emit(iSLIDE, n);
  codeGen.depth -= n;
}

void emitUpdate(int n) {
  int at = previousInstr();
  // Both instructions take two words, so a single application can be overwritten in place.
  if (at >= 0 && codeStore[at] == iMKAP && codeStore[at + 1] == 1) {
    codeStore[at] = iUPDAP;
    codeStore[at + 1] = word(n);
  } else if (at >= 0 && codeStore[at] == iMKAP) {
    // The last application moves into the update: iMKAP 3 becomes iMKAP 2 followed by iUPDAP n.
    codeStore[at + 1] = word(codeStore[at + 1] - 1);
    emit(iUPDAP, n);
  } else {
    emit(iUPDATE, n);
  }
  // emitMkap already subtracted its full count, so only the update's own pop remains. From depth
  // 5, iMKAP 3 leaves 2 and the update leaves 1.
  codeGen.depth -= 1;
}

void emitDict(int n) {
  if (n > 0) emit(iDICT, n);
}

int newLabel() {
  if (codeGen.nextLabel >= NUM_LABELS) errorAt(0, "Compiled code too complex");
  return codeGen.nextLabel++;
}

int slotOf(Cell offset) { return codeGen.slots[offsetOf(offset)]; }

void setSlot(int n, int position) {
  if (n >= NUM_OFFSETS) errorAt(0, "Compiled code too complex");
  codeGen.slots[n] = static_cast<std::int16_t>(position);
}

void emitCaseTest(Cell d, int next) {
  switch (cellKind(d)) {
    case INTEGER:
      emitJump(iINTEQ, intOf(d), next);
      break;
    case ADDPAT:
      emitJump(iINTGE, snd(d).raw, next);
      break;
    case MULPAT:
      emitJump(iINTDV, snd(d).raw, next);
      break;
    default:
      emitJump(iTEST, d.raw, next);
      break;
  }
}
