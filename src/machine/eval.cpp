// The evaluator: unwinds application spines onto the control stack, calls
// supercombinators and primitives with a frame, runs compiled code, and reports
// or hands on pattern-match failure.
#include <cstring>

#include "base/options.h"
#include "code/instructions.h"
#include "code/intarith.h"
#include "code/primitives.h"
#include "machine/machine.h"
#include "machine/steps.h"

MachineRegisters machine;

namespace {

// Stack indices inside the evaluator are as wide as a pointer, so that no
// index is widened again at each use.
using Index = std::ptrdiff_t;

// A pattern-match failure travelling to the innermost evalCatching.
struct EvalFailure {};

// The evaluator keeps the stack top in a register (sp) and stores it in
// stack.sp only where a routine it calls reads it: a call of eval, code or a
// primitive, the slow path of an allocation (the collector marks the stack),
// an interrupt and an error.
[[noreturn]] void overflowAt(Index sp) {
  stack.sp = sp;
  stackOverflow();
}

inline void pollAt(Index sp) {
  if (interruptRequested) {
    stack.sp = sp;
    handleInterrupt();
  }
}

// The stop of eval and unwind: every node of the spine (pushed above base) is
// pointed straight at the node inside it, which drops the indirections of the
// spine, and is replaced on the stack by its argument, the first on top.
inline void stopAt(Cell n, Index base, Index sp) {
  machine.whnfHead = n;
  const Index k = sp - base;
  machine.whnfArgs = static_cast<int>(k);
  // base is -1 for a spine pushed on the empty stack: index from entries itself.
  for (Index i = k; i >= 1; i--) {
    Cell& slot = stack.entries[base + i];
    setFst(slot, n);
    n = slot;
    slot = snd(n);
  }
  stack.sp = sp;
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
  stopAt(n, base, stack.sp);
}

inline void reduce(const NameRecord& r, int base) {
  if (r.primitive)
    r.primitive(base);
  else
    run(r.code, base);
  machine.numReductions++;
}

// Whether v leads back to target along indirections and the values of
// constants already evaluated: eval would then go round a cycle for ever
// without allocating, so no collection would come to turn it into the black
// hole. A chain longer than any of pairs and names has a cycle further on,
// as endless to eval.
bool leadsBackTo(Cell target, Cell v) {
  for (int steps = 0; steps < (1 << 20); steps++) {
    if (v == target) return true;
    if (isPair(v) && fst(v) == INDIRECTION) {
      v = snd(v);
    } else if (isName(v) && name(v).arity == 0 && name(v).defn != NIL && name(v).defn != CONSTRUCTOR_DEFN) {
      v = name(v).defn;
    } else {
      return false;
    }
  }
  return true;
}

// The value an update gives cell r, or the black hole where it would close a
// cycle (a value defined as itself: `x = x`, or `x = y` and `y = x`); the chain
// leading to r then ends at the black hole too.
[[gnu::noinline]] Cell closeCycle(Cell r, Cell v) {
  return heap.blackHole != NIL && leadsBackTo(r, v) ? heap.blackHole : v;
}

// The value a constant's code leaves, or the black hole where it leads back to
// the constant itself (`a = a`, or `b = c` and `c = b`).
[[gnu::noinline]] Cell constantValueOrBlackHole(Cell n, Cell v) {
  return heap.blackHole != NIL && leadsBackTo(n, v) ? heap.blackHole : v;
}

// Most values are no indirection or a single one, to a value: tested here.
inline Cell updateValue(Cell r, Cell v) {
  if (isPair(v) && (v == r || fst(v) == INDIRECTION)) [[unlikely]] {
    const Cell t = snd(v);
    if (v == r || t == r || (isPair(t) && fst(t) == INDIRECTION)) return closeCycle(r, v);
  }
  return v;
}

inline Cell followIndirections(Cell x, Index sp) {
  while (isPair(x) && fst(x) == INDIRECTION) {
    pollAt(sp);
    x = snd(x);
  }
  return x;
}

// mkInt without a call when the number is small.
inline Cell mkIntAt(Index sp, int n) {
  Cell c;
  if (asSmallInt(n, c)) return c;
  stack.sp = sp;
  return mkBoxedInt(n);
}

// The value of an argument that is a small Int or a character, also behind
// one indirection (polled at, as eval does); false for anything else.
inline bool immediateValue(Cell x, Index sp, int& value) {
  if (isPair(x)) {
    if (fst(x) != INDIRECTION) return false;
    pollAt(sp);
    x = snd(x);
  }
  if (x.raw < CHAR_BASE) return false;
  value = x.raw;
  return true;
}

inline Cell truthValue(bool b) { return b ? constructors.nameTrue : constructors.nameFalse; }

// The Int result of op on a and b, as its primitive computes it, or a truth
// value in truth. False for a division by zero.
inline bool strictIntResult(int op, std::int16_t a, std::int16_t b, int& value, Cell& truth) {
  switch (op) {
    case PLUS_INT:
      value = wrapInt(a + b);
      return true;
    case MINUS_INT:
      value = wrapInt(a - b);
      return true;
    case MUL_INT:
      value = wrapInt(a * b);
      return true;
    case EQ_INT:
      truth = truthValue(a == b);
      return true;
    case LE_INT:
      truth = truthValue(a <= b);
      return true;
    default: {
      if (b == 0) return false;
      value = op == QUOT_INT ? quotInt(a, b) : op == REM_INT ? remInt(a, b) : op == DIV_INT ? divInt(a, b) : modInt(a, b);
      return true;
    }
  }
}

// A strict primitive of two arguments (op) whose arguments are already values:
// the redex is reduced here, as the primitive would reduce it (its arguments
// evaluated, the root made an indirection to the result, one reduction
// counted), without building its frame. s[sp] is ap(f, x), s[sp - 1] the root
// ap(ap(f, x), y). False, with nothing changed, when an argument needs
// evaluating, a division is by zero or the result would need a new pair: the
// primitive itself then does it all.
inline bool reduceStrictAt(int op, Cell inner, Cell root, Index sp, Cell& value) {
  int x, y;
  if (!immediateValue(snd(inner), sp, x) || !immediateValue(snd(root), sp, y)) return false;
  const bool chars = op >= EQ_CHAR;
  if (chars ? x >= SMALL_INT_BASE || y >= SMALL_INT_BASE : x < SMALL_INT_BASE || y < SMALL_INT_BASE) return false;
  Cell result;
  if (chars) {
    result = truthValue(op == EQ_CHAR ? x == y : x <= y);
  } else {
    const auto a = static_cast<std::int16_t>(x - SMALL_INT_ZERO);
    const auto b = static_cast<std::int16_t>(y - SMALL_INT_ZERO);
    int v = 0;
    if (!strictIntResult(op, a, b, v, result)) return false;
    if (result == NIL) {
      const auto c = static_cast<std::int16_t>(static_cast<std::int16_t>(v) + SMALL_INT_ZERO);
      if (c < SMALL_INT_BASE) return false;
      result = Cell(c);
    }
    machine.whnfInt = b;  // as the evaluation of the last argument left it
  }
  machine.whnfHead = Cell(y);
  machine.whnfArgs = 0;
  setFst(root, INDIRECTION);
  setSnd(root, result);
  machine.numReductions++;
  value = result;
  return true;
}

inline bool reduceStrict(int op, Cell* s, Index sp, Cell& value) {
  return reduceStrictAt(op, s[sp], s[sp - 1], sp, value);
}

// The strict primitive of a name applied to two arguments, or NONE: the name
// is the primitive itself or a constant whose value it is.
inline int strictOpOf(Cell f, Cell& primitive) {
  if (!isName(f)) return NONE;
  const NameRecord* r = &name(f);
  if (r->arity == 0) {
    f = r->defn;
    if (!isName(f)) return NONE;
    r = &name(f);
  }
  if (r->arity != 2 || !r->primitive) return NONE;
  primitive = f;
  return machine.strictOps[r->number & 63];
}

// eval of n on an argument that is a strict primitive applied to two values,
// ap(ap(f, x), y): the redex reduced in place, as eval reduces it when it
// unwinds the two nodes (a constant f replaced in the spine by its value, the
// registers left as eval leaves them). False, with nothing changed, when eval
// has to do it, also where its two pushes could overflow the stack.
inline bool evalStrictApplication(Cell n, int sp) {
  if (!isPair(n)) return false;
  const Cell inner = fst(n);
  if (!isPair(inner) || sp > STACK_SIZE - 4) return false;
  const Cell f = fst(inner);
  Cell primitive;
  const int op = strictOpOf(f, primitive);
  Cell result;
  if (op == NONE || !reduceStrictAt(op, inner, n, sp, result)) return false;
  if (primitive != f) setFst(inner, primitive);
  if (isSmallInt(result)) machine.whnfInt = intOf(result);
  machine.whnfHead = result;
  return true;
}

// whnf of an argument of a strict primitive, an INTEGER pair answered at once
// as eval answers it, also behind a chain of indirections (an update to a
// value that was itself an indirection leaves two in a row), each polled at
// as eval polls there.
inline void whnfArgument(Cell n, int sp) {
  while (isPair(n) && fst(n) == INDIRECTION) {
    pollAt(sp);
    n = snd(n);
  }
  if (isPair(n) && fst(n) == INTEGER) {
    machine.whnfInt = snd(n).raw;
    machine.whnfHead = n;
    machine.whnfArgs = 0;
    return;
  }
  whnf(n);
}

// The strict primitive op of the frame at b, its arguments evaluated here as
// the primitive evaluates them (the first, then the second) and the root made
// an indirection to the result. False when the primitive has to finish (a
// division by zero): it then finds both arguments evaluated.
inline bool reduceStrictFrame(int op, int b, Cell& value) {
  Cell* const s = stack.entries;
  const bool chars = op >= EQ_CHAR;
  if (!evalStrictApplication(s[b + 2], stack.sp)) whnfArgument(s[b + 2], stack.sp);
  const int x = chars ? machine.whnfHead.raw : machine.whnfInt;
  if (!evalStrictApplication(s[b + 1], stack.sp)) whnfArgument(s[b + 1], stack.sp);
  Cell result;
  if (chars) {
    const int y = machine.whnfHead.raw;
    result = truthValue(op == EQ_CHAR ? x == y : x <= y);
  } else {
    int v = 0;
    if (!strictIntResult(op, static_cast<std::int16_t>(x), static_cast<std::int16_t>(machine.whnfInt), v, result))
      return false;
    if (result == NIL) result = mkIntAt(stack.sp, v);
  }
  const Cell root = s[b];
  setFst(root, INDIRECTION);
  setSnd(root, result);
  value = result;
  return true;
}

}  // namespace

