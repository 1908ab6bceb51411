/* prims.c: the primitive table of the library and the control, Int, Char and
 * Float primitives. A primitive finds its frame below the top of the stack
 * (the root at b[0], the last argument at b[1]), evaluates what it needs, and
 * overwrites the root with its result or fails. Int arithmetic wraps in 16
 * bits and Float arithmetic is single precision, every result rounded. */
#include <math.h>

#include "internal.h"

static Cell truth(int t) { return t ? WR_TRUE : WR_FALSE; }

static int intArg(Cell *b, int i) { return WR_INTOF(wrEval(b[i])); }
static float floatArg(Cell *b, int i) { return wrFloatOf(wrEval(b[i])); }
static Cell charArg(Cell *b, int i) { return wrEval(b[i]); }

static void floatResult(Cell *b, double v) {
  heap(1);
  wrSetRoot(b, wrMakeFloat((float)v));
}

/* --- Control ------------------------------------------------------------- */

/* A failure of x ends the program, so x is the only outcome. */
static void pFatbar(int mode) {
  (void)mode;
  Cell *b = wrSp - 2;
  wrEval(b[2]);
  wrSetRoot(b, b[2]);
}

static void pFail(int mode) {
  (void)mode;
  wrFail("primFail");
}

static void pUndefMem(int mode) {
  (void)mode;
  wrFail("primUndefMem");
}

static void pError(int mode) {
  (void)mode;
  wrErrorMessage(wrSp[0]);
}

/* _SEL c e n: field n (1 the first) of e, which must be built with c. */
static void pSel(int mode) {
  (void)mode;
  Cell *b = wrSp - 3;
  Cell c = wrFollow(b[3]);
  int n = intArg(b, 1);
  Cell *mark = wrSp;
  Cell h = wrEval(b[2]);
  long fields = wrSp - mark;
  if (h != c || n < 1 || n > fields) wrFail("primSel");
  wrSetRoot(b, wrSp[1 - n]);
}

static void pIf(int mode) {
  (void)mode;
  Cell *b = wrSp - 3;
  Cell h = wrEval(b[3]);
  wrSetRoot(b, h == WR_TRUE ? b[2] : b[1]);
}

static void pStrict(int mode) {
  (void)mode;
  Cell *b = wrSp - 2;
  wrEval(b[1]);
  wrSetRootAp(b, b[2], b[1]);
}

/* --- Int ----------------------------------------------------------------- */

/* The entries marked with an operation in the table are done by the
 * evaluator itself (eval.c), which never calls these routines; they state the
 * same operations, so that every entry has its routine. */

#define INT_BINARY(fn, expr)      \
  static void fn(int mode) {      \
    (void)mode;                   \
    Cell *b = wrSp - 2;           \
    int x = intArg(b, 2);         \
    int y = intArg(b, 1);         \
    wrSetRoot(b, (expr));         \
  }

INT_BINARY(pPlusInt, WR_MKINT(x + y))
INT_BINARY(pMinusInt, WR_MKINT(x - y))
INT_BINARY(pMulInt, WR_MKINT(x * y))
INT_BINARY(pEqInt, truth(x == y))
INT_BINARY(pLeInt, truth(x <= y))

