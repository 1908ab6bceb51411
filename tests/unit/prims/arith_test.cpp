// Arithmetic, conversions, control primitives and the generic comparison,
// evaluated through the evaluator as a script would call them.
#include <cmath>

#include "prims_fixture.h"
#include "support/names.h"

namespace {

// Lies outside the 16-bit range, so no real result can equal it.
constexpr int FAILS = 99999;

// For a primitive of one argument y is a filler that is never passed on.
struct IntCase {
  const char* prim;
  int x, y;
  int expected;  // FAILS: the primitive fails
};
// GoogleTest finds this overload through the argument's type and uses it to show the parameter of
// a failing case.
void PrintTo(const IntCase& c, std::ostream* os) { *os << c.prim << ' ' << c.x << ' ' << c.y; }

// PrimsTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class IntArithmetic : public PrimsTest, public testing::WithParamInterface<IntCase> {};

TEST_P(IntArithmetic, ComputesIn16BitsOrFails) {
  const IntCase& c = GetParam();
  Cell p = prim(c.prim);
  // The primitive's own arity decides the shape, so that a one-argument primitive is not applied
  // to the filler y.
  Cell e = primitiveTable[name(p).number].arity == 1 ? ap(p, mkInt(c.x)) : ap2(p, mkInt(c.x), mkInt(c.y));
  // evalCatching gives NIL on success and otherwise the cell that failed, which here must be the
  // whole application.
  Cell failed = evalCatching(e);
  if (c.expected == FAILS) {
    EXPECT_EQ(failed, e);
  } else {
    ASSERT_EQ(failed, NIL);
    EXPECT_EQ(machine.whnfInt, c.expected);
    // The application is overwritten with an indirection to its value, so other references to the
    // same cell share the result.
    EXPECT_EQ(fst(e), INDIRECTION);
  }
}

// Div rounds down and quot towards zero, and the remainders match: -7 by 2 gives -4 with mod 1, or
// -3 with rem -1. Overflow wraps instead of failing: 300 * 300 is 90000, less 65536 is 24464, and
// -32768 divided by -1 comes back to -32768. A zero divisor fails, as do character codes outside 0
// to 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntArithmetic,
    testing::Values(IntCase{"primDivInt", -7, 2, -4}, IntCase{"primQuotInt", -7, 2, -3},
                    IntCase{"primModInt", -7, 2, 1}, IntCase{"primRemInt", -7, 2, -1},
                    IntCase{"primModInt", 7, -2, -1}, IntCase{"primDivInt", 7, -2, -4},
                    IntCase{"primDivInt", 6, -2, -3}, IntCase{"primModInt", 6, -2, 0},
                    IntCase{"primDivInt", -32768, -1, -32768}, IntCase{"primRemInt", -32768, -1, 0},
                    IntCase{"primPlusInt", 32767, 1, -32768}, IntCase{"primMinusInt", -32768, 1, 32767},
                    IntCase{"primMulInt", 300, 300, 24464}, IntCase{"primNegInt", -32768, 0, -32768},
                    IntCase{"primDivInt", 1, 0, FAILS}, IntCase{"primQuotInt", 1, 0, FAILS},
                    IntCase{"primModInt", 1, 0, FAILS}, IntCase{"primRemInt", 1, 0, FAILS},
                    IntCase{"primIntToChar", 256, 0, FAILS}, IntCase{"primIntToChar", -1, 0, FAILS}), RowName());

TEST_F(PrimsTest, APlusThatLeavesTheSmallRangeGivesABoxedInt) {
  Cell e = ap2(prim("primPlusInt"), mkInt(32767), mkInt(1));
  eval(e);
  // The second field of the indirection is the value itself. The sum wraps from 32767 to -32768
  // and is held in a cell tagged INTEGER, which intOf reads back.
  EXPECT_TRUE(isTagged(snd(e), INTEGER));
  EXPECT_EQ(intOf(snd(e)), -32768);
}

TEST_F(PrimsTest, CharactersConvertAndCompareByCode) {
  eval(ap(prim("primIntToChar"), mkInt(65)));
  EXPECT_EQ(machine.whnfHead, mkChar('A'));
  // Code 200 is above 127, so a conversion through a signed 8-bit char would give -56 instead.
  eval(ap(prim("primCharToInt"), mkChar(200)));
  EXPECT_EQ(machine.whnfInt, 200);
  eval(ap2(prim("primLeChar"), mkChar('a'), mkChar('b')));
  EXPECT_EQ(machine.whnfHead, constructors.nameTrue);
  eval(ap2(prim("primEqChar"), mkChar('a'), mkChar('b')));
  EXPECT_EQ(machine.whnfHead, constructors.nameFalse);
}

// As with the integer rows, y is a filler when the primitive takes one argument.
struct FloatCase {
  const char* prim;
  double x, y;
  double expected;  // NAN: the primitive fails
};
void PrintTo(const FloatCase& c, std::ostream* os) { *os << c.prim << ' ' << c.x << ' ' << c.y; }

