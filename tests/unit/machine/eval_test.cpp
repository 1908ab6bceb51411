// The evaluator running compiled bodies and small test primitives: results,
// reduction and cell counts, sharing, strings, failures and stack limits.
#include <sys/time.h>

#include <csignal>
#include <string>

#include "machine_fixture.h"

namespace {

// Integer addition by the primitive calling convention: the first argument is
// deepest in the frame, the root is overwritten with an indirection.
void primPlus(int base) {
  eval(stackAt(base + 2));
  int x = machine.whnfInt;
  eval(stackAt(base + 1));
  int y = machine.whnfInt;
  Cell root = stackAt(base);
  Cell sum = mkInt(x + y);
  setFst(root, INDIRECTION);
  setSnd(root, sum);
}

// True when the argument is the integer 0.
void primIsZero(int base) {
  eval(stackAt(base + 1));
  Cell root = stackAt(base);
  setFst(root, INDIRECTION);
  setSnd(root, machine.whnfInt == 0 ? constructors.nameTrue : constructors.nameFalse);
}

class EvalTest : public MachineTest {
 protected:
  Cell plus;
  std::uint32_t cellsBefore = 0;

  void SetUp() override {
    MachineTest::SetUp();
    plus = fn("plus", 2);
    name(plus).primitive = primPlus;
  }
  void startCounting() {
    machine.numReductions = 0;
    cellsBefore = heap.cellsAllocated;
  }
  std::uint32_t cellsUsed() const { return heap.cellsAllocated - cellsBefore; }
  int evalInt(Cell e) {
    eval(e);
    return machine.whnfInt;
  }
};

TEST_F(EvalTest, ASupercombinatorCallsAPrimitiveAndTheRootTakesTheResult) {
  Cell inc = fn("inc");
  compile(inc, 1, ap2(plus, o(1), mkInt(1)));
  Cell root = ap(inc, mkInt(41));
  startCounting();
  EXPECT_EQ(evalInt(root), 42);
  EXPECT_EQ(machine.numReductions, 2u);
  EXPECT_EQ(cellsUsed(), 1u);  // plus x, the one application inc builds
  EXPECT_EQ(fst(root), INDIRECTION);
  EXPECT_EQ(intOf(snd(root)), 42);
  EXPECT_EQ(stack.sp, -1);
}

TEST_F(EvalTest, APartialApplicationIsInWeakHeadNormalForm) {
  Cell partial = ap(plus, mkInt(1));
  startCounting();
  eval(partial);
  EXPECT_EQ(machine.whnfHead, plus);
  EXPECT_EQ(machine.whnfArgs, 1);
  EXPECT_EQ(intOf(top()), 1);
  EXPECT_EQ(machine.numReductions, 0u);
  EXPECT_EQ(cellsUsed(), 0u);
}

TEST_F(EvalTest, ExtraArgumentsApplyTheResultOfTheInnerRedex) {
  Cell pick = fn("pick");
  compile(pick, 1, ap(plus, o(1)));
  startCounting();
  EXPECT_EQ(evalInt(ap2(pick, mkInt(1), mkInt(2))), 3);
  EXPECT_EQ(machine.numReductions, 2u);
  EXPECT_EQ(stack.sp, -1);
}

TEST_F(EvalTest, AConstantIsEvaluatedOnceAndKeptInItsName) {
  Cell c = fn("c");
  compile(c, 0, ap2(plus, mkInt(1), mkInt(2)));
  startCounting();
  EXPECT_EQ(evalInt(c), 3);
  EXPECT_EQ(machine.numReductions, 2u);
  EXPECT_EQ(cellsUsed(), 2u);
  ASSERT_TRUE(isPair(name(c).defn));
  EXPECT_EQ(evalInt(c), 3);
  EXPECT_EQ(machine.numReductions, 2u);
  EXPECT_EQ(cellsUsed(), 2u);

  // A constant at the head of an application: its value is applied.
  Cell k = fn("k");
  compile(k, 0, ap(plus, mkInt(10)));
  startCounting();
  EXPECT_EQ(evalInt(ap(k, mkInt(5))), 15);
  EXPECT_EQ(evalInt(ap(k, mkInt(6))), 16);
  EXPECT_EQ(machine.numReductions, 3u);  // k once, plus twice
  EXPECT_EQ(stack.sp, -1);

  // New code for the name forgets the cached value.
  compile(c, 0, mkInt(4));
  EXPECT_EQ(evalInt(c), 4);
}

TEST_F(EvalTest, ALocalValueIsSharedByItsUses) {
  // f x = let y = plus x 1 in plus y y
  Cell f = fn("f");
  compile(f, 1, letIn({ap2(plus, o(1), mkInt(1))}, ap2(plus, o(2), o(2))));
  Cell root = ap(f, mkInt(3));
  startCounting();
  EXPECT_EQ(evalInt(root), 8);
  EXPECT_EQ(machine.numReductions, 3u);
  EXPECT_EQ(cellsUsed(), 4u);  // the placeholder, plus x, and plus y y
}

TEST_F(EvalTest, LocalValuesCanReferToThemselves) {
  // let xs = 1 : xs in xs, at the prompt
  machine.expressionCode = generateCode(NIL, 0, letIn({ap2(constructors.nameCons, mkInt(1), o(1))}, o(1)));
  startCounting();
  Cell xs = runExpression();
  EXPECT_EQ(stack.sp, -1);
  EXPECT_EQ(cellsUsed(), 2u);
  eval(xs);
  EXPECT_EQ(machine.whnfHead, constructors.nameCons);
  ASSERT_EQ(machine.whnfArgs, 2);
  EXPECT_EQ(intOf(pop()), 1);
  EXPECT_EQ(pop(), xs);
}

TEST_F(EvalTest, ThePromptExpressionIsBuiltNotEvaluated) {
  machine.expressionCode = generateCode(NIL, 0, ap2(plus, mkInt(1), mkInt(2)));
  startCounting();
  Cell e = runExpression();
  EXPECT_EQ(machine.numReductions, 0u);
  EXPECT_EQ(cellsUsed(), 2u);
  EXPECT_EQ(evalInt(e), 3);

  Cell fl = mkFloat(2.5);
  machine.expressionCode = generateCode(NIL, 0, fl);
  Cell built = runExpression();
  EXPECT_NE(built, fl);
  eval(built);
  EXPECT_EQ(machine.whnfFloat, 2.5f);
}

TEST_F(EvalTest, ASelfCallSharingItsParametersRunsInConstantSpace) {
  // loop x n = case n of 0 -> x; (m+1) -> loop x m
  Cell loop = fn("loop");
  compile(loop, 2, caseOf(1, {pair(mkInt(0), o(2)), pair(pair(ADDPAT, Cell(1)), ap2(loop, o(2), o(3)))}));
  Cell root = ap2(loop, mkInt(7), mkInt(5000));
  startCounting();
  EXPECT_EQ(evalInt(root), 7);
  EXPECT_EQ(machine.numReductions, 5001u);
  EXPECT_EQ(cellsUsed(), 0u);
  EXPECT_EQ(stack.sp, -1);
}

TEST_F(EvalTest, TheSpineIsRewrittenPastIndirections) {
  Cell pairCon = con("Pair", 2, 0);
  Cell inner = ap(pairCon, mkInt(1));
  Cell root = ap(ap(INDIRECTION, inner), mkInt(2));
  eval(root);
  EXPECT_EQ(machine.whnfHead, pairCon);
  ASSERT_EQ(machine.whnfArgs, 2);
  EXPECT_EQ(fst(root), inner);
  EXPECT_EQ(intOf(pop()), 1);
  EXPECT_EQ(intOf(pop()), 2);
}

TEST_F(EvalTest, AMemberIsTakenFromTheDictionary) {
  int d = allocDicts(2);
  dict(d) = pair(DICT_REF, Cell(d));
  dict(d + 1) = plus;
  Cell eq = fn("twice");
  name(eq).defn = MEMBER_DEFN;
  name(eq).number = 1;
  Cell f = fn("f");
  compile(f, 2, ap2(ap(eq, o(2)), o(1), o(1)));
  EXPECT_EQ(evalInt(ap2(f, dict(d), mkInt(4))), 8);
}

std::vector<int> charsOf(Cell s) {
  std::vector<int> codes;
  for (;;) {
    eval(s);
    if (machine.whnfHead == constructors.nameNil) return codes;
    EXPECT_EQ(machine.whnfHead, constructors.nameCons);
    Cell c = pop();
    s = pop();
    codes.push_back(charOf(c));
  }
}

TEST_F(EvalTest, StringLiteralsExpandOneCharacterAtATime) {
  struct Case {
    const char* stored;
    std::vector<int> codes;
  } cases[] = {
      {"", {}},
      {"ab", {'a', 'b'}},
      {"a\\\\b", {'a', '\\', 'b'}},  // an escaped backslash
      {"\\@z", {0, 'z'}},            // a backslash before another character: code 0
      {"\xe9", {0xe9}},
  };
  for (const Case& c : cases) {
    Cell s = ap(STRING_LIT, textCell(findText(c.stored)));
    startCounting();
    EXPECT_EQ(charsOf(s), c.codes) << c.stored;
    EXPECT_EQ(cellsUsed(), c.codes.size()) << c.stored;
  }
  Cell empty = ap(STRING_LIT, textCell(findText("")));
  eval(empty);
  EXPECT_EQ(fst(empty), INDIRECTION);
  EXPECT_EQ(snd(empty), constructors.nameNil);
}

TEST_F(EvalTest, NumericPatternsMatchOrFail) {
  toggles.failOnError = 0;
  // f 0 = 1; f (n+2) = n; g (3*n) = n
  Cell f = fn("f"), g = fn("g");
  compile(f, 1, caseOf(1, {pair(mkInt(0), mkInt(1)), pair(pair(ADDPAT, Cell(2)), o(2))}));
  compile(g, 1, caseOf(1, {pair(pair(MULPAT, Cell(3)), o(2))}));
  struct Case {
    Cell fun;
    int arg;
    bool matches;
    int result;
  } cases[] = {
      {f, 0, true, 1}, {f, 5, true, 3},  {f, 2, true, 0},   {f, 1, false, 0},
      {f, -4, false, 0}, {g, 12, true, 4}, {g, 0, true, 0}, {g, 13, false, 0}, {g, -3, false, 0},
  };
  for (const Case& c : cases) {
    Cell root = ap(c.fun, mkInt(c.arg));
    Cell failed = evalCatching(root);
    if (c.matches) {
      EXPECT_EQ(failed, NIL) << c.arg;
      EXPECT_EQ(machine.whnfInt, c.result) << c.arg;
    } else {
      EXPECT_EQ(failed, root) << c.arg;
      EXPECT_EQ(machine.failedRedex, root);
    }
    EXPECT_EQ(machine.failCatcher, 0);
    clearStack();
  }
}

TEST_F(EvalTest, GuardsTakeTheFirstTrueOneAndAFatbarCatchesTheirFailure) {
  toggles.failOnError = 0;
  Cell isZero = fn("isZero", 1);
  name(isZero).primitive = primIsZero;
  // f x | isZero x = 1 | isZero (plus x 1) = 2;  g x = (| isZero x = 1) [] 3
  Cell f = fn("f"), g = fn("g");
  compile(f, 1, guards({pair(ap(isZero, o(1)), mkInt(1)), pair(ap(isZero, ap2(plus, o(1), mkInt(1))), mkInt(2))}));
  compile(g, 1, fatbar(guards({pair(ap(isZero, o(1)), mkInt(1))}), mkInt(3)));
  struct Case {
    Cell fun;
    int arg;
    bool matches;
    int result;
  } cases[] = {{f, 0, true, 1}, {f, -1, true, 2}, {f, 5, false, 0}, {g, 0, true, 1}, {g, 4, true, 3}};
  for (const Case& c : cases) {
    Cell root = ap(c.fun, mkInt(c.arg));
    Cell failed = evalCatching(root);
    EXPECT_EQ(failed, c.matches ? Cell() : root) << c.arg;
    if (c.matches) {
      EXPECT_EQ(machine.whnfInt, c.result) << c.arg;
    }
    clearStack();
  }
}

TEST_F(EvalTest, AFailureIsReportedCaughtOrAnInternalError) {
  Cell f = fn("f"), pairCon = con("Pair", 2, 0);
  compile(f, 1, caseOf(1, {pair(pairCon, o(2))}));

  toggles.failOnError = 0;
  Cell root = ap(f, UNIT);
  // Inside an outer catch point the inner one catches, and the outer is restored.
  machine.failCatcher = 1;
  EXPECT_EQ(evalCatching(root), root);
  EXPECT_EQ(machine.failCatcher, 1);
  machine.failCatcher = 0;

  struct Case {
    bool failOnError;
    const char* output;
  } cases[] = {{true, "\nProgram error: {"}, {false, "INTERNAL ERROR: uncaught eval error"}};
  for (const Case& c : cases) {
    toggles.failOnError = c.failOnError;
    clearStack();
    testing::internal::CaptureStdout();
    EXPECT_THROW(eval(ap(f, UNIT)), CommandAbort);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.output), std::string::npos) << out;
  }
  // With the toggle on, even a catch point does not see the failure.
  toggles.failOnError = 1;
  testing::internal::CaptureStdout();
  EXPECT_THROW(evalCatching(ap(f, UNIT)), CommandAbort);
  testing::internal::GetCapturedStdout();
  controlBroadcast(Control::RESET);
  EXPECT_EQ(machine.failCatcher, 0);
}