void findStrictOps() {
  static const struct {
    const char* name;
    StrictOp op;
  } ops[] = {{"primPlusInt", PLUS_INT}, {"primMinusInt", MINUS_INT}, {"primMulInt", MUL_INT},
             {"primDivInt", DIV_INT},   {"primQuotInt", QUOT_INT},   {"primModInt", MOD_INT},
             {"primRemInt", REM_INT},   {"primEqInt", EQ_INT},       {"primLeInt", LE_INT},
             {"primEqChar", EQ_CHAR},   {"primLeChar", LE_CHAR}};
  for (const auto& o : ops) {
    int index = findPrimitive(o.name);
    if (index >= 0 && index < 64) machine.strictOps[index] = o.op;
  }
  int strict = findPrimitive("primStrict");
  if (strict >= 0) machine.strictApply = primitiveRoutine(strict);
}

#define PUSH(v)                                 \
  do {                                          \
    Cell pushed_ = (v);                         \
    if (sp > STACK_SIZE - 2) overflowAt(sp);    \
    s[++sp] = pushed_;                          \
  } while (0)

// Two or three pushes with one test where they all fit; else each tested, so
// that the stack overflows where the pushes one by one would overflow it.
#define PUSH2(x, y)                             \
  do {                                          \
    if (sp > STACK_SIZE - 3) {                  \
      PUSH(x);                                  \
      PUSH(y);                                  \
    } else {                                    \
      s[sp + 1] = (x);                          \
      s[sp + 2] = (y);                          \
      sp += 2;                                  \
    }                                           \
  } while (0)
