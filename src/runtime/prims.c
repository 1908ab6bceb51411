/* prims.c: the primitive table of the library and the control, Int, Char and
 * Float primitives. A primitive finds its frame below the top of the stack
 * (the root at b[0], the last argument at b[1]), evaluates what it needs, and
 * overwrites the root with its result or fails. Int arithmetic wraps in 16
 * bits and Float arithmetic is single precision, every result rounded. */
#include <math.h>

#include "internal.h"

static Cell truth(int t) { return t ? WR_TRUE : WR_FALSE; }

static int intArg(Cell *b, int i) { return WR_INTOF(wrValue(b[i])); }
static float floatArg(Cell *b, int i) { return wrFloatOf(wrValue(b[i])); }
static Cell charArg(Cell *b, int i) { return wrValue(b[i]); }

static void floatResult(Cell *b, double v) {
  heap(1);
  wrSetRoot(b, wrMakeFloat((float)v));
}

/* --- Control ------------------------------------------------------------- */

/* A failure of x ends the program, so x is the only outcome. */
static void pFatbar(Cell *b) {
  wrValue(b[2]);
  wrSetRoot(b, b[2]);
}

static void pFail(Cell *b) {
  (void)b;
  wrFail("primFail");
}

static void pUndefMem(Cell *b) {
  (void)b;
  wrFail("primUndefMem");
}

static void pError(Cell *b) { wrErrorMessage(b[1]); }

/* _SEL c e n: field n (1 the first) of e, which must be built with c. */
static void pSel(Cell *b) {
  Cell c = wrFollow(b[3]);
  int n = intArg(b, 1);
  Cell *mark = wrSp;
  Cell h = wrValue(b[2]);
  long fields = wrSp - mark;
  if (h != c || n < 1 || n > fields) wrFail("primSel");
  wrSetRoot(b, wrSp[1 - n]);
}

static void pIf(Cell *b) {
  Cell h = wrValue(b[3]);
  wrSetRoot(b, h == WR_TRUE ? b[2] : b[1]);
}

static void pStrict(Cell *b) {
  wrValue(b[1]);
  wrSetRootAp(b, b[2], b[1]);
}

/* --- Int ----------------------------------------------------------------- */

/* The primitives whose Cells carry an operation (wendc.h) are done by the
 * evaluator itself (eval.c), which never calls these routines; they state the
 * same operations, so that every entry has its routine. */

#define INT_BINARY(fn, expr) \
  static void fn(Cell *b) {  \
    int x = intArg(b, 2);    \
    int y = intArg(b, 1);    \
    wrSetRoot(b, (expr));    \
  }

INT_BINARY(pPlusInt, WR_MKINT(x + y))
INT_BINARY(pMinusInt, WR_MKINT(x - y))
INT_BINARY(pMulInt, WR_MKINT(x * y))
INT_BINARY(pEqInt, truth(x == y))
INT_BINARY(pLeInt, truth(x <= y))

static void pNegInt(Cell *b) {
  wrSetRoot(b, WR_MKINT(-intArg(b, 1)));
}

/* The quotient and remainder truncate toward zero; division by zero fails. */
typedef struct {
  int y, quot, rem;
} Division;

static Division divide(Cell *b, const char *who) {
  int x = intArg(b, 2);
  int y = intArg(b, 1);
  if (y == 0) wrFail(who);
  Division d = {y, (int16_t)(x / y), (int16_t)(x % y)};
  return d;
}

static int signsDiffer(Division d) { return d.rem != 0 && (d.rem < 0) != (d.y < 0); }

static void pDivInt(Cell *b) {
  Division d = divide(b, "primDivInt");
  wrSetRoot(b, WR_MKINT(signsDiffer(d) ? d.quot - 1 : d.quot));
}

static void pQuotInt(Cell *b) {
  wrSetRoot(b, WR_MKINT(divide(b, "primQuotInt").quot));
}

static void pModInt(Cell *b) {
  Division d = divide(b, "primModInt");
  wrSetRoot(b, WR_MKINT(signsDiffer(d) ? d.rem + d.y : d.rem));
}

