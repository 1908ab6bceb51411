// The instruction words the interpreter's code generator emits for matched core.
#include "machine_fixture.h"

namespace {

using CodeGenTest = MachineTest;

// New code starts at address 1, so address 0 is free to be a common jump target: wherever the
// tests below expect a failure label of 0, a failed match ends in this iFAIL.
TEST_F(CodeGenTest, InstallPutsTheSharedFailAtAddressZero) {
  EXPECT_EQ(codeStore[0], iFAIL);
  EXPECT_EQ(codeCounter(), 1);
}

// The argument is pushed before the head, and the final application merges with the update of slot
// 0, the root, into one iUPDAP. Building the application first would cost an extra cell.
TEST_F(CodeGenTest, ASimpleCallUpdatesTheRootInPlace) {
  Cell f = fn("f"), g = fn("g", 1);
  int at = compile(f, 1, ap(g, o(1)));
  EXPECT_EQ(codeFrom(at), (std::vector<int>{iLOAD, 1, iCELL, g.raw, iUPDAP, 0, iRETURN}));
}

TEST_F(CodeGenTest, MoreThanOneApplicationLeavesTheRestAsAnMkap) {
  Cell f = fn("f"), g = fn("g", 2);
  int at = compile(f, 1, ap2(g, o(1), o(1)));
  // Only the outermost application can be written over the root. The inner g x still needs a cell
  // of its own, which iMKAP 1 builds.
  EXPECT_EQ(codeFrom(at), (std::vector<int>{iLOAD, 1, iLOAD, 1, iCELL, g.raw, iMKAP, 1, iUPDAP, 0, iRETURN}));
}

TEST_F(CodeGenTest, ASelfCallSharesItsLeadingParameters) {
  Cell loop = fn("loop"), tail = fn("tail", 1), plus = fn("plus", 2);
  // The first parameter has the highest slot, so loop o(2) is exactly the function part of the
  // root being reduced. iROOT 1 fetches that part instead of rebuilding it, and only the last
  // argument is new.
  int at = compile(loop, 2, ap2(loop, o(2), ap(tail, o(1))));
  EXPECT_EQ(codeFrom(at),
            (std::vector<int>{iLOAD, 1, iCELL, tail.raw, iMKAP, 1, iROOT, 1, iUPDAP, 0, iRETURN}));

  // Sharing stops at the first argument that is not the matching parameter.
  at = compile(loop, 2, ap2(loop, ap2(plus, o(2), mkInt(1)), o(1)));
  // The second argument is the matching parameter, but it follows a changed one, so it is loaded
  // again and the call is rebuilt from its head.
  EXPECT_EQ(codeFrom(at), (std::vector<int>{iLOAD, 1, iINT, 1, iLOAD, 2, iCELL, plus.raw, iMKAP, 2,
                                            iCELL, loop.raw, iMKAP, 1, iUPDAP, 0, iRETURN}));
}

TEST_F(CodeGenTest, AConstantLeavesItsValueOnTopAndForgetsItsCachedValue) {
  Cell c = fn("c"), f = fn("f", 1);
  // This plays the part of a value kept from an earlier evaluation. If compiling left it in place,
  // the name would go on yielding the old result.
  name(c).defn = mkInt(99);
  int at = compile(c, 0, mkInt(5));
  EXPECT_EQ(codeFrom(at), (std::vector<int>{iINT, 5, iRETURN}));
  EXPECT_EQ(name(c).defn, NIL);
  at = compile(c, 0, ap(f, mkInt(3)));
  // A constant has no application to overwrite, so even an outermost call ends in a plain iMKAP
  // and its result stays on the stack.
  EXPECT_EQ(codeFrom(at), (std::vector<int>{iINT, 3, iCELL, f.raw, iMKAP, 1, iRETURN}));
}

TEST_F(CodeGenTest, ACaseWithOneAlternativeFailsToTheSharedFail) {
  Cell f = fn("f"), pairCon = con("Pair", 2, 0);
  // case o1 of Pair -> o2 (the second field: the first field is on top, in o3)
  int at = compile(f, 1, caseOf(1, {pair(pairCon, o(2))}));
  // The last operand of iTEST is its failure label. The result is a loaded slot and not an
  // application, so a separate iUPDATE writes the root.
  EXPECT_EQ(codeFrom(at),
            (std::vector<int>{iLOAD, 1, iEVAL, iTEST, pairCon.raw, 0, iLOAD, 2, iUPDATE, 0, iRETURN}));
}

TEST_F(CodeGenTest, CaseAlternativesTestInTurnAndBindTheirFields) {
  Cell f = fn("f");
  Cell nil = constructors.nameNil, consName = constructors.nameCons;
  int at = compile(f, 1, caseOf(1, {pair(nil, mkInt(0)), pair(consName, o(3))}));
  // The value is evaluated once and both tests inspect it. The code up to the first iRETURN takes
  // 2+1+3+2+2+1 = 11 words, which puts the second test at at + 11.
  std::vector<int> expected{iLOAD, 1, iEVAL, iTEST, nil.raw, at + 11, iINT, 0, iUPDATE, 0, iRETURN,
                            iTEST, consName.raw, 0, iLOAD, 3, iUPDATE, 0, iRETURN};
  EXPECT_EQ(codeFrom(at), expected);
}

TEST_F(CodeGenTest, NumericAlternativesUseTheirOwnTests) {
  Cell f = fn("f");
  int at = compile(f, 1,
                   caseOf(1, {pair(mkInt(0), mkInt(1)), pair(pair(ADDPAT, Cell(1)), o(2)),
                              pair(pair(MULPAT, Cell(3)), o(2))}));
  // A successful iINTGE or iINTDV leaves what the pattern variable stands for in slot 2: an
  // argument of 5 matched against n+1 gives 4, and 12 matched against 3*n gives 4. The middle
  // alternative takes 8 words, hence at + 19.
  std::vector<int> expected{iLOAD, 1, iEVAL,                            //
                            iINTEQ, 0, at + 11, iINT, 1, iUPDATE, 0, iRETURN,   //
                            iINTGE, 1, at + 19, iLOAD, 2, iUPDATE, 0, iRETURN,  //
                            iINTDV, 3, 0, iLOAD, 2, iUPDATE, 0, iRETURN};
  EXPECT_EQ(codeFrom(at), expected);
}

TEST_F(CodeGenTest, GuardsTestInTurnAndTheLastFailsToTheFailLabel) {
  Cell f = fn("f"), p = fn("p", 1), q = fn("q", 1);
  Cell t = constructors.nameTrue;
  int at = compile(f, 1, guards({pair(ap(p, o(1)), mkInt(1)), pair(ap(q, o(1)), mkInt(2))}));
  // Each guard is a new expression, so it is built and evaluated separately, unlike the
  // alternatives of a case. Its application stays an iMKAP because the root must not be
  // overwritten before a guard has succeeded.
  std::vector<int> expected{iLOAD, 1, iCELL, p.raw, iMKAP, 1, iEVAL, iTEST, t.raw, at + 15,
                            iINT, 1, iUPDATE, 0, iRETURN,  //
                            iLOAD, 1, iCELL, q.raw, iMKAP, 1, iEVAL, iTEST, t.raw, 0,
                            iINT, 2, iUPDATE, 0, iRETURN};
  EXPECT_EQ(codeFrom(at), expected);
}

TEST_F(CodeGenTest, AFatbarResetsTheStackBeforeItsRightPart) {
  Cell f = fn("f"), pairCon = con("Pair", 2, 0);
  int at = compile(f, 1, fatbar(caseOf(1, {pair(pairCon, o(3))}), o(1)));
  // The left part fails to at + 11 instead of 0. By then iEVAL may have left fields above the
  // parameter, so iSETSTK 1 cuts the stack back to slot 1, the height for which the slots of the
  // right part were worked out.
  std::vector<int> expected{iLOAD, 1, iEVAL, iTEST, pairCon.raw, at + 11, iLOAD, 3, iUPDATE, 0, iRETURN,
                            iSETSTK, 1, iLOAD, 1, iUPDATE, 0, iRETURN};
  EXPECT_EQ(codeFrom(at), expected);
}

TEST_F(CodeGenTest, LocalValuesGetPlaceholdersThatTheirValuesOverwrite) {
  Cell f = fn("f"), g = fn("g", 1), h = fn("h", 2);
  int at = compile(f, 1, letIn({ap(g, o(1))}, ap2(h, o(2), o(2))));
  // The placeholder takes slot 2 before any value is built, so a value may refer to itself. iUPDAP
  // 2 fills it in, and iSLIDE 1 removes it from under the result. The slide stands between iMKAP 2
  // and iUPDATE 0, so these two do not merge.
  EXPECT_EQ(codeFrom(at), (std::vector<int>{iALLOC, 1, iLOAD, 1, iCELL, g.raw, iUPDAP, 2, iLOAD, 2, iLOAD, 2,
                                            iCELL, h.raw, iMKAP, 2, iSLIDE, 1, iUPDATE, 0, iRETURN}));
}

TEST_F(CodeGenTest, ConditionalsJumpToTheirEndWhenTheyFallThrough) {
  // f y = (if y then g else h) y: the head is made, so the conditional falls through.
  Cell f = fn("f"), g = fn("g", 1), h = fn("h", 1);
  Cell t = constructors.nameTrue;
  int at = compile(f, 1, ap(ifThenElse(o(1), g, h), o(1)));
  // The argument y is pushed first, then the condition. Both branches leave one head on the stack
  // and meet at at + 16, where a single iUPDAP applies it. The last branch also ends in an iGOTO,
  // though its target is the next instruction.
  std::vector<int> expected{iLOAD, 1, iLOAD, 1, iEVAL, iTEST, t.raw, at + 12, iCELL, g.raw, iGOTO, at + 16,
                            iCELL, h.raw, iGOTO, at + 16, iUPDAP, 0, iRETURN};
  EXPECT_EQ(codeFrom(at), expected);
}

TEST_F(CodeGenTest, AndAndOrBecomeConditionalsWhenOptimised) {
  Cell f = fn("f");
  Cell t = constructors.nameTrue, fl = constructors.nameFalse;
  int at = compile(f, 2, ap2(internals.andName, o(2), o(1)));
  // The first operand is in slot 2. The code is that of "if x then y else False", so y is not
  // touched when x is false.
  std::vector<int> expectedAnd{iLOAD, 2, iEVAL, iTEST, t.raw, at + 11, iLOAD, 1, iUPDATE, 0, iRETURN,
                               iCELL, fl.raw, iUPDATE, 0, iRETURN};
  EXPECT_EQ(codeFrom(at), expectedAnd);

  at = compile(f, 2, ap2(internals.orName, o(2), o(1)));
  std::vector<int> expectedOr{iLOAD, 2, iEVAL, iTEST, t.raw, at + 11, iCELL, t.raw, iUPDATE, 0, iRETURN,
                              iLOAD, 1, iUPDATE, 0, iRETURN};
  EXPECT_EQ(codeFrom(at), expectedOr);

  toggles.optimiseAndOr = 0;
  at = compile(f, 2, ap2(internals.andName, o(2), o(1)));
  // With the toggle off the operator is an ordinary function of two arguments, and neither operand
  // is evaluated here.
  EXPECT_EQ(codeFrom(at), (std::vector<int>{iLOAD, 1, iLOAD, 2, iCELL, internals.andName.raw, iMKAP, 1,
                                            iUPDAP, 0, iRETURN}));
}

TEST_F(CodeGenTest, MembersAndSelectorsTakeTheirDictionaryFromTheTop) {
  // f d x = (==) (#2 d) x x, with (==) the first member of its class.
  Cell f = fn("f"), eq = fn("==", 0);
  name(eq).defn = MEMBER_DEFN;
  // The number is the member's position in the dictionary and becomes the operand of the second
  // iDICT.
  name(eq).number = 1;
  int at = compile(f, 2, ap2(ap(eq, ap(mkSelector(2), o(2))), o(1), o(1)));
  // iDICT 2 replaces the loaded d by its entry 2, and iDICT 1 replaces that by the member itself.
  // The dictionary argument is used up this way, so just the two uses of x remain to be applied.
  EXPECT_EQ(codeFrom(at), (std::vector<int>{iLOAD, 1, iLOAD, 1, iLOAD, 2, iDICT, 2, iDICT, 1, iMKAP, 1,
                                            iUPDAP, 0, iRETURN}));
  // Selector 0 is the dictionary itself: nothing is emitted for it.
  at = compile(f, 1, ap(mkSelector(0), o(1)));
  EXPECT_EQ(codeFrom(at), (std::vector<int>{iLOAD, 1, iUPDATE, 0, iRETURN}));
}

TEST_F(CodeGenTest, EveryLeafBuildsWithItsOwnInstruction) {
  Cell g = fn("g");
  Text s = findText("hi");
  int d = allocDicts(1);
  // The entry refers to its own index. The leaf below is a different pair with the same index, yet
  // the code must hold the cell from the table.
  dict(d) = pair(DICT_REF, Cell(d));
  Cell fl = mkFloat(1.5f);
  struct Case {
    Cell leaf;
    std::vector<int> words;
  } cases[] = {
      {ap(STRING_LIT, textCell(s)), {iSTRING, s.raw}},
      {mkInt(-7), {iINT, -7}},
      {mkInt(30000), {iINT, 30000}},
      {fl, {iFLOAT, intOf(fst(snd(fl))), intOf(snd(snd(fl)))}},
      {mkChar('x'), {iCHAR, 'x'}},
      {UNIT, {iCELL, UNIT}},
      {g, {iCELL, g.raw}},
      {mkTuple(3), {iCELL, mkTuple(3).raw}},
      {ap(DICT_REF, Cell(d)), {iCELL, dict(d).raw}},
  };
  for (const Case& c : cases) {
    // With NIL for the name and no parameters there is no root to update, so a leaf is followed
    // directly by iRETURN.
    int at = generateCode(NIL, 0, c.leaf);
    std::vector<int> expected = c.words;
    expected.push_back(iRETURN);
    EXPECT_EQ(codeFrom(at), expected) << "leaf kind " << cellKind(c.leaf);
  }
}

TEST_F(CodeGenTest, LazyConditionalsFatbarsAndGuardsBuildCallsOfTheInternalNames) {
  Cell a = fn("a"), b = fn("b"), c = fn("c");
  int IF = internals.ifName.raw;
  int at = generateCode(NIL, 0, ifThenElse(a, b, c));
  EXPECT_EQ(codeFrom(at),
            (std::vector<int>{iCELL, c.raw, iCELL, b.raw, iCELL, a.raw, iCELL, IF, iMKAP, 3, iRETURN}));
  at = generateCode(NIL, 0, fatbar(a, b));
  EXPECT_EQ(codeFrom(at),
            (std::vector<int>{iCELL, b.raw, iCELL, a.raw, iCELL, internals.fatbar.raw, iMKAP, 2, iRETURN}));
  at = generateCode(NIL, 0, guards({pair(a, b), pair(c, a)}));
  // The guards nest as if a b (if c a fail). Arguments are built last to first, so the innermost
  // fail comes out first.
  EXPECT_EQ(codeFrom(at),
            (std::vector<int>{iCELL, internals.fail.raw, iCELL, a.raw, iCELL, c.raw, iCELL, IF, iMKAP, 3,
                              iCELL, b.raw, iCELL, a.raw, iCELL, IF, iMKAP, 3, iRETURN}));
  // A conditional as the head of an application: its applications merge.
  at = generateCode(NIL, 0, ap(ifThenElse(a, b, c), UNIT));
  // The three arguments of the conditional and the outer UNIT are counted together, giving one
  // iMKAP 4.
  EXPECT_EQ(codeFrom(at), (std::vector<int>{iCELL, UNIT, iCELL, c.raw, iCELL, b.raw, iCELL, a.raw, iCELL, IF,
                                            iMKAP, 4, iRETURN}));
}

TEST_F(CodeGenTest, NothingMergesAcrossALabel) {
  startCode(fn("f"), 0);
  emit(iINT, 1);
  emit(iINT, 2);
  emit(iCELL, 0);
  emitMkap(1);
  // Without this barrier the two applications would become one iMKAP 2, and a jump to the label
  // would have no instruction boundary to land on.
  noteLabelHere();
  emitMkap(1);
  emitUpdate(0);
  noteLabelHere();
  emitUpdate(0);
  EXPECT_EQ(codeFrom(codeGen.codeStart),
            (std::vector<int>{iINT, 1, iINT, 2, iCELL, 0, iMKAP, 1, iUPDAP, 0, iUPDATE, 0}));
  // The depth starts at 0 for no parameters: three pushes raise it to 3, then two applications and
  // two updates each take one off. It may go negative here because this code is not run.
  EXPECT_EQ(codeGen.depth, -1);
}

TEST_F(CodeGenTest, AHundredthLabelIsTooComplex) {
  Cell f = fn("f");
  // n guards use n - 1 labels when the code ends with a return.
  auto manyGuards = [](int n) {
    // Entries are added at the front, so the guards come out in reverse. Only their number matters
    // to the label count.
    Cell entries = NIL;
    for (int i = 0; i < n; i++) entries = cons(pair(constructors.nameTrue, mkInt(i)), entries);
    return ap(GUARD_LIST, entries);
  };
  // The last guard fails to address 0 and needs no label, so 100 guards use 99 labels and 101
  // guards ask for the hundredth.
  EXPECT_NO_THROW(compile(f, 1, manyGuards(100)));
  testing::internal::CaptureStdout();
  EXPECT_THROW(compile(f, 1, manyGuards(101)), CommandAbort);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Compiled code too complex"), std::string::npos);
}

TEST_F(CodeGenTest, MalformedCoreIsAnInternalError) {
  Cell f = fn("f");
  Cell g = fn("g", 1);
  struct Case {
    Cell body;
    // The word expected right after "INTERNAL ERROR: " in the output. It tells a bad cell in
    // argument position, "build", from one that is the whole body, "make".
    const char* routine;
  } cases[] = {
      {ap(g, Cell(TYCON_BASE)), "build"},
      {Cell(TYCON_BASE), "make"},
      {ap(GUARD_LIST, NIL), "make"},
      // A guard that is itself a guard list has no failure label to jump to.
      {guards({pair(guards({pair(g, g)}), g)}), "bad Label"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(compile(f, 1, c.body), CommandAbort);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(std::string("INTERNAL ERROR: ") + c.routine), std::string::npos) << out;
  }
}

}  // namespace
