/* eval.c: the evaluator. It unwinds an application spine onto the stack,
 * calls a function applied to enough arguments on a frame made of the spine,
 * runs a constant's code once, expands string literals and files one
 * character at a time, and stops at a weak head normal form with the value's
 * arguments on the stack, the first on top. */
#include <string.h>

#include "internal.h"

Cell wrStack[WR_STACK_SIZE];
Cell *wrSp = wrStack;
Cell *wrStackLimit = wrStack + WR_STACK_SIZE - 1;
Cell wrHead;
char *wrCStackLimit;
WrFunction *wrFuns;
long wrNumFuns;

/* String literals are kept as their place relative to one address of the
 * program's image, so that a pair's snd can hold it. */
static const char stringAnchor[] = "";

Cell wrStringCell(const char *text) {
  intptr_t place = (intptr_t)((uintptr_t)text - (uintptr_t)stringAnchor);
  if (place != (Cell)place) wrInternal("string literal out of reach");
  return wrPair(WR_STR, (Cell)place);
}

const char *wrStringText(Cell c) { return (const char *)((uintptr_t)stringAnchor + (uintptr_t)(intptr_t)WR_S(c)); }

void wrPushStr(const char *text) {
  Cell c = wrStringCell(text);
  *++wrSp = c;
}

Cell wrMakeFloat(float x) {
  uint32_t bits;
  memcpy(&bits, &x, sizeof bits);
  return wrPair(WR_FLOAT, (Cell)bits);
}

float wrFloatOf(Cell c) {
  uint32_t bits = (uint32_t)WR_S(c);
  float x;
  memcpy(&x, &bits, sizeof x);
  return x;
}

void wrPushFloat(float x) {
  Cell c = wrMakeFloat(x);
  *++wrSp = c;
}

/* A chain that leads back to the root makes the root a value defined as
 * itself, which fails when it is evaluated; any other chain is skipped. */
void wrUpdateChained(Cell r, Cell x) {
  for (Cell c = x;; c = WR_S(c)) {
    if (c == r) {
      WR_F(r) = WR_BHOLE;
      WR_S(r) = 0;
      return;
    }
    if (c >= 0 || WR_F(c) != WR_IND) {
      x = c;
      break;
    }
  }
  WR_F(r) = WR_IND;
  WR_S(r) = x;
}

void wrSetRoot(Cell *b, Cell value) { wrUpdate(b[0], value); }

void wrSetRootAp(Cell *b, Cell f, Cell x) {
  WR_F(b[0]) = f;
  WR_S(b[0]) = x;
}

int wrDictSlow(Cell d) {
  d = wrFollow(d);
  if ((uint32_t)(d - WR_DICT) < (uint32_t)num_dicts) return (int)(d - WR_DICT);
  wrInternal("not a dictionary");
}

void wrEnsureStack(int entries) {
  if (wrSp + entries > wrStackLimit) wrStackOverflow();
}

/* One character of a string literal. A backslash followed by a backslash is
 * one backslash; followed by any other character it stands for the character
 * with code 0. */
static Cell expandString(Cell c) {
  const unsigned char *p = (const unsigned char *)wrStringText(c);
  int ch = p[0];
  if (ch == 0) {
    WR_F(c) = WR_IND;
    WR_S(c) = WR_NIL;
    return c;
  }
  int used = 1;
  if (ch == '\\' && p[1] != 0) {
    if (p[1] != '\\') ch = 0;
    used = 2;
  }
  Cell place = WR_S(c) + used;
  wrPush(c);
  heap(1);
  c = *wrSp--;
  Cell rest = wrPair(WR_STR, place);
  WR_F(c) = wrRoots[WR_ROOT_CHARS + ch];
  WR_S(c) = rest;
  return c;
}

static inline void probeCStack(void) {
  if ((char *)__builtin_frame_address(0) < wrCStackLimit) wrStackOverflow();
}

/* The strict primitives on two Ints or two Chars, done in the evaluator's
 * loop without a frame. Division by zero fails. */
