// The evaluator: unwinds application spines onto the control stack, calls
// supercombinators and primitives with a frame, runs compiled code, and reports
// or hands on pattern-match failure.
#include <cstring>

#include "base/options.h"
#include "code/instructions.h"
#include "code/primitives.h"
#include "machine/machine.h"

MachineRegisters machine;

namespace {

// A pattern-match failure travelling to the innermost evalCatching.
struct EvalFailure {};

// The stop of eval and unwind: every node of the spine (pushed above base) is
// pointed straight at the node inside it, which drops the indirections of the
// spine, and is replaced on the stack by its argument, the first on top.
inline void stopAt(Cell n, int base) {
  machine.whnfHead = n;
  int k = stack.sp - base;
  machine.whnfArgs = k;
  // base is -1 for a spine pushed on the empty stack: index from entries itself.
  for (int i = k; i >= 1; i--) {
    Cell& slot = stack.entries[base + i];
    setFst(slot, n);
    n = slot;
    slot = snd(n);
  }
}

// A weak head normal form reached: numbers also leave their value in a register.
inline void stopWithValue(Cell n, int base) {
  switch (cellKind(n)) {
    case INTEGER:
      machine.whnfInt = intOf(n);
      break;
    case FLOAT_VALUE:
      machine.whnfFloat = floatOf(n);
      break;
    default:
      break;
  }
  stopAt(n, base);
}

inline void reduce(const NameRecord& r, int base) {
  if (r.primitive)
    r.primitive(base);
  else
    run(r.code, base);
  machine.numReductions++;
}

inline Cell followIndirections(Cell x) {
  while (cellKind(x) == INDIRECTION) {
    pollInterrupt();
    x = snd(x);
  }
  return x;
}

}  // namespace

void eval(Cell n) {
  const int base = stack.sp;
  Cell* const s = stack.entries;
  for (;;) {
    switch (cellKind(n)) {
      case APPLICATION:
        push(n);
        n = fst(n);
        break;
      case INDIRECTION:
        pollInterrupt();
        n = snd(n);
        break;
      case STRING_LIT:
        expandString(n);
        break;
      case FILE_REF:
        readFileRef(n);
        break;
      case NAME: {
        NameRecord& r = name(n);
        const int a = r.arity;
        if (r.defn == CONSTRUCTOR_DEFN || stack.sp - base < a) {
          stopAt(n, base);
          return;
        }
        pollInterrupt();
        if (a > 0) {
          // The a innermost spine nodes become the arguments; the node above
          // them, the name applied to exactly a arguments, is the redex root.
          push(NIL);
          const int sp = stack.sp;
          for (int t = sp; t > sp - a; t--) s[t] = snd(s[t - 1]);
          const int b = sp - a;
          reduce(r, b);
          n = s[b];
          stack.sp = b - 1;
        } else {
          // A constant: evaluated once, its value kept in the name.
          if (r.defn == NIL) {
            push(n);
            const int b = stack.sp;
            reduce(r, b);
            r.defn = s[stack.sp];
            stack.sp = b - 1;
          }
          n = r.defn;
          if (stack.sp > base) setFst(s[stack.sp], n);
        }
        break;
      }
      default:
        stopWithValue(n, base);
        return;
    }
  }
}

void unwind(Cell n) {
  const int base = stack.sp;
  for (;;) {
    switch (cellKind(n)) {
      case APPLICATION:
        push(n);
        n = fst(n);
        break;
      case INDIRECTION:
        n = snd(n);
        break;
      case STRING_LIT:
        expandString(n);
        break;
      default:
        stopWithValue(n, base);
        return;
    }
  }
}