#define PUSH3(x, y, z)                          \
  do {                                          \
    if (sp > STACK_SIZE - 4) {                  \
      PUSH(x);                                  \
      PUSH(y);                                  \
      PUSH(z);                                  \
    } else {                                    \
      s[sp + 1] = (x);                          \
      s[sp + 2] = (y);                          \
      s[sp + 3] = (z);                          \
      sp += 3;                                  \
    }                                           \
  } while (0)

// Built in place: each of k applications replaces its two parts on the stack.
// The top entry, s[sp], is top, which need not be stored there yet.
#ifndef WENDLE_ROOT_CHECK
// All of them from the window at once when it holds them.
#define APPLICATIONS_ON(count, top)                                     \
  do {                                                                  \
    const int k_ = (count);                                             \
    Cell made_ = (top);                                                 \
    int c_ = heap.next;                                                 \
    if (c_ + k_ <= allocationLimit.load(std::memory_order_relaxed)) {   \
      heap.next = c_ + k_;                                              \
      heap.cellsAllocated += static_cast<std::uint32_t>(k_);            \
      if (k_ == 2) {                                                    \
        fstBase[c_] = made_.raw;                                        \
        sndBase[c_] = s[sp - 1].raw;                                    \
        fstBase[c_ + 1] = static_cast<std::int16_t>(c_);                \
        sndBase[c_ + 1] = s[sp - 2].raw;                                \
        made_ = Cell(c_ + 1);                                           \
      } else if (k_ == 1) {                                             \
        fstBase[c_] = made_.raw;                                        \
        sndBase[c_] = s[sp - 1].raw;                                    \
        made_ = Cell(c_);                                               \
      } else {                                                          \
        const Cell* arg_ = s + sp - 1;                                  \
        for (const int end_ = c_ + k_; c_ < end_; c_++, arg_--) {       \
          fstBase[c_] = made_.raw;                                      \
          sndBase[c_] = arg_->raw;                                      \
          made_ = Cell(c_);                                             \
        }                                                               \
      }                                                                 \
      sp -= k_;                                                         \
      s[sp] = made_;                                                    \
    } else {                                                            \
      s[sp] = made_;                                                    \
      for (int i_ = k_; i_ > 0; i_--) {                                 \
        s[sp - 1] = makePairAt(sp, s[sp], s[sp - 1]);                   \
        sp--;                                                           \
      }                                                                 \
    }                                                                   \
  } while (0)