static Cell division(int op, int a, int b);

static inline Cell binaryResult(int op, Cell x, Cell y) {
  int a = WR_INTOF(x), b = WR_INTOF(y);
  switch (op) {
    case WR_OP_PLUS:
      return WR_MKINT(a + b);
    case WR_OP_MINUS:
      return WR_MKINT(a - b);
    case WR_OP_MUL:
      return WR_MKINT(a * b);
    case WR_OP_EQ:
      return x == y ? WR_TRUE : WR_FALSE;
    case WR_OP_LE:
      return x <= y ? WR_TRUE : WR_FALSE;
    default:
      return division(op, a, b);
  }
}

/* Quotient and remainder truncate toward zero; div and mod take the sign of
 * the divisor. */
static Cell division(int op, int a, int b) {
  static const char *const names[] = {"primDivInt", "primQuotInt", "primModInt", "primRemInt"};
  if (b == 0) wrFail(names[op - WR_OP_DIV]);
  int quot = (int16_t)(a / b), rem = (int16_t)(a % b);
  int adjust = rem != 0 && (rem < 0) != (b < 0);
  switch (op) {
    case WR_OP_DIV:
      return WR_MKINT(adjust ? quot - 1 : quot);
    case WR_OP_QUOT:
      return WR_MKINT(quot);
    case WR_OP_MOD:
      return WR_MKINT(adjust ? rem + b : rem);
    default:
      return WR_MKINT(rem);
  }
}

/* A value that needs no evaluation, seen through one indirection; 0 if the
 * cell needs evaluating. */
static inline Cell valueOf(Cell c) {
  if (c < 0) {
    if (WR_F(c) != WR_IND) return 0;
    c = WR_S(c);
    if (c < 0) return 0;
  }
  return WR_ISFUN(c) ? 0 : c;
}

/* The value of a cell that is a value already, or an inline primitive
 * applied to two such values (then computed and its root updated); 0 if the
 * cell needs the evaluator. */
static inline Cell quickValue(Cell c) {
  Cell v = valueOf(c);
  if (v || c >= 0) return v;
  Cell f = WR_F(c);
  if (f >= 0) return 0;
  Cell g = WR_F(f);
  if (!WR_ISFUN(g)) return 0;
  int op = wrFuns[g - WR_FUN].op;
  if (!op) return 0;
  Cell x = valueOf(WR_S(f));
  Cell y = x ? valueOf(WR_S(c)) : 0;
  if (!y) return 0;
  wrStats.reductions++;
  v = binaryResult(op, x, y);
  WR_F(c) = WR_IND;
  WR_S(c) = v;
  return v;
}

/* While an inline primitive waits for an argument, three entries above its
 * two spine nodes say where: the base of the evaluation it belongs to, the
 * first argument's value once known, and which argument is awaited. The
 * argument is then evaluated in the same loop, above them. */
#define WAIT_X(op) ((Cell)(WR_FUN + 2 * (op)))
#define WAIT_Y(op) ((Cell)(WR_FUN + 2 * (op) + 1))