class FloatArithmetic : public PrimsTest, public testing::WithParamInterface<FloatCase> {};

TEST_P(FloatArithmetic, ComputesInSinglePrecisionOrFails) {
  const FloatCase& c = GetParam();
  Cell p = prim(c.prim);
  Cell e = primitiveTable[name(p).number].arity == 1 ? ap(p, mkFloat(c.x)) : ap2(p, mkFloat(c.x), mkFloat(c.y));
  Cell failed = evalCatching(e);
  // NaN is unequal to itself, so the failure marker has to be tested with isnan.
  if (std::isnan(c.expected)) {
    EXPECT_EQ(failed, e);
  } else {
    ASSERT_EQ(failed, NIL);
    // The comparison is exact, so the expected double is first narrowed to float: 1.0 / 3 in
    // double precision is not the float nearest to a third.
    EXPECT_EQ(machine.whnfFloat, static_cast<float>(c.expected));
  }
}

// The sum row adds float literals because the operands are rounded to single precision before the
// addition; adding doubles and rounding once could differ. Division by zero, the root or logarithm
// of a negative number and the logarithm of zero fail rather than yield an infinity or NaN.
INSTANTIATE_TEST_SUITE_P(Cases, FloatArithmetic,
                         testing::Values(FloatCase{"primDivFloat", 1, 0, NAN}, FloatCase{"primDivFloat", 1, 3, 1.0 / 3},
                                         FloatCase{"primSqrtFloat", -1, 0, NAN}, FloatCase{"primSqrtFloat", 2, 0, std::sqrt(2.0)},
                                         FloatCase{"primLogFloat", 0, 0, NAN}, FloatCase{"primLog10Float", -1, 0, NAN},
                                         FloatCase{"primLog10Float", 1000, 0, 3}, FloatCase{"primAtan2Float", 1, 0, M_PI / 2},
                                         FloatCase{"primPlusFloat", 0.1, 0.2, 0.1f + 0.2f}), RowName());

// The fraction is dropped towards zero first and the whole number then wraps: 70000 - 65536 is
// 4464, -70000 + 65536 is -4464, and 32768 becomes -32768.
TEST_F(PrimsTest, FloatToIntTruncatesAndKeepsTheLow16Bits) {
  const std::pair<double, int> cases[] = {{70000.0, 4464}, {-2.7, -2}, {2.7, 2}, {-70000.0, -4464}, {32768.0, -32768}};
  for (auto [x, expected] : cases) {
    eval(ap(prim("primFloatToInt"), mkFloat(x)));
    EXPECT_EQ(machine.whnfInt, expected) << x;
  }
  eval(ap(prim("primIntToFloat"), mkInt(-3)));
  EXPECT_EQ(machine.whnfFloat, -3.0f);
}

// NaN is unordered against 1, and the equality primitive answers True for it; 2 and 1 are ordered,
// so the plain comparison decides and gives False.
TEST_F(PrimsTest, FloatComparisonsAreFalseOnlyWhenOrdered) {
  Cell eq = prim("primEqFloat"), le = prim("primLeFloat");
  eval(ap2(eq, mkFloat(NAN), mkFloat(1)));
  EXPECT_EQ(machine.whnfHead, constructors.nameTrue);
  eval(ap2(le, mkFloat(2), mkFloat(1)));
  EXPECT_EQ(machine.whnfHead, constructors.nameFalse);
}

// --- Control primitives --------------------------------------------------------------

TEST_F(PrimsTest, SelectionTakesAFieldOfTheNamedConstructorOnly) {
  Cell sel = prim("primSel");
  Cell just = con("Just", 1, 1), nothing = con("Nothing", 0, 0);
  // The arguments are the constructor, the value and the field number, counted from 1, so field 2
  // of (1, 2) is 2.
  eval(ap3(sel, mkTuple(2), tuple({mkInt(1), mkInt(2)}), mkInt(2)));
  EXPECT_EQ(machine.whnfInt, 2);
  eval(ap3(sel, just, ap(just, mkInt(5)), mkInt(1)));
  EXPECT_EQ(machine.whnfInt, 5);
  // The value is built with another constructor than the one named, so the selection itself is the
  // cell that fails.
  Cell wrong = ap3(sel, just, nothing, mkInt(1));
  EXPECT_EQ(evalCatching(wrong), wrong);
}

TEST_F(PrimsTest, FatbarTakesTheRightOnlyWhenTheLeftIsFail) {
  Cell fatbar = internals.fatbar;
  // Failing with the internal fail value is the one outcome that moves on to the right operand; an
  // ordinary value on the left is the result.
  eval(ap2(fatbar, internals.fail, mkInt(2)));
  EXPECT_EQ(machine.whnfInt, 2);
  eval(ap2(fatbar, mkInt(1), mkInt(2)));
  EXPECT_EQ(machine.whnfInt, 1);
  // Another failure is reported as the Cell that failed first.
  Cell inner = ap(internals.error, str("boom"));
  Cell e = ap2(fatbar, inner, mkInt(2));
  EXPECT_EQ(evalCatching(e), inner);
}