#else
#define APPLICATIONS_ON(count, top)                                     \
  do {                                                                  \
    s[sp] = (top);                                                      \
    for (int k_ = (count); k_ > 0; k_--) {                              \
      s[sp - 1] = makePairAt(sp, s[sp], s[sp - 1]);                     \
      sp--;                                                             \
    }                                                                   \
  } while (0)
#endif
#define APPLICATIONS(count) APPLICATIONS_ON(count, s[sp])
// A function pushed and count applications built on it at once: the push's
// overflow test alone is left of the push.
#define PUSHED_APPLICATIONS(count, function) \
  do {                                        \
    if (sp > STACK_SIZE - 2) overflowAt(sp);  \
    sp++;                                     \
    APPLICATIONS_ON(count, function);         \
  } while (0)

// The top popped and evaluated.
#define EVAL_TOP()      \
  do {                  \
    stack.sp = sp - 1;  \
    whnf(s[sp]);        \
    sp = stack.sp;      \
  } while (0)

// eval's poll at the indirection an update at the return made, polled here
// before eval counts the reduction: an interrupt acted on finds it counted.
[[gnu::noinline, gnu::cold]] void interruptAfterReturn(Index sp) {
  machine.numReductions++;
  stack.sp = sp;
  handleInterrupt();
  machine.numReductions--;
}
inline void pollAfterReturn(Index sp) {
  if (interruptRequested) interruptAfterReturn(sp);
}

// The ends of the code: the stack top left at top, and eval going on from the
// root or, past the indirection the update made, from the value v.
#define RETURN_ROOT(top)                  \
  do {                                    \
    if constexpr (InEval) {               \
      return s[b];                        \
    } else {                              \
      stack.sp = (top);                   \
      return Cell();                      \
    }                                     \
  } while (0)