void requestInterrupt(int) { interruptRequested = 1; }

TEST_F(EvalTest, ValuesDefinedAsThemselvesFailWithTheBlackHole) {
  // c = c leads back to the constant; loop x = loop x updates its root with
  // itself; d = e, e = d and twice x = let y = x in y go round longer cycles.
  Cell c = fn("c"), loop = fn("loop"), d = fn("d"), e = fn("e"), twice = fn("twice");
  compile(c, 0, c);
  compile(loop, 1, ap(loop, o(1)));
  compile(d, 0, e);
  compile(e, 0, d);
  compile(twice, 0, letIn({twice}, o(1)));
  for (Cell x : {c, ap(loop, UNIT), d, twice}) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(eval(x), CommandAbort);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("{Gc Black Hole}"), std::string::npos);
    clearStack();
  }
}

TEST_F(EvalTest, LoopsThatNeverAllocateStillSeeTheInterrupt) {
  // A cycle of indirections made by hand, as no update makes one: eval goes
  // round it without allocating.
  Cell cycle = ap(UNIT, UNIT);
  setFst(cycle, INDIRECTION);
  setSnd(cycle, cycle);
  std::signal(SIGALRM, requestInterrupt);
  interruptRequested = 0;
  itimerval soon{};
  soon.it_value.tv_usec = 20000;
  setitimer(ITIMER_REAL, &soon, nullptr);
  testing::internal::CaptureStdout();
  EXPECT_THROW(eval(cycle), CommandAbort);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("{Interrupted!}"), std::string::npos);
  clearStack();
  std::signal(SIGALRM, SIG_DFL);
}

TEST_F(EvalTest, AllocOverflowsExactlyPastTheLastStackEntry) {
  for (int n : {1, 7}) {
    int at = allocCode(3);
    codeStore[at] = iALLOC;
    codeStore[at + 1] = static_cast<std::int16_t>(n);
    codeStore[at + 2] = iRETURN;

    stack.sp = STACK_SIZE - 1 - n;
    run(at, 0);
    EXPECT_EQ(stack.sp, STACK_SIZE - 1);
    EXPECT_EQ(fst(top()), NIL);
    EXPECT_EQ(snd(top()), NIL);

    stack.sp = STACK_SIZE - n;
    testing::internal::CaptureStdout();
    EXPECT_THROW(run(at, 0), CommandAbort);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Control stack overflow"), std::string::npos);
    clearStack();
  }
}

TEST_F(EvalTest, AnUnknownOpcodeIsAnIllegalInstruction) {
  int at = allocCode(1);
  codeStore[at] = iLABEL;
  testing::internal::CaptureStdout();
  EXPECT_THROW(run(at, 0), CommandAbort);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("illegal instruction"), std::string::npos);
}

}  // namespace