static void pRemInt(Cell *b) {
  wrSetRoot(b, WR_MKINT(divide(b, "primRemInt").rem));
}

/* --- Char ---------------------------------------------------------------- */

static void pCharToInt(Cell *b) {
  wrSetRoot(b, WR_MKINT(charArg(b, 1) - WR_CHAR));
}

static void pIntToChar(Cell *b) {
  int n = intArg(b, 1);
  if (n < 0 || n > 255) wrFail("primIntToChar");
  wrSetRoot(b, mkChar(n));
}

static void pEqChar(Cell *b) {
  Cell x = charArg(b, 2);
  wrSetRoot(b, truth(x == charArg(b, 1)));
}

static void pLeChar(Cell *b) {
  Cell x = charArg(b, 2);
  wrSetRoot(b, truth(x <= charArg(b, 1)));
}

/* --- Float --------------------------------------------------------------- */

#define FLOAT_BINARY(fn, expr) \
  static void fn(Cell *b) {    \
    float x = floatArg(b, 2);  \
    float y = floatArg(b, 1);  \
    floatResult(b, (expr));    \
  }

FLOAT_BINARY(pPlusFloat, x + y)
FLOAT_BINARY(pMinusFloat, x - y)
FLOAT_BINARY(pMulFloat, x * y)
FLOAT_BINARY(pAtan2Float, atan2f(x, y))

static void pDivFloat(Cell *b) {
  float x = floatArg(b, 2);
  float y = floatArg(b, 1);
  if (y == 0) wrFail("primDivFloat");
  floatResult(b, x / y);
}

#define FLOAT_UNARY(fn, expr) \
  static void fn(Cell *b) {   \
    float x = floatArg(b, 1); \
    floatResult(b, (expr));   \
  }

FLOAT_UNARY(pNegFloat, -x)
FLOAT_UNARY(pSinFloat, sin(x))
FLOAT_UNARY(pCosFloat, cos(x))
FLOAT_UNARY(pTanFloat, tan(x))
FLOAT_UNARY(pAsinFloat, asin(x))
FLOAT_UNARY(pAcosFloat, acos(x))
FLOAT_UNARY(pAtanFloat, atan(x))
FLOAT_UNARY(pExpFloat, exp(x))

static void pLogFloat(Cell *b) {
  float x = floatArg(b, 1);
  if (!(x > 0)) wrFail("primLogFloat");
  floatResult(b, logf(x));
}

static void pLog10Float(Cell *b) {
  float x = floatArg(b, 1);
  if (!(x > 0)) wrFail("primLog10Float");
  floatResult(b, log10f(x));
}

static void pSqrtFloat(Cell *b) {
  float x = floatArg(b, 1);
  if (x < 0) wrFail("primSqrtFloat");
  floatResult(b, sqrtf(x));
}

static void pIntToFloat(Cell *b) {
  floatResult(b, intArg(b, 1));
}

/* Truncation toward zero keeping the low 16 bits. The remainder modulo 2^16
 * is taken on the float itself, which stays defined for every finite value;
 * infinities and NaN give 0. */
static void pFloatToInt(Cell *b) {
  double t = truncf(floatArg(b, 1));
  double low = isfinite(t) ? fmod(t, 65536.0) : 0.0;
  wrSetRoot(b, WR_MKINT((int)low));
}

static void pEqFloat(Cell *b) {
  float x = floatArg(b, 2);
  float y = floatArg(b, 1);
  wrSetRoot(b, truth(!(x < y || x > y)));
}

static void pLeFloat(Cell *b) {
  float x = floatArg(b, 2);
  float y = floatArg(b, 1);
  wrSetRoot(b, truth(!(x > y)));
}

/* --- The table ----------------------------------------------------------- */

/* The primitives a program cannot name (the compiler refuses them). */
static void pUnsupported(Cell *b) {
  (void)b;
  wrInternal("primitive not supported by the run-time library");
}