TEST_F(PrimsTest, IfAndStrict) {
  // The condition is passed unevaluated; 1 <= 2 reduces to True and selects 10.
  Cell cond = ap3(internals.ifName, ap2(prim("primLeInt"), mkInt(1), mkInt(2)), mkInt(10), mkInt(20));
  eval(cond);
  EXPECT_EQ(machine.whnfInt, 10);
  // strict f v evaluates v before applying f to it.
  Cell v = ap2(prim("primPlusInt"), mkInt(1), mkInt(2));
  Cell e = ap2(prim("primStrict"), prim("primNegInt"), v);
  eval(e);
  EXPECT_EQ(machine.whnfInt, -3);
  // The indirection shows that the shared cell v was itself reduced to 3, which primNegInt then
  // turned into -3.
  EXPECT_EQ(fst(v), INDIRECTION);
}

// --- Generic comparison --------------------------------------------------------------

int compareCalls = 0;
// Counts a call and passes it on with the same base. The real routine is looked up by primitive
// name, because the compare name's own field holds this function during the test and calling
// through it would never end.
void countingCompare(int base) {
  compareCalls++;
  primitiveRoutine(findPrimitive("primCompare"))(base);
}

TEST_F(PrimsTest, EqualListsOfTuplesCompareOnePairPerCall) {
  // Comparisons of components go through this name as well, so replacing its routine counts the
  // nested calls and not just the first.
  name(internals.compare).primitive = countingCompare;
  // Called once per operand, so that the two lists are equal but separate structures.
  auto value = [&] { return list({tuple({mkInt(1), mkChar('a')}), tuple({mkInt(2), mkFloat(1.5)})}); };
  Cell e = ap2(prim("primGenericEq"), value(), value());
  // The counter is a global and would carry over when the test is repeated in one process.
  compareCalls = 0;
  eval(e);
  EXPECT_EQ(machine.whnfHead, constructors.nameTrue);
  // The lists, two cons pairs, four tuple components, the two [] pairs and the
  // final empty list of pairs.
  EXPECT_EQ(compareCalls, 1 + 2 + 4 + 2 + 1);
}

// The three flags are the primitive's expected answers when the left operand is less than, equal
// to or greater than the right.
struct OrderCase {
  const char* prim;
  bool whenLess, whenEqual, whenGreater;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.prim; }

class GenericOrder : public PrimsTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(GenericOrder, ReadsTheComparisonCode) {
  const OrderCase& c = GetParam();
  Cell p = prim(c.prim);
  // The last argument numbers the constructors within their type, and this order makes Red less
  // than Green whatever Green's field holds.
  Cell red = con("Red", 0, 0), green = con("Green", 1, 1);
  // The first constructor of a type is less than the second; fields decide next.
  Cell lt = ap2(p, red, ap(green, mkInt(1)));
  Cell eq = ap2(p, ap(green, list({mkInt(3)})), ap(green, list({mkInt(3)})));
  // The heads are both 3, so the tails decide: [1] against the empty list makes the longer list
  // the greater.
  Cell gt = ap2(p, ap(green, list({mkInt(3), mkInt(1)})), ap(green, list({mkInt(3)})));
  for (auto [e, expected] : {std::pair{lt, c.whenLess}, {eq, c.whenEqual}, {gt, c.whenGreater}}) {
    eval(e);
    EXPECT_EQ(machine.whnfHead, expected ? constructors.nameTrue : constructors.nameFalse);
  }
}

// Opposite primitives have opposite rows: Eq and Ne, Lt and Ge, Le and Gt.
INSTANTIATE_TEST_SUITE_P(Cases, GenericOrder,
                         testing::Values(OrderCase{"primGenericEq", false, true, false},
                                         OrderCase{"primGenericNe", true, false, true},
                                         OrderCase{"primGenericLt", true, false, false},
                                         OrderCase{"primGenericLe", true, true, false},
                                         OrderCase{"primGenericGe", false, true, true},
                                         OrderCase{"primGenericGt", false, false, true}), RowName());

TEST_F(PrimsTest, ComparingFunctionsFailsShowingCompareOfBoth) {
  Cell f = prim("primNegInt"), g = prim("primPlusInt");
  Cell failed = evalCatching(ap2(prim("primGenericEq"), f, g));
  // The lines below take the failed cell apart, so stop here if the evaluation succeeded and
  // returned NIL.
  ASSERT_NE(failed, NIL);
  // The failing cell is compare applied to f and g, not the primGenericEq application that was
  // evaluated.
  EXPECT_EQ(fst(fst(failed)), internals.compare);
  EXPECT_EQ(snd(fst(failed)), f);
  EXPECT_EQ(snd(failed), g);
}

}  // namespace