Cell wrEvalSlow(Cell n) {
  Cell *sp = wrSp;
  Cell *const entry = sp;
  Cell *base = sp;
  probeCStack();
  for (;;) {
    if (n < 0) {
      Cell f = WR_F(n);
      if ((uint32_t)f >= WR_TAGS) {
        if (sp >= wrStackLimit) wrStackOverflow();
        *++sp = n;
        n = f;
        continue;
      }
      if (f == WR_IND) {
        n = WR_S(n);
        continue;
      }
      wrSp = sp;
      switch (f) {
        case WR_STR:
          n = expandString(n);
          continue;
        case WR_FILE:
          n = wrReadFileStep(n);
          continue;
        case WR_CAF: {
          if (sp >= wrStackLimit) wrStackOverflow();
          Cell *b = ++sp;
          *b = n;
          wrSp = sp;
          wrStats.reductions++;
          wrFuns[WR_FUN_SC + WR_S(n)].code(0);
          n = *b;
          sp = b - 1;
          continue;
        }
        case WR_FLOAT:
          goto stop;
        case WR_BHOLE:
          wrFail("Gc Black Hole");
        case WR_HOLE:
          wrInternal("local definition used before it was built");
        case WR_POISON:
          wrInternal("poisoned cell reached by the evaluator");
        default:
          wrInternal("bad cell reached by the evaluator");
      }
    }
    if (!WR_ISFUN(n)) goto stop;
    {
      int j = n - WR_FUN;
      if (j >= wrNumFuns) wrInternal("bad function");
      const WrFunction *fn = &wrFuns[j];
      int a = fn->arity;
      if (sp - base < a) goto stop;
      wrStats.reductions++;
      if (fn->op) {
        /* The arguments are the snds of the two innermost spine nodes; the
         * outer one is the redex root. */
        Cell x = quickValue(WR_S(sp[0]));
        Cell y = x ? quickValue(WR_S(sp[-1])) : 0;
        if (y) {
          n = binaryResult(fn->op, x, y);
          Cell root = sp[-1];
          WR_F(root) = WR_IND;
          WR_S(root) = n;
          sp -= 2;
          continue;
        }
        if (sp + 3 > wrStackLimit) wrStackOverflow();
        sp[1] = (Cell)(base - wrStack);
        sp[2] = x;
        sp[3] = x ? WAIT_Y(fn->op) : WAIT_X(fn->op);
        n = x ? WR_S(sp[-1]) : WR_S(sp[0]);
        sp += 3;
        base = sp;
        continue;
      }
      if (sp >= wrStackLimit) wrStackOverflow();
      /* The a innermost spine nodes become the arguments, the last one at the
       * bottom; the node below them is the redex root. */
      Cell *s = sp + 1;
      switch (a) {
        case 0:
          *s = n;
          wrSp = s;
          fn->code(0);
          n = *s;
          sp = s - 1;
          continue;
        case 1:
          s[0] = WR_S(s[-1]);
          break;
        case 2:
          s[0] = WR_S(s[-1]);
          s[-1] = WR_S(s[-2]);
          break;
        case 3:
          s[0] = WR_S(s[-1]);
          s[-1] = WR_S(s[-2]);
          s[-2] = WR_S(s[-3]);
          break;
        default:
          for (Cell *t = s; t > s - a; t--) *t = WR_S(t[-1]);
      }
      Cell *b = s - a;
      wrSp = s;
      fn->code(0);
      n = *b;
      sp = b - 1;
      if (sp == entry && n < 0 && WR_F(n) == WR_IND) {
        /* The usual end: the root became its value. */
        n = WR_S(n);
        if (n >= 0 && !WR_ISFUN(n)) {
          wrSp = sp;
          return n;
        }
      }
    }
    continue;
  stop : {
    /* Every spine node is pointed straight at the node inside it, which drops
     * the indirections of the spine, and gives its place to its argument. */
    Cell head = n;
    for (Cell *t = sp; t > base; t--) {
      WR_F(*t) = n;
      n = *t;
      *t = WR_S(n);
    }
    if (base == entry) {
      wrSp = sp;
      return head;
    }
    /* An inline primitive was waiting for this value. */
    Cell wait = *base;
    Cell *frame = base - 2;
    int op = (wait - WR_FUN) >> 1;
    Cell x, y;
    if ((wait - WR_FUN) & 1) {
      x = frame[1];
      y = head;
    } else {
      x = head;
      y = quickValue(WR_S(frame[-2]));
      if (!y) {
        frame[1] = x;
        *base = WAIT_Y(op);
        sp = base;
        n = WR_S(frame[-2]);
        continue;
      }
    }
    n = binaryResult(op, x, y);
    Cell root = frame[-2];
    WR_F(root) = WR_IND;
    WR_S(root) = n;
    sp = frame - 3;
    base = wrStack + frame[0];
  }
  }
}