static const WrFunction primitives[WR_NPRIMS] = {
    {pFatbar, 2}, /* 0 primFatbar */
    {pFail, 0}, /* 1 primFail */
    {pUndefMem, 1}, /* 2 primUndefMem */
    {pUnsupported, 0}, /* 3 primGCBhole */
    {pError, 1}, /* 4 primError */
    {pSel, 3}, /* 5 primSel */
    {pIf, 3}, /* 6 primIf */
    {pUnsupported, 1}, /* 7 primCompare */
    {pUnsupported, 1}, /* 8 primInput */
    {pUnsupported, 3}, /* 9 primPrint */
    {pUnsupported, 3}, /* 10 primNprint */
    {pUnsupported, 2}, /* 11 primLprint */
    {pUnsupported, 2}, /* 12 primNlprint */
    {pUnsupported, 2}, /* 13 primSprint */
    {pUnsupported, 2}, /* 14 primNsprint */
    {pPlusInt, 2}, /* 15 primPlusInt */
    {pMinusInt, 2}, /* 16 primMinusInt */
    {pMulInt, 2}, /* 17 primMulInt */
    {pDivInt, 2}, /* 18 primDivInt */
    {pQuotInt, 2}, /* 19 primQuotInt */
    {pModInt, 2}, /* 20 primModInt */
    {pRemInt, 2}, /* 21 primRemInt */
    {pNegInt, 1}, /* 22 primNegInt */
    {pPlusFloat, 2}, /* 23 primPlusFloat */
    {pMinusFloat, 2}, /* 24 primMinusFloat */
    {pMulFloat, 2}, /* 25 primMulFloat */
    {pDivFloat, 2}, /* 26 primDivFloat */
    {pNegFloat, 1}, /* 27 primNegFloat */
    {pSinFloat, 1}, /* 28 primSinFloat */
    {pCosFloat, 1}, /* 29 primCosFloat */
    {pTanFloat, 1}, /* 30 primTanFloat */
    {pAsinFloat, 1}, /* 31 primAsinFloat */
    {pAcosFloat, 1}, /* 32 primAcosFloat */
    {pAtanFloat, 1}, /* 33 primAtanFloat */
    {pAtan2Float, 2}, /* 34 primAtan2Float */
    {pExpFloat, 1}, /* 35 primExpFloat */
    {pLogFloat, 1}, /* 36 primLogFloat */
    {pLog10Float, 1}, /* 37 primLog10Float */
    {pSqrtFloat, 1}, /* 38 primSqrtFloat */
    {pFloatToInt, 1}, /* 39 primFloatToInt */
    {pIntToChar, 1}, /* 40 primIntToChar */
    {pCharToInt, 1}, /* 41 primCharToInt */
    {pIntToFloat, 1}, /* 42 primIntToFloat */
    {pEqInt, 2}, /* 43 primEqInt */
    {pLeInt, 2}, /* 44 primLeInt */
    {pEqChar, 2}, /* 45 primEqChar */
    {pLeChar, 2}, /* 46 primLeChar */
    {pEqFloat, 2}, /* 47 primEqFloat */
    {pLeFloat, 2}, /* 48 primLeFloat */
    {pUnsupported, 2}, /* 49 primGenericEq */
    {pUnsupported, 2}, /* 50 primGenericNe */
    {pUnsupported, 2}, /* 51 primGenericGt */
    {pUnsupported, 2}, /* 52 primGenericLe */
    {pUnsupported, 2}, /* 53 primGenericGe */
    {pUnsupported, 2}, /* 54 primGenericLt */
    {pUnsupported, 3}, /* 55 primPrint */
    {pUnsupported, 3}, /* 56 primShowsInt */
    {pUnsupported, 3}, /* 57 primShowsFloat */
    {pStrict, 2}, /* 58 primStrict */
    {pUnsupported, 3}, /* 59 primFopen */
};

/* The comparisons, the printers and the file primitive fill their own entries
 * afterwards. */
void wrInstallPrimitives(void) {
  for (int k = 0; k < WR_NPRIMS; k++) wrFuns[k] = primitives[k];
}
