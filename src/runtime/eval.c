/* eval.c: the evaluator. It brings a Cell to weak head normal form with the
 * value's arguments on the stack, the first on top: the usual shapes at once
 * (a function applied to exactly one to three arguments is called on a frame
 * built where unwinding would build it, an inline primitive computes its
 * result), every other one by unwinding the spine onto the stack, calling a
 * function applied to enough arguments on a frame made of the spine, running
 * a constant's code once and expanding string literals and files one
 * character at a time. */
#include <string.h>

#include "internal.h"

Cell wrStack[WR_STACK_SIZE + WR_STACK_MARGIN];
Cell *wrSp = wrStack;
char *wrCStackLimit;
WrFunction wrFuns[WR_MAX_FUNS];
unsigned long wrReductions;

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
  if (wrSp + entries > WR_STACK_LIMIT) wrStackOverflow();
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
  if (wrCStackLow()) wrStackOverflow();
}

static inline Super *codeOf(Cell fun) { return wrCodeOf(fun); }

static inline int arityOf(Cell fun) {
  int kind = WR_KIND(fun);
  if (kind < WR_KIND_BIG) return kind;
  return kind >= WR_KIND_OP ? 2 : wrFuns[WR_FUNINDEX(fun)].arity;
}

/* The strict primitives on two Ints or two Chars, done in the evaluator
 * without a frame. Division by zero fails. */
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
    case WR_OP_DIV:
    case WR_OP_QUOT:
    case WR_OP_MOD:
    case WR_OP_REM:
      return division(op, a, b);
    default:
      __builtin_unreachable();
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
  if (WR_ISVALUE(c)) return c;
  if (c >= 0 || WR_F(c) != WR_IND) return 0;
  c = WR_S(c);
  return WR_ISVALUE(c) ? c : 0;
}

/* The value of a cell that is a value already, or an inline primitive
 * applied to two such values (then computed and its root updated); 0 if the
 * cell needs the evaluator. */
static inline Cell quickValue(Cell c) {
  if (WR_ISVALUE(c)) return c;
  if (c >= 0) return 0;
  Cell f = WR_F(c);
  if (f == WR_IND) {
    Cell v = WR_S(c);
    return WR_ISVALUE(v) ? v : 0;
  }
  if (f >= 0) return 0;
  Cell g = WR_F(f);
  if (!WR_ISFUN(g) || WR_KIND(g) < WR_KIND_OP) return 0;
  Cell x = valueOf(WR_S(f));
  if (!x) return 0;
  Cell y = valueOf(WR_S(c));
  if (!y) return 0;
  wrReductions++;
  Cell v = binaryResult(WR_KIND(g) - WR_KIND_OP, x, y);
  WR_F(c) = WR_IND;
  WR_S(c) = v;
  return v;
}

/* An inline primitive whose redex root and inner spine node are s[-1] and
 * s[0] (on the stack, where a collection keeps them up to date). Its
 * arguments are evaluated, the first first, each above three entries that
 * record the wait (the first argument's value once known, which argument is
 * awaited), and the root becomes the result. */
__attribute__((noinline)) static Cell operate(Cell *s, int op) {
  Cell x = quickValue(WR_S(s[0]));
  Cell y = x ? quickValue(WR_S(s[-1])) : 0;
  if (!y) {
    if (s + 3 > WR_STACK_LIMIT) wrStackOverflow();
    s[1] = WR_UNIT;
    if (!x) {
      s[2] = WR_UNIT;
      s[3] = WR_FUNCELL(0, 2 * op);
      wrSp = s + 3;
      x = wrEvalSlow(WR_S(s[0]));
      y = quickValue(WR_S(s[-1]));
    }
    if (!y) {
      s[2] = x;
      s[3] = WR_FUNCELL(0, 2 * op + 1);
      wrSp = s + 3;
      y = wrEvalSlow(WR_S(s[-1]));
    }
  }
  Cell v = binaryResult(op, x, y);
  Cell root = s[-1];
  WR_F(root) = WR_IND;
  WR_S(root) = v;
  return v;
}

/* The general evaluation of n at the stack top e: the spine goes onto the
 * stack, innermost node on top, and a function applied to enough arguments
 * is called on a frame made of its innermost spine nodes. Returns the head
 * of the weak head normal form, or 0 when a call left its root, e[1], with
 * nothing under it: the root is then evaluated afresh. */
