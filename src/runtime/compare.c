/* compare.c: the generic comparisons, structural over constructed values. The
 * pairs of values still to compare wait on the stack, the next pair on top,
 * so that a comparison of long lists needs no depth. The interpreter makes one
 * reduction of each pair it looks at, and of the end of the comparison when
 * all were equal; the counts here are the same. */
#include "internal.h"

#define LESS 1
#define EQUAL 2
#define GREATER 3

static int isConstructor(Cell h) { return (uint32_t)(h - WR_CFUN) < (uint32_t)(WR_CHAR - WR_CFUN); }
static int isChar(Cell h) { return (uint32_t)(h - WR_CHAR) < 256u; }
static int isFloat(Cell h) { return h < 0 && WR_F(h) == WR_FLOAT; }

/* The order of x and y: the pairs on the stack above mark are taken one by
 * one; the fields of two values built with the same constructor go in front
 * of the rest, first fields first. */
static int order(Cell *b, const char *who) {
  Cell *const mark = wrSp;
  wrEnsureStack(2);
  *++wrSp = b[1];
  *++wrSp = b[2];
  while (wrSp > mark) {
    wrReductions++;
    Cell *const pq = wrSp - 1; /* pq[0] = q, pq[1] = p */
    Cell *const pArgs = wrSp;
    Cell p = wrValue(pq[1]);
    long np = wrSp - pArgs;
    int result = EQUAL;
    if (WR_ISINT(p) || isFloat(p) || isChar(p)) {
      int pFloat = isFloat(p);
      float x = pFloat ? wrFloatOf(p) : 0; /* p may move while q is evaluated */
      Cell q = wrValue(pq[0]);
      if (wrSp != pArgs + np) wrFail(who);
      if (pFloat) {
        if (!isFloat(q)) wrFail(who);
        float y = wrFloatOf(q);
        result = x > y ? GREATER : x >= y ? EQUAL : LESS;
      } else if (WR_ISINT(p)) {
        if (!WR_ISINT(q)) wrFail(who);
        result = p < q ? LESS : p == q ? EQUAL : GREATER;
      } else {
        if (!isChar(q)) wrFail(who);
        result = p < q ? LESS : p == q ? EQUAL : GREATER;
      }
      if (result != EQUAL) {
        wrSp = mark;
        return result;
      }
      wrSp = pq - 1;
      continue;
    }
    Cell *const qArgs = wrSp;
    Cell q = wrValue(pq[0]);
    long nq = wrSp - qArgs;
    if (!isConstructor(p) || !isConstructor(q)) wrFail(who);
    if (p != q) {
      wrSp = mark;
      return p < q ? LESS : GREATER;
    }
    if (np != nq) wrFail(who);
    /* pArgs[1..np] are p's fields, the first on top, and qArgs[1..np] q's;
     * the pairs are laid over the place of p and q, the first pair on top. */
    wrEnsureStack((int)(2 * np));
    Cell *scratch = wrSp + 1;
    for (long i = 1; i <= np; i++) {
      scratch[2 * i - 2] = qArgs[i];
      scratch[2 * i - 1] = pArgs[i];
    }
    Cell *out = pq;
    for (long i = 0; i < 2 * np; i++) *out++ = scratch[i];
    wrSp = out - 1;
  }
  /* All equal: the interpreter's last look finds the list empty. */
  wrReductions++;
  wrSp = mark;
  return EQUAL;
}

#define GENERIC(fn, who, test)                 \
  static void fn(Cell *b) {                    \
    int c = order(b, who);                     \
    wrSetRoot(b, (test) ? WR_TRUE : WR_FALSE); \
  }

GENERIC(pGenericEq, "primGenericEq", c == EQUAL)
GENERIC(pGenericNe, "primGenericNe", c != EQUAL)
GENERIC(pGenericGt, "primGenericGt", c == GREATER)
GENERIC(pGenericLe, "primGenericLe", c != GREATER)
GENERIC(pGenericGe, "primGenericGe", c != LESS)
GENERIC(pGenericLt, "primGenericLt", c == LESS)

void wrInstallComparisons(void) {
  wrFuns[49].code = pGenericEq;
  wrFuns[50].code = pGenericNe;
  wrFuns[51].code = pGenericGt;
  wrFuns[52].code = pGenericLe;
  wrFuns[53].code = pGenericGe;
  wrFuns[54].code = pGenericLt;
}
