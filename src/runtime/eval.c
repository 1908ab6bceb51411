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
int wrNumFuns;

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

Cell wrEvalSlow(Cell n) {
  Cell *const base = wrSp;
  probeCStack();
  for (;;) {
    if (n < 0) {
      Cell f = WR_F(n);
      if ((uint32_t)f >= WR_TAGS) {
        if (wrSp >= wrStackLimit) wrStackOverflow();
        *++wrSp = n;
        n = f;
        continue;
      }
      switch (f) {
        case WR_IND:
          n = WR_S(n);
          continue;
        case WR_STR:
          n = expandString(n);
          continue;
        case WR_FILE:
          n = wrReadFileStep(n);
          continue;
        case WR_CAF: {
          if (wrSp >= wrStackLimit) wrStackOverflow();
          Cell *b = ++wrSp;
          *b = n;
          wrStats.reductions++;
          wrFuns[WR_FUN_SC + WR_S(n)].code(0);
          n = *b;
          wrSp = b - 1;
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
      if (wrSp - base < a) goto stop;
      if (wrSp >= wrStackLimit) wrStackOverflow();
      wrStats.reductions++;
      Cell *s = ++wrSp;
      if (a == 0) {
        *s = n;
        fn->code(0);
        n = *s;
        wrSp = s - 1;
        continue;
      }
      /* The a innermost spine nodes become the arguments, the last one at
       * the bottom; the node below them is the redex root. */
      for (Cell *t = s; t > s - a; t--) *t = WR_S(t[-1]);
      Cell *b = s - a;
      fn->code(0);
      n = *b;
      wrSp = b - 1;
    }
  }
stop : {
  /* Every spine node is pointed straight at the node inside it, which drops
   * the indirections of the spine, and gives its place to its argument. */
  Cell head = n;
  for (Cell *t = wrSp; t > base; t--) {
    WR_F(*t) = n;
    n = *t;
    *t = WR_S(n);
  }
  return head;
}
}