void run(int address, int b) {
  const std::int16_t* const code = codeStore;
  Cell* const s = stack.entries;
  int pc = address;
  for (;;) {
    switch (code[pc]) {
      case iLOAD:
        push(s[b + code[pc + 1]]);
        pc += 2;
        break;
      case iCELL:
        push(Cell(code[pc + 1]));
        pc += 2;
        break;
      case iCHAR:
        push(mkChar(code[pc + 1]));
        pc += 2;
        break;
      case iINT:
        push(mkInt(code[pc + 1]));
        pc += 2;
        break;
      case iFLOAT: {
        std::uint32_t bits = static_cast<std::uint16_t>(code[pc + 1]) |
                             static_cast<std::uint32_t>(static_cast<std::uint16_t>(code[pc + 2])) << 16;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        push(mkFloat(f));
        pc += 3;
        break;
      }
      case iSTRING:
        push(ap(STRING_LIT, Cell(code[pc + 1])));
        pc += 2;
        break;
      case iMKAP:
        // Built in place: each application replaces its two parts on the stack.
        for (int k = code[pc + 1]; k > 0; k--) {
          s[stack.sp - 1] = ap(s[stack.sp], s[stack.sp - 1]);
          stack.sp--;
        }
        pc += 2;
        break;
      case iUPDATE: {
        Cell r = s[b + code[pc + 1]];
        setFst(r, INDIRECTION);
        setSnd(r, s[stack.sp]);
        stack.sp--;
        pc += 2;
        break;
      }
      case iUPDAP: {
        Cell r = s[b + code[pc + 1]];
        setFst(r, s[stack.sp]);
        setSnd(r, s[stack.sp - 1]);
        stack.sp -= 2;
        pc += 2;
        break;
      }
      case iEVAL:
        eval(pop());
        pc += 1;
        break;
      case iRETURN:
        return;
      case iINTGE:
        if (machine.whnfInt < code[pc + 1]) {
          pc = code[pc + 2];
        } else {
          push(mkInt(machine.whnfInt - code[pc + 1]));
          pc += 3;
        }
        break;
      case iINTEQ:
        pc = machine.whnfInt != code[pc + 1] ? code[pc + 2] : pc + 3;
        break;
      case iINTDV:
        if (machine.whnfInt < 0 || machine.whnfInt % code[pc + 1] != 0) {
          pc = code[pc + 2];
        } else {
          push(mkInt(machine.whnfInt / code[pc + 1]));
          pc += 3;
        }
        break;
      case iTEST:
        pc = machine.whnfHead.raw != code[pc + 1] ? code[pc + 2] : pc + 3;
        break;
      case iGOTO:
        pc = code[pc + 1];
        break;
      case iSETSTK:
        stack.sp = b + code[pc + 1];
        pc += 2;
        break;
      case iALLOC: {
        const int n = code[pc + 1];
        if (stack.sp >= STACK_SIZE - n) stackOverflow();
        for (int k = 0; k < n; k++) {
          Cell placeholder = pair(NIL, NIL);
          s[++stack.sp] = placeholder;
        }
        pc += 2;
        break;
      }
      case iSLIDE: {
        const int n = code[pc + 1];
        s[stack.sp - n] = s[stack.sp];
        stack.sp -= n;
        pc += 2;
        break;
      }
      case iROOT: {
        Cell x = followIndirections(s[b]);
        for (int k = code[pc + 1]; k > 0; k--) x = followIndirections(fst(x));
        push(x);
        pc += 2;
        break;
      }
      case iDICT: {
        Cell d = followIndirections(s[stack.sp]);
        s[stack.sp] = dict(snd(d).raw + code[pc + 1]);
        pc += 2;
        break;
      }
      case iFAIL:
        evalFail(b);
      default:
        internalError("illegal instruction");
    }
  }
}

void evalFail(int base) {
  Cell r = stackAt(base);
  while (cellKind(r) == INDIRECTION) r = snd(r);
  machine.failedRedex = r;
  bool fallsThrough = r == internals.fail && machine.failCatcher > 0 && machine.matchCatcher == machine.failCatcher;
  if (toggles.failOnError && !fallsThrough) reportProgramError(r);
  if (machine.failCatcher > 0) throw EvalFailure{};
  internalError("uncaught eval error");
}

Cell evalCatching(Cell n) {
  const int saved = machine.failCatcher;
  machine.failCatcher = saved + 1;
  try {
    eval(n);
  } catch (const EvalFailure&) {
    machine.failCatcher = saved;
    return machine.failedRedex;
  }
  machine.failCatcher = saved;
  return NIL;
}

Cell evalMatching(Cell n) {
  const int saved = machine.matchCatcher;
  machine.matchCatcher = machine.failCatcher + 1;
  Cell failed = evalCatching(n);
  machine.matchCatcher = saved;
  return failed;
}

Cell runExpression() {
  const int depth = stack.sp;
  run(machine.expressionCode, depth);
  Cell value = stack.entries[stack.sp];
  stack.sp = depth;
  return value;
}

Cell constantValue(Cell n) {
  NameRecord& r = name(n);
  if (r.defn != NIL) return r.defn;
  push(n);
  const int b = stack.sp;
  reduce(r, b);
  Cell value = stack.entries[stack.sp];
  stack.sp = b - 1;
  return value;
}

// One step of a string literal: its first character consed onto the rest. In the
// text store a backslash escapes itself; before any other character it stands
// for the character with code 0.
void expandString(Cell c) {
  int t = snd(c).raw;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(textToStr(Text(t)));
  int ch = p[0];
  if (ch == 0) {
    setFst(c, INDIRECTION);
    setSnd(c, constructors.nameNil);
    return;
  }
  int used = 1;
  if (ch == '\\' && p[1] != 0) {
    if (p[1] != '\\') ch = 0;
    used = 2;
  }
  Cell rest = makePairHolding(c, STRING_LIT, Cell(t + used));  // the evaluator may hold c nowhere else
  setFst(c, charCells[ch]);
  setSnd(c, rest);
}

// The evaluator's step on a FILE_REF Cell: the next character and a reference to
// the rest, or the empty list at the end, when the file is closed.
void readFileRef(Cell c) {
  int slot = snd(c).raw;
  std::FILE* f = fileInSlot(slot);
  int ch = f ? std::fgetc(f) : EOF;
  if (ch == EOF) {
    closeFile(slot);
    setFst(c, INDIRECTION);
    setSnd(c, constructors.nameNil);
    return;
  }
  Cell rest = makePairHolding(c, FILE_REF, Cell(slot));  // the evaluator may hold c nowhere else
  setFst(c, charCells[ch]);
  setSnd(c, rest);
}
