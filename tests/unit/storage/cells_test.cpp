/*
 * Checks how values are encoded in cells and how the basic list, application and stack operations
 * behave at their limits. Small integers and the other atoms are told apart by the range their raw
 * number falls in, while larger integers need a pair. The list tests build on the same cells, and
 * the last two tests expect misuse to end in a CommandAbort.
 */
#include <cstring>

#include "support/fixture.h"

using CellsTest = Installed;

TEST_F(CellsTest, IntegersAreSmallWithinTheRangeAndBoxedOutside) {
  struct Case {
    int n;
    bool small;
  } cases[] = {{0, true}, {15161, true}, {-15160, true}, {15162, false}, {-15161, false}, {32767, false}, {-32768, false}};
  for (auto c : cases) {
    Cell v = mkInt(c.n);
    EXPECT_EQ(isSmallInt(v), c.small) << c.n;
    EXPECT_EQ(isPair(v), !c.small) << c.n;
    EXPECT_EQ(intOf(v), c.n) << c.n;
    EXPECT_EQ(cellKind(v), INTEGER) << c.n;
    EXPECT_TRUE(isInt(v));
  }
  // A small integer n has the raw value n + 17606, so 15161 gives 32767 and -15160 gives 2446, the
  // first raw value of the integer range.
  EXPECT_EQ(mkInt(15161).raw, 32767);
  EXPECT_EQ(mkInt(-15160).raw, 2446);
}

TEST_F(CellsTest, KindOfEveryRange) {
  // The rows sit mostly on the edges of the ranges, where a wrong bound would show.
  struct Case {
    int cell;
    Kind kind;
  } cases[] = {{0, NIL},          {200, Kind(200)}, {201, TUPLE},    {300, TUPLE},     {301, OFFSET},   {1324, OFFSET},
               {1325, TYCON},     {1385, NAME},     {2009, NAME},    {2010, SELECTOR}, {2110, INSTANCE}, {2170, CLASS},
               {2190, CHAR_VALUE}, {2445, CHAR_VALUE}, {2446, INTEGER}};
  for (auto c : cases) EXPECT_EQ(cellKind(Cell(c.cell)), c.kind) << c.cell;
  EXPECT_EQ(cellKind(ap(UNIT, NIL)), APPLICATION);
  // A pair takes the kind of its head only if the head is a tag such as LAMBDA; UNIT and 200 are
  // not.
  EXPECT_EQ(cellKind(ap(Cell(200), NIL)), APPLICATION);
  EXPECT_EQ(cellKind(ap(LAMBDA, NIL)), LAMBDA);
}

TEST_F(CellsTest, FloatsRoundTripAndPrint) {
  EXPECT_EQ(floatOf(mkFloat(2.5)), 2.5f);
  EXPECT_EQ(floatOf(mkFloat(-1e10)), -1e10f);
  struct Case {
    float x;
    const char* text;
  } cases[] = {{3, "3.0"}, {0.5f, "0.5"}, {1e10f, "1.0e+10"}, {-2, "-2.0"}, {2.5f, "2.5"}};
  for (auto c : cases) EXPECT_STREQ(floatToText(c.x), c.text);
}

TEST_F(CellsTest, ListOperations) {
  Cell a = mkInt(1), b = mkInt(2), c = mkInt(3);
  Cell xs = cons(a, cons(b, cons(c, NIL)));
  EXPECT_EQ(length(xs), 3);
  EXPECT_EQ(appendOnto(NIL, xs), xs);
  EXPECT_EQ(takeFirst(0, xs), Cell(NIL));
  EXPECT_EQ(removeFirst(a, NIL), Cell(NIL));
  Cell ys = removeAll(cons(a, cons(b, cons(c, NIL))), cons(b, NIL));
  ASSERT_EQ(length(ys), 2);
  EXPECT_EQ(fst(ys), a);
  EXPECT_EQ(fst(snd(ys)), c);
  Cell r = rev(cons(a, cons(b, NIL)));
  EXPECT_EQ(fst(r), b);
  Cell f = Cell(NAME_BASE);
  Cell app = applyToList(f, cons(a, cons(b, NIL)));
  EXPECT_EQ(headOf(app), f);
  // As a side effect headOf leaves the number of arguments in argCount.
  EXPECT_EQ(argCount, 2);
  EXPECT_EQ(nthArg(0, app), a);
  EXPECT_EQ(nthArg(1, app), b);
  Cell args = argsOf(app);
  EXPECT_EQ(fst(args), a);
  EXPECT_EQ(repeatCell(0, a), Cell(NIL));
  EXPECT_EQ(length(repeatCell(3, a)), 3);
}

TEST_F(CellsTest, ControlStackOverflowsAtItsSize) {
  // The stack must take exactly STACK_SIZE entries; only the push after that may throw.
  for (int i = 0; i < STACK_SIZE; i++) push(NIL);
  EXPECT_THROW(push(NIL), CommandAbort);
}

TEST_F(CellsTest, OverwriteOfANonPairIsAnInternalError) {
  EXPECT_THROW(overwrite(NIL, ap(NIL, NIL)), CommandAbort);
}
