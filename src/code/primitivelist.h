// The one list of primitives, expanded by the primitive table and by the
// interpreter's routines.
#pragma once

// The primitives, one a line in their fixed order (a name bound to one keeps
// its index): the name that primitive declarations and the internal names use,
// its arity, and the routine the interpreter runs for it (entries that share a
// routine repeat it). The table below and the interpreter's routines are both
// expanded from this one list.
#define PRIMITIVE_LIST(P) \
  P("primFatbar",     2, primFatbar) \
  P("primFail",       0, primFail) \
  P("primUndefMem",   1, primFail) \
  P("primGCBhole",    0, primFail) \
  P("primError",      1, primFail) \
  P("primSel",        3, primSel) \
  P("primIf",         3, primIf) \
  P("primCompare",    1, primCompare) \
  P("primInput",      1, primInput) \
  P("primPrint",      3, primPrint) \
  P("primNprint",     3, primNprint) \
  P("primLprint",     2, primLprint) \
  P("primNlprint",    2, primNlprint) \
  P("primSprint",     2, primSprint) \
  P("primNsprint",    2, primNsprint) \
  P("primPlusInt",    2, primPlusInt) \
  P("primMinusInt",   2, primMinusInt) \
  P("primMulInt",     2, primMulInt) \
  P("primDivInt",     2, primDivInt) \
  P("primQuotInt",    2, primQuotInt) \
  P("primModInt",     2, primModInt) \
  P("primRemInt",     2, primRemInt) \
  P("primNegInt",     1, primNegInt) \
  P("primPlusFloat",  2, primPlusFloat) \
  P("primMinusFloat", 2, primMinusFloat) \
  P("primMulFloat",   2, primMulFloat) \
  P("primDivFloat",   2, primDivFloat) \
  P("primNegFloat",   1, primNegFloat) \
  P("primSinFloat",   1, primSinFloat) \
  P("primCosFloat",   1, primCosFloat) \
  P("primTanFloat",   1, primTanFloat) \
  P("primAsinFloat",  1, primAsinFloat) \
  P("primAcosFloat",  1, primAcosFloat) \
  P("primAtanFloat",  1, primAtanFloat) \
  P("primAtan2Float", 2, primAtan2Float) \
  P("primExpFloat",   1, primExpFloat) \
  P("primLogFloat",   1, primLogFloat) \
  P("primLog10Float", 1, primLog10Float) \
  P("primSqrtFloat",  1, primSqrtFloat) \
  P("primFloatToInt", 1, primFloatToInt) \
  P("primIntToChar",  1, primIntToChar) \
  P("primCharToInt",  1, primCharToInt) \
  P("primIntToFloat", 1, primIntToFloat) \
  P("primEqInt",      2, primEqInt) \
  P("primLeInt",      2, primLeInt) \
  P("primEqChar",     2, primEqChar) \
  P("primLeChar",     2, primLeChar) \
  P("primEqFloat",    2, primEqFloat) \
  P("primLeFloat",    2, primLeFloat) \
  P("primGenericEq",  2, primGenericEq) \
  P("primGenericNe",  2, primGenericNe) \
  P("primGenericGt",  2, primGenericGt) \
  P("primGenericLe",  2, primGenericLe) \
  P("primGenericGe",  2, primGenericGe) \
  P("primGenericLt",  2, primGenericLt) \
  P("primPrint",      3, primPrint) \
  P("primShowsInt",   3, primPrint) \
  P("primShowsFloat", 3, primPrint) \
  P("primStrict",     2, primStrict) \
  P("primFopen",      3, primFopen)

#define PRIMITIVE_COUNTED(name, arity, routine) +1
inline constexpr int NUM_PRIMITIVES = 0 PRIMITIVE_LIST(PRIMITIVE_COUNTED);
#undef PRIMITIVE_COUNTED