// An update that made the root an application: eval goes on from its
// function part f, the root pushed as the spine's first node (it stands at b).
#define RETURN_APPLIED(top, f)            \
  do {                                    \
    if constexpr (InEval) {               \
      spAfter = b;                        \
      return (f);                         \
    } else {                              \
      stack.sp = (top);                   \
      return Cell();                      \
    }                                     \
  } while (0)
#define RETURN_VALUE(top, v)              \
  do {                                    \
    if constexpr (InEval) {               \
      pollAfterReturn(b - 1);             \
      return (v);                         \
    } else {                              \
      stack.sp = (top);                   \
      return Cell();                      \
    }                                     \
  } while (0)

// The code of a supercombinator, run in the frame of its caller: eval's own
// calls are inlined, which saves a call and a frame per reduction. The code
// runs as its decoded steps; a step not yet decoded is decoded when reached.
// Inside eval (InEval) the code gives back the Cell eval goes on from: the
// root, or the value an update at the return gave it, past the indirection
// (polled at, as eval polls there); the stack top is eval's own register
// then, stack.sp is not stored.
template <bool InEval>
[[gnu::always_inline]] inline Cell execute(int address, Index b, Index sp, Index& spAfter) {
  Step* const decoded = steps;
  Cell* const s = stack.entries;
  const Step* pc = decoded + address;
  for (;;) {
    switch (pc->op) {
      case S_UNDECODED:
        decodeStep(static_cast<int>(pc - decoded));
        break;
      case S_LOAD:
        PUSH(s[b + pc->a]);
        pc += wordsOf(S_LOAD);
        break;
      case S_PUSH:
        PUSH(Cell(pc->a));
        pc += wordsOf(S_PUSH);
        break;
      case S_LOAD_LOAD:
        PUSH2(s[b + pc->a], s[b + pc->b]);
        pc += wordsOf(S_LOAD_LOAD);
        break;
      case S_LOAD_LOAD_LOAD:
        PUSH3(s[b + pc->a], s[b + pc->b], s[b + pc->c]);
        pc += wordsOf(S_LOAD_LOAD_LOAD);
        break;
      case S_LOAD_PUSH:
        PUSH2(s[b + pc->a], Cell(pc->b));
        pc += wordsOf(S_LOAD_PUSH);
        break;
      case S_PUSH_LOAD:
        PUSH2(Cell(pc->a), s[b + pc->b]);
        pc += wordsOf(S_PUSH_LOAD);
        break;
      case S_PUSH_DICT: {  // a member of a dictionary known here: both at once
        const Cell d = followIndirections(Cell(pc->a), sp);
        PUSH(dict(snd(d).raw + pc->b));
        pc += wordsOf(S_PUSH_DICT);
        break;
      }
      case S_PUSH_DICT_MKAP: {
        const Cell d = followIndirections(Cell(pc->a), sp);
        PUSHED_APPLICATIONS(pc->c, dict(snd(d).raw + pc->b));
        pc += wordsOf(S_PUSH_DICT_MKAP);
        break;
      }
      case S_PUSH_DICT_MKAP2: {
        const Cell d = followIndirections(Cell(pc->a), sp);
        PUSHED_APPLICATIONS(2, dict(snd(d).raw + pc->b));
        pc += wordsOf(S_PUSH_DICT_MKAP2);
        break;
      }
      case S_LOAD_DICT: {
        PUSH(s[b + pc->a]);
        const Cell d = followIndirections(s[sp], sp);
        s[sp] = dict(snd(d).raw + pc->b);
        pc += wordsOf(S_LOAD_DICT);
        break;
      }
      case S_LOAD_DICT_MKAP: {
        PUSH(s[b + pc->a]);
        const Cell d = followIndirections(s[sp], sp);
        APPLICATIONS_ON(pc->c, dict(snd(d).raw + pc->b));
        pc += wordsOf(S_LOAD_DICT_MKAP);
        break;
      }
      case S_DICT_MKAP: {
        const Cell d = followIndirections(s[sp], sp);
        APPLICATIONS_ON(pc->b, dict(snd(d).raw + pc->a));
        pc += wordsOf(S_DICT_MKAP);
        break;
      }
      case S_DICT_MKAP2: {
        const Cell d = followIndirections(s[sp], sp);
        APPLICATIONS_ON(2, dict(snd(d).raw + pc->a));
        pc += wordsOf(S_DICT_MKAP2);
        break;
      }
      case S_INT:
        PUSH(mkIntAt(sp, pc->a));
        pc += wordsOf(S_INT);
        break;
      case S_FLOAT: {
        std::uint32_t bits = static_cast<std::uint16_t>(pc->a) |
                             static_cast<std::uint32_t>(static_cast<std::uint16_t>(pc->b)) << 16;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        stack.sp = sp;
        PUSH(mkFloat(f));
        pc += wordsOf(S_FLOAT);
        break;
      }
      case S_STRING:
        PUSH(makePairAt(sp, STRING_LIT, Cell(pc->a)));
        pc += wordsOf(S_STRING);
        break;
      case S_PUSH_MKAP:
        PUSHED_APPLICATIONS(pc->b, Cell(pc->a));
        pc += wordsOf(S_PUSH_MKAP);
        break;
      case S_PUSH_MKAP2:
        PUSHED_APPLICATIONS(2, Cell(pc->a));
        pc += wordsOf(S_PUSH_MKAP2);
        break;
      case S_MEMBER:
        PUSH(dict(pc->a));
        pc += wordsOf(S_MEMBER);
        break;
      case S_MEMBER_MKAP:
        PUSHED_APPLICATIONS(pc->b, dict(pc->a));
        pc += wordsOf(S_MEMBER_MKAP);
        break;
      case S_MEMBER_MKAP2:
        PUSHED_APPLICATIONS(2, dict(pc->a));
        pc += wordsOf(S_MEMBER_MKAP2);
        break;
      case S_MKAP:
        APPLICATIONS(pc->a);
        pc += wordsOf(S_MKAP);
        break;
      case S_MKAP_EVAL:
        APPLICATIONS(pc->a);
        EVAL_TOP();
        pc += wordsOf(S_MKAP_EVAL);
        break;
      case S_MKAP_EVAL_TEST:
        APPLICATIONS(pc->a);
        EVAL_TOP();
        pc = machine.whnfHead.raw != pc->b ? decoded + pc->c : pc + wordsOf(S_MKAP_EVAL_TEST);
        break;
      case S_MKAP_UPDAP_RETURN: {
        APPLICATIONS(pc->a);
        Cell r = s[b];
        const Cell f = s[sp];
        setFst(r, f);
        setSnd(r, s[sp - 1]);
        RETURN_APPLIED(sp - 2, f);
      }
      case S_UPDATE: {
        Cell r = s[b + pc->a];
        Cell v = updateValue(r, s[sp]);
        setFst(r, INDIRECTION);
        setSnd(r, v);
        sp--;
        pc += wordsOf(S_UPDATE);
        break;
      }
      case S_UPDATE_RETURN: {
        Cell r = s[b];
        Cell v = updateValue(r, s[sp]);
        setFst(r, INDIRECTION);
        setSnd(r, v);
        RETURN_VALUE(sp - 1, v);
      }
      case S_PUSH_UPDATE_RETURN: {
        // The constant pushed and popped again: only its overflow is left.
        if (sp > STACK_SIZE - 2) overflowAt(sp);
        Cell r = s[b];
        setFst(r, INDIRECTION);
        setSnd(r, Cell(pc->a));
        RETURN_VALUE(sp, Cell(pc->a));
      }
      case S_LOAD_UPDATE_RETURN: {
        // The entry pushed and popped again: only its overflow is left.
        if (sp > STACK_SIZE - 2) overflowAt(sp);
        Cell r = s[b];
        Cell v = updateValue(r, s[b + pc->a]);
        setFst(r, INDIRECTION);
        setSnd(r, v);
        RETURN_VALUE(sp, v);
      }
      case S_PUSH_PAIR_UPDATE_RETURN: {
        if (sp > STACK_SIZE - 2) overflowAt(sp);
        Cell r = s[b];
        Cell v = updateValue(r, Cell(pc->a));
        setFst(r, INDIRECTION);
        setSnd(r, v);
        RETURN_VALUE(sp, v);
      }
      case S_UPDAP: {
        Cell r = s[b + pc->a];
        setFst(r, s[sp]);
        setSnd(r, s[sp - 1]);
        sp -= 2;
        pc += wordsOf(S_UPDAP);
        break;
      }
      case S_UPDAP_RETURN: {
        Cell r = s[b];
        const Cell f = s[sp];
        setFst(r, f);
        setSnd(r, s[sp - 1]);
        RETURN_APPLIED(sp - 2, f);
      }
      case S_EVAL:
        EVAL_TOP();
        pc += wordsOf(S_EVAL);
        break;
      case S_LOAD_EVAL:
        // The entry pushed and popped again: only its overflow is left.
        if (sp > STACK_SIZE - 2) overflowAt(sp);
        stack.sp = sp;
        whnf(s[b + pc->a]);
        sp = stack.sp;
        pc += wordsOf(S_LOAD_EVAL);
        break;
      case S_LOAD_EVAL_TEST:
        if (sp > STACK_SIZE - 2) overflowAt(sp);
        stack.sp = sp;
        whnf(s[b + pc->a]);
        sp = stack.sp;
        pc = machine.whnfHead.raw != pc->b ? decoded + pc->c : pc + wordsOf(S_LOAD_EVAL_TEST);
        break;
      case S_EVAL_TEST:
        EVAL_TOP();
        pc = machine.whnfHead.raw != pc->a ? decoded + pc->b : pc + wordsOf(S_EVAL_TEST);
        break;
      case S_RETURN:
        RETURN_ROOT(sp);
      case S_INTGE:
        if (machine.whnfInt < pc->a) {
          pc = decoded + pc->b;
        } else {
          PUSH(mkIntAt(sp, machine.whnfInt - pc->a));
          pc += wordsOf(S_INTGE);
        }
        break;
      case S_INTEQ:
        pc = machine.whnfInt != pc->a ? decoded + pc->b : pc + wordsOf(S_INTEQ);
        break;
      case S_INTDV:
        if (machine.whnfInt < 0 || machine.whnfInt % pc->a != 0) {
          pc = decoded + pc->b;
        } else {
          PUSH(mkIntAt(sp, machine.whnfInt / pc->a));
          pc += wordsOf(S_INTDV);
        }
        break;
      case S_TEST:
        pc = machine.whnfHead.raw != pc->a ? decoded + pc->b : pc + wordsOf(S_TEST);
        break;
      case S_GOTO:
        pc = decoded + pc->a;
        break;
      case S_SETSTK:
        sp = b + pc->a;
        pc += wordsOf(S_SETSTK);
        break;
      case S_ALLOC: {
        const int n = pc->a;
        if (sp >= STACK_SIZE - n) overflowAt(sp);
        for (int i = 0; i < n; i++) {
          Cell placeholder = makePairAt(sp, NIL, NIL);
          s[++sp] = placeholder;
        }
        pc += wordsOf(S_ALLOC);
        break;
      }
      case S_SLIDE: {
        const int n = pc->a;
        s[sp - n] = s[sp];
        sp -= n;
        pc += wordsOf(S_SLIDE);
        break;
      }
      case S_ROOT: {
        Cell x = followIndirections(s[b], sp);
        for (int i = pc->a; i > 0; i--) x = followIndirections(fst(x), sp);
        PUSH(x);
        pc += wordsOf(S_ROOT);
        break;
      }
      case S_DICT: {
        Cell d = followIndirections(s[sp], sp);
        s[sp] = dict(snd(d).raw + pc->a);
        pc += wordsOf(S_DICT);
        break;
      }
      case S_FAIL:
        stack.sp = sp;
        evalFail(b);
      case S_ILLEGAL:
        stack.sp = sp;
        internalError("illegal instruction");
      default:
        __builtin_unreachable();
    }
  }
}

