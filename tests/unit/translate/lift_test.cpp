// Lambda lifting and the compiling phase: the supercombinators handed to code
// generation, with their arities and renumbered frames.
#include <gtest/gtest.h>

#include "input/input.h"
#include "machine/machine.h"
#include "translate/translate.h"
#include "trees.h"

namespace {

// Runs groups through translation and lifting and compares what reaches code generation. In the
// printed bodies %n is a frame slot: arguments are numbered from the last, %1, back to the first,
// and local values and matched fields come above them.
class Lifting : public TranslateFixture {
 protected:
  // "name/arity: body" for each supercombinator generated so far.
  static std::vector<std::string> results() {
    std::vector<std::string> out;
    for (auto& s : generated) out.push_back(s.name + "/" + std::to_string(s.arity) + ": " + s.body);
    return out;
  }

  // Compiles one top-level group whose function names are entered first.
  static std::vector<std::string> compileGroup(const char* text) {
    Cell group = readGroup(text);
    // A function's name has to be in the table before it is compiled. One already there is not
    // entered twice, and a pattern binding is passed over because its left side is no variable, so
    // tests with patterns enter those names themselves.
    for (Cell bs = group; isPair(bs); bs = snd(bs))
      if (isVarCell(fst(fst(bs))) && findName(textOf(fst(fst(bs)))) == NIL) newName(textOf(fst(fst(bs))));
    // The loop's own variable is no root, so keep holds the translated list through any collection
    // during compiling.
    for (Cell bs = keep(translateBindingGroup(group)); isPair(bs); bs = snd(bs)) compileGlobalFunction(fst(bs));
    return results();
  }
};

using Results = std::vector<std::string>;

// The free variable x becomes an extra first argument of g, now v0: in (f 5) the call is (v0 5 1),
// with x in %2 and y in %1.
TEST_F(Lifting, LocalFunctionTakesTheOuterVariable) {
  EXPECT_EQ(compileGroup("((fun f ((x) (where (((fun g ((y) (+ x y))))) (g 1)))))"),
            (Results{"v0/2: (+ %2 %1)", "f/1: (v0 %1 1)"}));
  EXPECT_EQ(name(findName(Text(INVENTED_VAR_BASE))).arity, 2);  // v0
  EXPECT_EQ(name(findName(findText("f"))).code, 2);
}

// Here v0 is h and v1 is g. Only h mentions x, but g calls h and so must take x to pass it on.
TEST_F(Lifting, MutuallyRecursiveFunctionsShareFreeVariables) {
  EXPECT_EQ(compileGroup("((fun f ((x) (where (((fun g ((y) (h y))) (fun h ((z) (g (+ x z)))))) (g 1)))))"),
            (Results{"v0/2: (v1 %2 (+ %2 %1))", "v1/2: (v0 %2 %1)", "f/1: (v1 %1 1)"}));
}

// The local y sits in slot %2, just above f's one argument, and its own value refers to that slot
// because g needs y.
TEST_F(Lifting, FunctionUsedByALocalValueTakesItsSlot) {
  EXPECT_EQ(compileGroup("((fun f ((x) (where (((fun y (() (g x))) (fun g ((z) (P y z))))) y))))"),
            (Results{"v0/2: (P %2 %1)", "f/1: (let [(v0 %2 %1)] in %2)"}));
}

// Inside v1 the slots are y in %3, x in %2 and z in %1, matching the call (v1 %1 %2 2) made from
// v0, where y is %1 and x is %2.
TEST_F(Lifting, NestedFunctionsRenumberEveryFrame) {
  EXPECT_EQ(compileGroup("((fun f ((x) (where (((fun g ((y) (where (((fun h ((z) (+ (+ x y) z))))) (h 2))))))"
                         " (g 1)))))"),
            (Results{"v1/3: (+ (+ %2 %3) %1)", "v0/2: (v1 %1 %2 2)", "f/1: (v0 %1 1)"}));
}

// The function u mentions only g, yet it needs x for that call, and h needs it for u in turn. The
// numbers follow naming, not output: v2 comes out before v1, which calls it.
TEST_F(Lifting, CallsOfOuterFunctionsNeedTheirFreeSlots) {
  EXPECT_EQ(compileGroup("((fun f ((x) (where (((fun g ((y) (+ x y)))) ((fun h ((z) (where (((fun u ((w) (g w)))))"
                         " (u z)))))) (h 1)))))"),
            (Results{"v0/2: (+ %2 %1)", "v2/2: (v0 %2 %1)", "v1/2: (v2 %2 %1)", "f/1: (v1 %1 1)"}));
}

// The field y of Just lands in %3, above the two arguments.
TEST_F(Lifting, ConstantsAndCasesKeepTheirSlots) {
  EXPECT_EQ(compileGroup("((fun c (() (f 1 2))) (fun g ((x (Just y)) (if x y 0)) ((x Nothing) 1)))"),
            (Results{"g/2: (case %1 of Just -> (if %2 %3 0); Nothing -> 1)", "c/0: (f 1 2)"}));
  EXPECT_EQ(name(findName(findText("c"))).arity, 0);
}

// A field selected for a sub-pattern that binds nothing is still compiled.
TEST_F(Lifting, UnusedSelectionOfAPatternBinding) {
  toggles.conformality = 0;
  // Entered by hand because compileGroup skips pattern bindings.
  newName(findText("x"));
  EXPECT_EQ(compileGroup("((pat (#2 (Just _) x) e))"), (Results{"x/0: (_SEL #2 e 2)", "v0/0: (_SEL #2 e 1)"}));
}

TEST_F(Lifting, PromptExpression) {
  scriptLists.inputExpr = readTree("((lambda (x) (f x)) 1)");
  Cell kept = scriptLists.inputExpr;  // the input module is not there to mark it
  int address = compileExpression();
  // Translation already used v0 for the lambda's local function, so its lifted form is v1. The
  // expression itself is compiled under an empty name with arity 0.
  EXPECT_EQ(results(), (Results{"v1/1: (f %1)", "/0: (v1 1)"}));
  EXPECT_EQ(address, 2);
  EXPECT_EQ(scriptLists.inputExpr, Cell());
  EXPECT_NE(kept, Cell());
}

TEST_F(Lifting, CompilingPhaseTakesGroupsThenMembers) {
  newName(findText("c"));
  newName(findText("x"));
  Cell member = newName(findText("m"));
  name(member).defn = readAlternatives("(($d x) (f $d x))");
  Cell groups = cons(readGroup("((fun c (() 1)))"), cons(readGroup("((pat (Just x) e))"), Cell()));
  Cell members = cons(member, Cell());
  scriptLists.valDefns = groups;
  scriptLists.memberImplementations = members;
  compileDefinitions();
  // Groups come first, in list order, then the member. The checker is lifted as v2, and v1 applies
  // it to e; the member's dictionary is its first argument, %2.
  EXPECT_EQ(results(), (Results{"c/0: 1", "x/0: (_SEL Just v1 1)", "v2/1: (case %1 of Just -> %1)", "v1/0: (v2 e)",
                                "m/2: (f %2 %1)"}));
  EXPECT_EQ(scriptLists.valDefns, Cell());
  EXPECT_NE(groups, members);
}

TEST_F(Lifting, ResetClearsTheRegisters) {
  // Every register gets a value other than its cleared one, so one that RESET passes over shows up
  // below.
  compiler.freeBoundary = mkOffset(4);
  compiler.freeSlots = cons(mkOffset(2), Cell());
  compiler.usedFunctions = cons(mkOffset(3), Cell());
  compiler.ownArity = 2;
  compiler.freeList = compiler.freeSlots;
  compiler.freeCount = 1;
  compiler.topSlot = 5;
  translateControl(Control::RESET);
  EXPECT_EQ(compiler.freeBoundary, mkOffset(0));
  EXPECT_EQ(compiler.freeSlots, Cell());
  EXPECT_EQ(compiler.usedFunctions, Cell());
  EXPECT_EQ(compiler.freeList, Cell());
  EXPECT_EQ(compiler.ownArity + compiler.freeCount + compiler.topSlot, 0);
}

TEST_F(Lifting, RenumberingOfAFrame) {
  // Own parameters 3..4 of the enclosing numbering, free slots %2 then %1, locals above.
  compiler.ownArity = 2;
  // Own parameters drop by topSlot - ownArity = 2, so 4 becomes 2 and 3 becomes 1. The free slots
  // go above them in list order from the top: 2 becomes 4 and 1 becomes 3. Slots 5 and 7 stay, as
  // the new frame has 2 + 2 = 4 argument slots, the same as topSlot.
  compiler.topSlot = 4;
  compiler.freeList = cons(mkOffset(2), cons(mkOffset(1), Cell()));
  compiler.freeCount = 2;
  struct {
    int from, to;
  } cases[] = {{4, 2}, {3, 1}, {2, 4}, {1, 3}, {5, 5}, {7, 7}};
  for (auto& c : cases) EXPECT_EQ(renumberOffset(c.from), c.to) << c.from;
}

}  // namespace