static void pNegInt(int mode) {
  (void)mode;
  Cell *b = wrSp - 1;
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

static void pDivInt(int mode) {
  (void)mode;
  Cell *b = wrSp - 2;
  Division d = divide(b, "primDivInt");
  wrSetRoot(b, WR_MKINT(signsDiffer(d) ? d.quot - 1 : d.quot));
}

static void pQuotInt(int mode) {
  (void)mode;
  Cell *b = wrSp - 2;
  wrSetRoot(b, WR_MKINT(divide(b, "primQuotInt").quot));
}

static void pModInt(int mode) {
  (void)mode;
  Cell *b = wrSp - 2;
  Division d = divide(b, "primModInt");
  wrSetRoot(b, WR_MKINT(signsDiffer(d) ? d.rem + d.y : d.rem));
}

static void pRemInt(int mode) {
  (void)mode;
  Cell *b = wrSp - 2;
  wrSetRoot(b, WR_MKINT(divide(b, "primRemInt").rem));
}

/* --- Char ---------------------------------------------------------------- */

static void pCharToInt(int mode) {
  (void)mode;
  Cell *b = wrSp - 1;
  wrSetRoot(b, WR_MKINT(charArg(b, 1) - WR_CHAR));
}

static void pIntToChar(int mode) {
  (void)mode;
  Cell *b = wrSp - 1;
  int n = intArg(b, 1);
  if (n < 0 || n > 255) wrFail("primIntToChar");
  wrSetRoot(b, mkChar(n));
}

static void pEqChar(int mode) {
  (void)mode;
  Cell *b = wrSp - 2;
  Cell x = charArg(b, 2);
  wrSetRoot(b, truth(x == charArg(b, 1)));
}

static void pLeChar(int mode) {
  (void)mode;
  Cell *b = wrSp - 2;
  Cell x = charArg(b, 2);
  wrSetRoot(b, truth(x <= charArg(b, 1)));
}

/* --- Float --------------------------------------------------------------- */

#define FLOAT_BINARY(fn, expr)    \
  static void fn(int mode) {      \
    (void)mode;                   \
    Cell *b = wrSp - 2;           \
    float x = floatArg(b, 2);     \
    float y = floatArg(b, 1);     \
    floatResult(b, (expr));       \
  }

FLOAT_BINARY(pPlusFloat, x + y)
FLOAT_BINARY(pMinusFloat, x - y)
FLOAT_BINARY(pMulFloat, x * y)
FLOAT_BINARY(pAtan2Float, atan2f(x, y))

static void pDivFloat(int mode) {
  (void)mode;
  Cell *b = wrSp - 2;
  float x = floatArg(b, 2);
  float y = floatArg(b, 1);
  if (y == 0) wrFail("primDivFloat");
  floatResult(b, x / y);
}

#define FLOAT_UNARY(fn, expr)     \
  static void fn(int mode) {      \
    (void)mode;                   \
    Cell *b = wrSp - 1;           \
    float x = floatArg(b, 1);     \
    floatResult(b, (expr));       \
  }

FLOAT_UNARY(pNegFloat, -x)
FLOAT_UNARY(pSinFloat, sin(x))
FLOAT_UNARY(pCosFloat, cos(x))
FLOAT_UNARY(pTanFloat, tan(x))
FLOAT_UNARY(pAsinFloat, asin(x))
FLOAT_UNARY(pAcosFloat, acos(x))
FLOAT_UNARY(pAtanFloat, atan(x))
FLOAT_UNARY(pExpFloat, exp(x))

static void pLogFloat(int mode) {
  (void)mode;
  Cell *b = wrSp - 1;
  float x = floatArg(b, 1);
  if (!(x > 0)) wrFail("primLogFloat");
  floatResult(b, logf(x));
}

static void pLog10Float(int mode) {
  (void)mode;
  Cell *b = wrSp - 1;
  float x = floatArg(b, 1);
  if (!(x > 0)) wrFail("primLog10Float");
  floatResult(b, log10f(x));
}

static void pSqrtFloat(int mode) {
  (void)mode;
  Cell *b = wrSp - 1;
  float x = floatArg(b, 1);
  if (x < 0) wrFail("primSqrtFloat");
  floatResult(b, sqrtf(x));
}

static void pIntToFloat(int mode) {
  (void)mode;
  Cell *b = wrSp - 1;
  floatResult(b, intArg(b, 1));
}

/* Truncation toward zero keeping the low 16 bits. The remainder modulo 2^16
 * is taken on the float itself, which stays defined for every finite value;
 * infinities and NaN give 0. */
static void pFloatToInt(int mode) {
  (void)mode;
  Cell *b = wrSp - 1;
  double t = truncf(floatArg(b, 1));
  double low = isfinite(t) ? fmod(t, 65536.0) : 0.0;
  wrSetRoot(b, WR_MKINT((int)low));
}

static void pEqFloat(int mode) {
  (void)mode;
  Cell *b = wrSp - 2;
  float x = floatArg(b, 2);
  float y = floatArg(b, 1);
  wrSetRoot(b, truth(!(x < y || x > y)));
}

static void pLeFloat(int mode) {
  (void)mode;
  Cell *b = wrSp - 2;
  float x = floatArg(b, 2);
  float y = floatArg(b, 1);
  wrSetRoot(b, truth(!(x > y)));
}

/* --- The table ----------------------------------------------------------- */

/* The primitives a program cannot name (the compiler refuses them). */
static void pUnsupported(int mode) {
  (void)mode;
  wrInternal("primitive not supported by the run-time library");
}

static const WrFunction primitives[WR_NPRIMS] = {
    {pFatbar, 2, 0, "primFatbar"},         {pFail, 0, 0, "primFail"},
    {pUndefMem, 1, 0, "primUndefMem"},     {pUnsupported, 0, 0, "primGCBhole"},
    {pError, 1, 0, "primError"},           {pSel, 3, 0, "primSel"},
    {pIf, 3, 0, "primIf"},                 {pUnsupported, 1, 0, "primCompare"},
    {pUnsupported, 1, 0, "primInput"},     {pUnsupported, 3, 0, "primPrint"},
    {pUnsupported, 3, 0, "primNprint"},    {pUnsupported, 2, 0, "primLprint"},
    {pUnsupported, 2, 0, "primNlprint"},   {pUnsupported, 2, 0, "primSprint"},
    {pUnsupported, 2, 0, "primNsprint"},   {pPlusInt, 2, WR_OP_PLUS, "primPlusInt"},
    {pMinusInt, 2, WR_OP_MINUS, "primMinusInt"},     {pMulInt, 2, WR_OP_MUL, "primMulInt"},
    {pDivInt, 2, WR_OP_DIV, "primDivInt"},         {pQuotInt, 2, WR_OP_QUOT, "primQuotInt"},
    {pModInt, 2, WR_OP_MOD, "primModInt"},         {pRemInt, 2, WR_OP_REM, "primRemInt"},
    {pNegInt, 1, 0, "primNegInt"},         {pPlusFloat, 2, 0, "primPlusFloat"},
    {pMinusFloat, 2, 0, "primMinusFloat"}, {pMulFloat, 2, 0, "primMulFloat"},
    {pDivFloat, 2, 0, "primDivFloat"},     {pNegFloat, 1, 0, "primNegFloat"},
    {pSinFloat, 1, 0, "primSinFloat"},     {pCosFloat, 1, 0, "primCosFloat"},
    {pTanFloat, 1, 0, "primTanFloat"},     {pAsinFloat, 1, 0, "primAsinFloat"},
    {pAcosFloat, 1, 0, "primAcosFloat"},   {pAtanFloat, 1, 0, "primAtanFloat"},
    {pAtan2Float, 2, 0, "primAtan2Float"}, {pExpFloat, 1, 0, "primExpFloat"},
    {pLogFloat, 1, 0, "primLogFloat"},     {pLog10Float, 1, 0, "primLog10Float"},
    {pSqrtFloat, 1, 0, "primSqrtFloat"},   {pFloatToInt, 1, 0, "primFloatToInt"},
    {pIntToChar, 1, 0, "primIntToChar"},   {pCharToInt, 1, 0, "primCharToInt"},
    {pIntToFloat, 1, 0, "primIntToFloat"}, {pEqInt, 2, WR_OP_EQ, "primEqInt"},
    {pLeInt, 2, WR_OP_LE, "primLeInt"},           {pEqChar, 2, WR_OP_EQ, "primEqChar"},
    {pLeChar, 2, WR_OP_LE, "primLeChar"},         {pEqFloat, 2, 0, "primEqFloat"},
    {pLeFloat, 2, 0, "primLeFloat"},       {pUnsupported, 2, 0, "primGenericEq"},
    {pUnsupported, 2, 0, "primGenericNe"}, {pUnsupported, 2, 0, "primGenericGt"},
    {pUnsupported, 2, 0, "primGenericLe"}, {pUnsupported, 2, 0, "primGenericGe"},
    {pUnsupported, 2, 0, "primGenericLt"}, {pUnsupported, 3, 0, "primPrint"},
    {pUnsupported, 3, 0, "primShowsInt"},  {pUnsupported, 3, 0, "primShowsFloat"},
    {pStrict, 2, 0, "primStrict"},         {pUnsupported, 3, 0, "primFopen"},
};

/* The comparisons, the printers and the file primitive fill their own entries
 * afterwards. */
void wrInstallPrimitives(void) {
  for (int k = 0; k < WR_NPRIMS; k++) wrFuns[k] = primitives[k];
}