#undef APPLICATIONS
#undef APPLICATIONS_ON
#undef PUSHED_APPLICATIONS
#undef EVAL_TOP
#undef RETURN_ROOT
#undef RETURN_VALUE
#undef RETURN_APPLIED
#undef PUSH
#undef PUSH2
#undef PUSH3

void run(int address, int b) {
  Index unused;
  execute<false>(address, b, stack.sp, unused);
}

// The tests on a Cell are made in the order of their frequency: an application
// (a pair whose fst is no tag) first, then the tagged pairs, names and numbers.
void eval(Cell start) {
  Cell* const s = stack.entries;
  Index sp = stack.sp;
  const Index base = sp;
  Cell n = start;
  for (;;) {
    if (isPair(n)) {
      const Cell f = fst(n);
      if (static_cast<unsigned>(f.raw - 1) >= LAST_TAG) {  // an application
        if (sp > STACK_SIZE - 2) overflowAt(sp);
        s[++sp] = n;
        n = f;
        continue;
      }
      if (f == INDIRECTION) {  // by far the most frequent tag here
        pollAt(sp);
        n = snd(n);
        continue;
      }
      switch (f.raw) {
        case STRING_LIT:
          stack.sp = sp;
          expandString(n);
          continue;
        case FILE_REF:
          stack.sp = sp;
          readFileRef(n);
          continue;
        case INTEGER:
          machine.whnfInt = snd(n).raw;
          break;
        case FLOAT_VALUE:
          machine.whnfFloat = floatOf(n);
          break;
        default:
          break;
      }
      break;
    }
    if (isName(n)) {
      NameRecord& r = name(n);
      const Index a = r.arity;
      if (r.defn == CONSTRUCTOR_DEFN || sp - base < a) break;
      pollAt(sp);
      int op = NONE;
      if (a == 2 && r.primitive) {
        // The frame's extra entry is not made, but it would overflow here.
        op = machine.strictOps[r.number & 63];
        Cell v;
        if (op != NONE && sp <= STACK_SIZE - 2 && reduceStrict(op, s, sp, v)) {
          n = s[sp - 1];
          sp -= 2;
          continue;
        }
      }
      if (a > 0) {
        // The a innermost spine nodes become the arguments; the node above
        // them, the name applied to exactly a arguments, is the redex root.
        if (sp > STACK_SIZE - 2) overflowAt(sp);
        ++sp;
        switch (a) {
          case 1:
            s[sp] = snd(s[sp - 1]);
            break;
          case 2:
            s[sp] = snd(s[sp - 1]);
            s[sp - 1] = snd(s[sp - 2]);
            break;
          case 3:
            s[sp] = snd(s[sp - 1]);
            s[sp - 1] = snd(s[sp - 2]);
            s[sp - 2] = snd(s[sp - 3]);
            break;
          default:
            for (int t = sp; t > sp - a; t--) s[t] = snd(s[t - 1]);
            break;
        }
        const Index b = sp - a;
        Index after = b - 1;
        if (op != NONE) {
          stack.sp = sp;
          // Reduced here: eval goes on from the result, past the indirection
          // the root now is (polled at).
          Cell v;
          if (reduceStrictFrame(op, b, v)) {
            machine.numReductions++;
            sp = b - 1;
            pollAt(sp);
            n = v;
            continue;
          }
          r.primitive(b);
          n = s[b];
        } else if (r.primitive) {
          stack.sp = sp;
          if (r.primitive == machine.strictApply) {
            // strict f x: x reduced, the root made the application f x, and
            // eval goes on from f, the root already the spine's first node.
            whnf(s[b + 1]);
            const Cell f = s[b + 2];
            Cell root = s[b];
            setFst(root, f);
            setSnd(root, s[b + 1]);
            machine.numReductions++;
            sp = b;
            n = f;
            continue;
          }
          r.primitive(b);
          n = s[b];
        } else {
          n = execute<true>(r.code, b, sp, after);
        }
        machine.numReductions++;
        sp = after;
      } else {
        // A constant: evaluated once, its value kept in the name.
        if (r.defn == NIL) {
          if (sp > STACK_SIZE - 2) overflowAt(sp);
          s[++sp] = n;
          const Index b = sp;
          stack.sp = sp;
          reduce(r, b);
          r.defn = constantValueOrBlackHole(n, s[stack.sp]);
          sp = b - 1;
        }
        n = r.defn;
        if (sp > base) setFst(s[sp], n);
      }
      continue;
    }
    if (isSmallInt(n)) machine.whnfInt = intOf(n);
    break;
  }
  stopAt(n, base, sp);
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
  Cell value = constantValueOrBlackHole(n, stack.entries[stack.sp]);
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
