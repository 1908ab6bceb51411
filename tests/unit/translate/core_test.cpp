// Translation to core: expressions, right sides, binding groups, comprehensions
// and pattern bindings, compared in the printed core form.
#include <gtest/gtest.h>

#include "base/options.h"
#include "static/static.h"
#include "support/names.h"
#include "translate/translate.h"
#include "trees.h"

namespace {

class Core : public TranslateFixture {};

// The input is a tree in the notation readTree takes; the core is the exact text that show must
// give, spaces and invented names included.
struct Case {
  const char* input;
  const char* core;
};
// Googletest finds this through the argument's namespace, and RowName builds the test's name from
// what it prints: row 4, (lcomp 1), becomes 4_lcomp_1.
void PrintTo(const Case& c, std::ostream* os) { *os << c.input; }

class CoreExpressions : public TranslateFixture, public testing::WithParamInterface<Case> {};

// Each row is a test of its own, so the rows that invent variables can all expect the numbering to
// start at v0.
TEST_P(CoreExpressions, Translate) {
  Cell e = readTree(GetParam().input);
  EXPECT_EQ(show(translate(e)), GetParam().core);
}

// In the printed core a let lists each function's alternatives in braces, split by semicolons. A
// list comprehension becomes a loop function: in the first row v0 is the loop and v1 the rest of
// the list, so for [1, 2] the 1 fails the test and leaves (v0 [2]), which gives 2 followed by (v0
// []), that is []. A comprehension without generators needs no loop and ends in [] at once. An
// empty let and a type annotation leave no trace.
INSTANTIATE_TEST_SUITE_P(
    Forms, CoreExpressions,
    testing::Values(
        // [x | x <- xs, even x]: no skipping alternative for a variable pattern.
        Case{"(lcomp x (<- x xs) (guard (even x)))",
             "(let v0{[] -> []; (: x v1) -> (if (even x) (: x (v0 v1)) (v0 v1))} in (v0 xs))"},
        // [a | Just a <- xs]: elements that do not match are skipped.
        Case{"(lcomp a (<- (Just a) xs))",
             "(let v0{[] -> []; (: (Just a) v1) -> (: a (v0 v1)); (: _ v1) -> (v0 v1)} in (v0 xs))"},
        // Nested generators: the inner tail continues the outer loop.
        Case{"(lcomp (P x y) (<- x xs) (<- y ys))",
             "(let v0{[] -> []; (: x v1) -> (let v2{[] -> (v0 v1); (: y v3) -> (: (P x y) (v2 v3))} "
             "in (v2 ys))} in (v0 xs))"},
        Case{"(lcomp y (letq (((fun y (() (f 1)))))))", "(let y{-> (f 1)} in (: y []))"},
        Case{"(lcomp 1)", "(: 1 [])"},
        // A monad other than lists; without a zero dictionary no zero is built.
        Case{"(mcomp &5 nil (f x) (<- x m))", "(let v0{x -> (result &5 (f x))} in (bind &5 m v0))"},
        Case{"(mcomp &5 nil a (<- (Just a) m))", "(let v0{(Just a) -> (result &5 a)} in (bind &5 m v0))"},
        Case{"(mcomp &5 &6 a (<- (Just a) m) (guard (p a)))",
             "(let v0{(Just a) -> (if (p a) (result &5 a) (zero &6)); _ -> (zero &6)} in (bind &5 m v0))"},
        Case{"(mcomp $m nil y (letq (((fun y (() 1))))))", "(let y{-> 1} in (result $m y))"},
        Case{"(list 1 (f 2))", "(: 1 (: (f 2) []))"},
        Case{"(list e)", "(: e [])"},
        Case{"(lambda (x y) (f x y))", "(let v0{x y -> (f x y)} in v0)"},
        Case{"(case (f e) (Nothing 0) ((Just y) (guards ((p y) y) (otherwise 1))))",
             "(let v0{Nothing -> 0; (Just y) -> (guards (p y) -> y, otherwise -> 1)} in (v0 (f e)))"},
        Case{"(let () x)", "x"},
        Case{"(let (((fun y (() 1))) ((fun x (() y)))) (f x))", "(let y{-> 1} in (let x{-> y} in (f x)))"},
        Case{"(if (:: (f x) ()) (list) (g (lambda (y) y)))", "(if (f x) [] (g (let v0{y -> y} in v0)))"},
        Case{"(f 'c' \"s\" &2 $d #2 ())", "(f 'c' \"s\" &2 $d #2 ())"}), RowName());

TEST_F(Core, RightSides) {
  // Only one of these rows invents a variable, so v0 is right for it wherever it stands in the
  // loop. In the last row the let encloses all the guards, since y is used in a condition as well
  // as in a result.
  struct {
    const char* rhs;
    const char* core;
  } cases[] = {
      {"(f x)", "(f x)"},
      {"(guards ((g x) 1) (otherwise (lambda (y) y)))", "(guards (g x) -> 1, otherwise -> (let v0{y -> y} in v0))"},
      {"(where (((fun y (() 1)))) (guards ((g y) y)))", "(let y{-> 1} in (guards (g y) -> y))"},
  };
  for (auto& c : cases) EXPECT_EQ(show(translateRhs(readRhs(c.rhs))), c.core) << c.rhs;
}

// Only the bindings change places, f before g becoming g before f. The alternatives of f keep
// their order, because the first one that matches is taken.
TEST_F(Core, BindingGroupsComeOutReversed) {
  Cell group = readGroup("((fun f ((x) (g x)) ((y) y)) (fun g (() (where (((fun z (() 2)))) z))))");
  EXPECT_EQ(showBindings(translateBindingGroup(group)), "g{-> (let z{-> 2} in z)} f{x -> (g x); y -> y}");
}

// The group holds a single pattern binding, and the expected bindings are printed in the reversed
// order that translateBindingGroup gives, so they are easiest to read from right to left.
struct PatternCase {
  bool conformality;
  const char* group;
  const char* bindings;
};
// The toggle is not printed, so two rows can show the same text; the row number keeps their names
// apart, as in 7_pat_Just_x_e and 8_pat_Just_x_e.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.group; }

class PatternBindings : public TranslateFixture, public testing::WithParamInterface<PatternCase> {};

TEST_P(PatternBindings, Expand) {
  toggles.conformality = GetParam().conformality;
  Cell group = readGroup(GetParam().group);
  EXPECT_EQ(showBindings(translateBindingGroup(group)), GetParam().bindings);
}

// (_SEL P e 2) picks field 2 of e, taken as built by P. A right side that is a plain variable is
// selected from directly, while (f z) is first bound to v0 so that all selections share one
// evaluation; a name given with @ serves in the same way. For (list a b), a is field 1 of e, v0 is
// the tail in field 2, and b is field 1 of v0. With (n+ 1 n), e = Just 4 gives n = 3. In the
// guarded conformality row the v1 in (v0 v1) is the outer binding, since the checker's own v1 is
// visible only in its alternative.
INSTANTIATE_TEST_SUITE_P(
    Selections, PatternBindings,
    testing::Values(
        PatternCase{false, "((pat (P a b) e))", "b{-> (_SEL P e 2)} a{-> (_SEL P e 1)}"},
        PatternCase{false, "((pat (P a b) (f z)))", "b{-> (_SEL P v0 2)} a{-> (_SEL P v0 1)} v0{-> (f z)}"},
        PatternCase{false, "((pat (P (~ (Just a)) b) e))",
                    "b{-> (_SEL P e 2)} a{-> (_SEL Just v0 1)} v0{-> (_SEL P e 1)}"},
        PatternCase{false, "((pat (Just (n+ 1 n)) e))", "n{-> (_minus (_SEL Just e 1) 1)}"},
        PatternCase{false, "((pat (Just (c* 2 n)) e))", "n{-> (_divide (_SEL Just e 1) 2)}"},
        PatternCase{false, "((pat (list a b) e))", "b{-> (_SEL : v0 1)} v0{-> (_SEL : e 2)} a{-> (_SEL : e 1)}"},
        PatternCase{false, "((pat (P (@ q (Just a)) ()) e))", "a{-> (_SEL Just q 1)} q{-> (_SEL P e 1)}"},
        PatternCase{false, "((pat (Just x) e))", "x{-> (_SEL Just e 1)}"},
        // The checker returns its argument after matching it against the shape.
        PatternCase{true, "((pat (Just x) e))",
                    "x{-> (_SEL Just v1 1)} v1{-> (let v0{(@ v1 (Just _)) -> v1} in (v0 e))}"},
        PatternCase{true, "((pat (Just x) (guards ((g x) e))))",
                    "x{-> (_SEL Just v2 1)} v2{-> (let v0{(@ v1 (Just _)) -> v1} in (v0 v1))} "
                    "v1{-> (guards (g x) -> e)}"},
        PatternCase{true, "((pat (@ p (Just x)) e))",
                    "x{-> (_SEL Just p 1)} p{-> (let v0{(@ v1 (Just _)) -> v1} in (v0 e))}"},
        // An irrefutable pattern needs no checker.
        PatternCase{true, "((pat (@ p q) e))", "q{-> p} p{-> e}"}), RowName());

// What is left is just enough to see whether a match fails: variables, lazy patterns and the name
// before @ go, while constructors and literals stay. An n+ pattern stays whole, as it too can
// fail, for instance (n+ 2 n) against 1.
TEST_F(Core, RefutedPatternsKeepOnlyTheShape) {
  struct {
    const char* pattern;
    const char* refuted;
  } cases[] = {
      {"x", "_"},
      {"(Just (~ y))", "(Just _)"},
      {"(@ b (list 1 c))", "(: 1 (: _ []))"},
      {"(P (n+ 2 n) \"ab\")", "(P (+2 n) \"ab\")"},
      {"(#2 'c' ())", "(#2 'c' ())"},
  };
  for (auto& c : cases) EXPECT_EQ(show(refutePat(readTree(c.pattern))), c.refuted) << c.pattern;
}

// A lazy pattern cannot fail at the point of matching, and @ takes its answer from the pattern it
// names. A constructor counts as refutable whatever its fields are, so (#2 x y) does too, although
// both fields are variables.
TEST_F(Core, RefutablePatterns) {
  struct {
    const char* pattern;
    bool refutable;
  } cases[] = {
      {"x", false},          {"_", false},        {"(~ (Just x))", false}, {"(@ a b)", false},
      {"(@ a (~ b))", false}, {"(@ a (Just b))", true}, {"(Just x)", true},  {"3", true},
      {"()", true},          {"(n+ 1 n)", true},   {"\"s\"", true},         {"(list x)", true},
      {"(#2 x y)", true},
  };
  for (auto& c : cases) EXPECT_EQ(isRefutablePattern(readTree(c.pattern)), c.refutable) << c.pattern;
}

// Translation allocates the pairs of the forms it builds and nothing else.
TEST_F(Core, AllocatesOnlyTheNewForms) {
  // For (list 1 2) each element needs two pairs, one applying (:) to the element and one applying
  // that to the rest, which makes 4; the elements and [] are reused. The conditional costs 0
  // because its existing pairs serve again.
  struct {
    const char* input;
    unsigned cells;
  } cases[] = {
      {"(lambda (x y) e)", 6},
      {"(list 1 2)", 4},
      {"(case e (x 1))", 7},
      {"(lcomp x (<- x xs))", 18},
      {"(if c (f x) y)", 0},
  };
  for (auto& c : cases) {
    Cell e = readTree(c.input);
    // Read after the tree is built, so that the pairs of the input are not counted.
    std::uint32_t before = heap.cellsAllocated;
    translate(e);
    EXPECT_EQ(heap.cellsAllocated - before, c.cells) << c.input;
  }
}

}  // namespace