__attribute__((noinline)) static Cell unwind(Cell n, Cell *const e) {
  for (Cell *sp = e;;) {
    if (n < 0) {
      Cell f = WR_F(n);
      if ((uint32_t)f >= WR_TAGS) {
        if (sp >= WR_STACK_LIMIT) wrStackOverflow();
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
          if (sp >= WR_STACK_LIMIT) wrStackOverflow();
          Cell *b = ++sp;
          *b = n;
          wrSp = sp;
          wrReductions++;
          wrFuns[WR_FUN_SC + WR_S(n)].code(b);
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
    if (WR_ISVALUE(n)) goto stop;
    {
      int kind = WR_KIND(n);
      int a = arityOf(n);
      if (sp - e < a) goto stop;
      wrReductions++;
      if (kind >= WR_KIND_OP) {
        n = operate(sp, kind - WR_KIND_OP);
        sp -= 2;
        continue;
      }
      if (sp >= WR_STACK_LIMIT) wrStackOverflow();
      /* The a innermost spine nodes become the arguments, the last one at the
       * bottom; the node below them is the redex root. */
      Cell *s = sp + 1;
      switch (a) {
        case 0:
          *s = n;
          wrSp = s;
          codeOf(n)(s);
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
      codeOf(n)(b);
      n = *b;
      sp = b - 1;
      if (sp == e) return 0;
    }
    continue;
  stop : {
    /* Every spine node is pointed straight at the node inside it, which drops
     * the indirections of the spine, and gives its place to its argument. */
    Cell head = n;
    for (Cell *t = sp; t > e; t--) {
      WR_F(*t) = n;
      n = *t;
      *t = WR_S(n);
    }
    wrSp = sp;
    return head;
  }
  }
}

/* Evaluation near the stack's limit, where every push is checked. */
__attribute__((noinline)) static Cell evalNearLimit(Cell n, Cell *const e) {
  for (;;) {
    Cell head = unwind(n, e);
    if (head) return head;
    n = e[1];
    wrSp = e;
  }
}

/* An inline primitive evaluated at the stack top e, n = ap(f, y) and
 * f = ap(op, x), whose arguments are not both values; x is the first
 * argument's value when it is known, else 0. Each argument that needs it is
 * evaluated, the first first, above the two spine entries and the three
 * entries of the wait, where operate() puts them. */
static inline __attribute__((always_inline)) Cell primitiveWait(Cell *const e, Cell n, Cell f, int op, Cell x) {
  e[1] = n;
  e[2] = f;
  e[3] = WR_UNIT;
  Cell y = 0;
  if (!x) {
    e[4] = WR_UNIT;
    e[5] = WR_FUNCELL(0, 2 * op);
    wrSp = e + 5;
    x = wrEvalSlow(WR_S(f));
    y = quickValue(WR_S(e[1]));
  }
  if (!y) {
    e[4] = x;
    e[5] = WR_FUNCELL(0, 2 * op + 1);
    wrSp = e + 5;
    y = wrEvalSlow(WR_S(e[1]));
  }
  wrSp = e;
  n = e[1];
  Cell v = binaryResult(op, x, y);
  WR_F(n) = WR_IND;
  WR_S(n) = v;
  return v;
}

/* An inline primitive evaluated by the evaluator at the stack top e:
 * n = ap(f, y) and f = ap(op, x). Arguments that are values, or inline
 * primitives on values, need no evaluation; the others are evaluated in the
 * same frame, so that a nested argument costs one frame of the C stack. */
__attribute__((noinline)) static Cell primitiveAt(Cell *const e, Cell n, Cell f, int op) {
  wrReductions++;
  Cell x = quickValue(WR_S(f));
  if (x) {
    Cell y = quickValue(WR_S(n));
    if (y) {
      Cell v = binaryResult(op, x, y);
      WR_F(n) = WR_IND;
      WR_S(n) = v;
      return v;
    }
  }
  return primitiveWait(e, n, f, op, x);
}

/* The rest of an inline primitive's evaluation at the stack top, n = ap(f, y)
 * and f = ap(op, x), when x's value is known (else 0) and an argument needs
 * evaluating. f and op are found again from n, so that the inline entry
 * below keeps few values live and saves few registers. The stacks are
 * checked only here: the quick cases push nothing and call nothing. */
__attribute__((noinline)) static Cell primitiveRest(Cell n, Cell x) {
  if (wrSp + 5 > WR_STACK_LIMIT || wrCStackLow()) {
    wrReductions--; /* the evaluator counts it again */
    return wrEvalSlow(n);
  }
  Cell f = WR_F(n);
  return primitiveWait(wrSp, n, f, WR_KIND(WR_F(f)) - WR_KIND_OP, x);
}

/* The inline evaluation's entry for an inline primitive: n = ap(f, y),
 * f = ap(op, x). */
Cell wrEvalPrimitive(Cell n, Cell f, Cell op) {
  wrReductions++;
  Cell x = quickValue(WR_S(f));
  if (!x) return primitiveRest(n, 0);
  Cell y = quickValue(WR_S(n));
  if (!y) return primitiveRest(n, x);
  Cell v = binaryResult(WR_KIND(op) - WR_KIND_OP, x, y);
  WR_F(n) = WR_IND;
  WR_S(n) = v;
  return v;
}

/* Evaluation to weak head normal form, the value's fields left on the stack
 * (the first on top). The usual shapes are taken here at once: a function
 * applied to exactly its one, two or three arguments, or to one more than
 * its one or two, is called on a frame built where unwinding would build it,
 * and its root is then evaluated in the same way; an inline primitive
 * evaluates its arguments by recursion on the stack entries unwinding would
 * use; the fields of a constructor with up to three are pushed; a string
 * literal gives its next character. Every other shape is unwound. The stack
 * is checked wherever unwinding would check it. Only the entry e lives across
 * the calls, so that the entry costs little. */
Cell wrEvalSlow(Cell n) {
  Cell *const e = wrSp;
  probeCStack();
  if (e + 5 > WR_STACK_LIMIT) return evalNearLimit(n, e);
  for (;;) {
    for (;;) {
      Cell fun;
      if (n >= 0) {
        if (WR_ISVALUE(n) || WR_KIND(n) != 0) return n;
        break; /* a function of no arguments */
      }
      Cell f = WR_F(n);
      if (f < 0) {
        Cell g = WR_F(f);
        if (WR_ISFUN(g)) {
          int kind = WR_KIND(g);
          if (kind == 2) {
            e[2] = WR_S(n);
            e[3] = WR_S(f);
            wrSp = e + 3;
            fun = g;
          } else if (kind >= WR_KIND_OP) {
            return primitiveAt(e, n, f, kind - WR_KIND_OP);
          } else if (kind == 1) {
            e[3] = WR_S(f);
            wrSp = e + 3;
            fun = g;
            goto overApplied;
          } else {
            break;
          }
        } else if (g >= WR_TAGS) {
          /* A constructor with two fields. */
          e[1] = WR_S(n);
          e[2] = WR_S(f);
          wrSp = e + 2;
          return g;
        } else if (g < 0) {
          Cell h = WR_F(g);
          if (!WR_ISFUN(h) || WR_KIND(h) != 3) {
            if (WR_ISFUN(h) && WR_KIND(h) == 2) {
              e[3] = WR_S(f);
              e[4] = WR_S(g);
              wrSp = e + 4;
              fun = h;
              goto overApplied;
            }
            if (!WR_ISHEAD(h)) break;
            /* A constructor with three fields. */
            e[1] = WR_S(n);
            e[2] = WR_S(f);
            e[3] = WR_S(g);
            wrSp = e + 3;
            return h;
          }
          e[2] = WR_S(n);
          e[3] = WR_S(f);
          e[4] = WR_S(g);
          wrSp = e + 4;
          fun = h;
        } else {
          break;
        }
      } else if (WR_ISFUN(f)) {
        int kind = WR_KIND(f);
        if (kind == 1) {
          e[2] = WR_S(n);
          wrSp = e + 2;
          fun = f;
        } else if (kind != 0) {
          /* A function applied to fewer arguments than it needs. */
          e[1] = WR_S(n);
          wrSp = e + 1;
          return f;
        } else {
          break;
        }
      } else if (f == WR_IND) {
        n = WR_S(n);
        continue;
      } else if (f >= WR_TAGS) {
        /* A constructor with one field. */
        e[1] = WR_S(n);
        wrSp = e + 1;
        return f;
      } else if (f == WR_STR) {
        n = expandString(n);
        continue;
      } else {
        break;
      }
      e[1] = n;
      wrReductions++;
      codeOf(fun)(e + 1);
      n = e[1];
      wrSp = e;
      continue;
    overApplied:
      /* A function applied to one argument more than it takes: it is called
       * on the inner application, where unwinding would call it, and the
       * root then points at the inner application's value. */
      e[1] = n;
      e[2] = WR_F(n);
      wrReductions++;
      codeOf(fun)(e + 2);
      n = e[1];
      wrSp = e;
      if (WR_F(e[2]) == WR_IND) WR_F(n) = wrFollow(e[2]);
    }
    Cell head = unwind(n, e);
    if (head) return head;
    n = e[1];
    wrSp = e;
  }
}
