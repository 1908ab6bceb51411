// The pattern-matching compiler: decision trees of rows, slot numbering, local
// groups with their free slots, and the internal errors of the passes.
#include <gtest/gtest.h>

#include "base/options.h"
#include "support/names.h"
#include "translate/translate.h"
#include "trees.h"

namespace {

// The matched tree of a function defined by the given alternatives.
std::string matched(Cell alts) {
  Cell rows;
  for (Cell as = alts; isPair(as); as = snd(as)) {
    Cell alt = fst(as);
    setSnd(alt, translateRhs(snd(alt)));
    rows = kept::cons(keep(withScope(Cell(), alt)), rows);
  }
  rows = rev(rows);
  int arity = length(fst(fst(alts)));
  return show(match(arity, rows, offsetList(arity, 1, Cell())), Form::Matched);
}

struct Case {
  const char* alternatives;
  const char* tree;
  bool conformality = true;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.alternatives; }

class Rows : public TranslateFixture, public testing::WithParamInterface<Case> {};

TEST_P(Rows, Match) {
  toggles.conformality = GetParam().conformality;
  EXPECT_EQ(matched(readAlternatives(GetParam().alternatives)), GetParam().tree);
  EXPECT_EQ(compiler.usedFunctions, Cell());
}

INSTANTIATE_TEST_SUITE_P(
    Trees, Rows,
    testing::Values(
        // The fallback is reached only for a value neither constructor matches.
        Case{"(([]) a) (((: x xs)) (g x xs)) ((ys) (h ys))", "(fatbar (case %1 of [] -> a; : -> (g %3 %2)) (h %1))"},
        // One numeric run; in the opposite order two runs joined by a fat bar.
        Case{"((0) a) (((n+ 1 n)) (g n))", "(case %1 of 0 -> a; +1 -> (g %2))"},
        Case{"(((n+ 1 n)) (g n)) ((0) a)", "(fatbar (case %1 of +1 -> (g %2)) (case %1 of 0 -> a))"},
        // Rows of one n+k pattern share its discriminator; another k starts a new run.
        Case{"(((n+ 1 n)) (guards ((p n) n))) (((n+ 1 m)) m) (((n+ 2 k)) k)",
             "(fatbar (case %1 of +1 -> (fatbar (guards (p %2) -> %2) %2)) (case %1 of +2 -> %2))"},
        Case{"(((c* 2 n)) n)", "(case %1 of *2 -> %2)"},
        // A literal whose rows can still fail keeps a later n+k row reachable for its number.
        Case{"((1) (guards (g a))) (((n+ 1 n)) n)", "(fatbar (case %1 of 1 -> (guards g -> a)) (case %1 of +1 -> %2))"},
        Case{"((1 True) a) (((n+ 1 n) x) b)",
             "(fatbar (case %2 of 1 -> (case %1 of True -> a)) (case %2 of +1 -> b))"},
        Case{"((0 x) a) (((c* 2 n) y) (f n y))", "(case %2 of 0 -> a; *2 -> (f %3 %1))"},
        Case{"((1) a) ((2) b) ((1) c)", "(case %1 of 1 -> a; 2 -> b)"},
        // A row that cannot fail ends the rows; one that can falls back to the next.
        Case{"((x) a) ((y) b)", "a"},
        Case{"((x) (guards ((g x) a))) ((y) b)", "(fatbar (guards (g %1) -> a) b)"},
        Case{"((x) (where (((fun z (() (h x))))) (guards ((g z) z)))) ((y) y)",
             "(fatbar (let [(h %1)] [] in (guards (g %2) -> %2)) %1)"},
        // Groups keep the order of first appearance, rows their order within a group.
        Case{"(((Just x) 0) (f x)) ((Nothing y) (b y)) (((Just z) w) (c z w))",
             "(case %2 of Just -> (fatbar (case %1 of 0 -> (f %3)) (c %3 %1)); Nothing -> (b %1))"},
        Case{"(((#2 a b)) (f b a))", "(case %1 of #2 -> (f %2 %3))"},
        Case{"((()) u) ((x) v)", "(fatbar (case %1 of () -> u) v)"},
        // An as-pattern binds its variable to the slot; nothing is copied.
        Case{"(((Just (@ y (P a b)))) (g y a))", "(case %1 of Just -> (case %2 of P -> (g %2 %4)))"},
        Case{"(((@ xs (: y ys))) (g xs y))", "(case %1 of : -> (g %1 %3))"},
        Case{"(((list a b)) a)", "(case %1 of : -> (case %2 of : -> (case %4 of [] -> %3)))"},
        // A string pattern matches exactly the list of its characters.
        Case{"((\"ab\") 1) ((x) 0)",
             "(fatbar (case %1 of : -> (case %3 of 'a' -> (case %2 of : -> (case %5 of 'b' -> "
             "(case %4 of [] -> 1))))) 0)"},
        Case{"((\"\") 1)", "(case %1 of [] -> 1)"},
        // A lazy pattern becomes a variable whose fields are selected when used,
        // through the conformality checker when the toggle is on.
        Case{"(((~ (P a b))) (g a))", "(let [(_SEL P %1 2); (_SEL P %1 1)] [] in (g %3))", false},
        Case{"(((~ (Just a))) a)",
             "(let [(_SEL Just %3 1); (let [] [v3/1 free[] used[] = (case %4 of Just -> %4)] in (v3 %1))] [] in %2)"},
        // Local functions collect the slots of enclosing scopes they use and the
        // calls they make; the group's own entries are not reported outside it.
        Case{"((x) (where (((fun g ((y) (+ x y))))) (g 1)))", "(let [] [v0/1 free[%1] used[] = (+ %1 %2)] in (v0 1))"},
        Case{"((x) (where (((fun g ((y) (h y))) (fun h ((z) (g (+ x z)))))) (g 1)))",
             "(let [] [v0/1 free[%1] used[v1] = (v1 (+ %1 %2)); v1/1 free[] used[v0] = (v0 %2)] in (v1 1))"},
        // A value's slot at or below the function's boundary is free in it.
        Case{"((x) (where (((fun y (() (g x))) (fun g ((z) (P y z))))) y))",
             "(let [(v0 %1)] [v0/1 free[%2] used[] = (P %2 %3)] in %2)"},
        // Slots used by an inner function reach the enclosing one when they lie outside it.
        Case{"((x) (where (((fun g ((y) (where (((fun h ((z) (+ (+ x y) z))))) (h 2)))))) (g 1)))",
             "(let [] [v0/1 free[%1] used[] = (let [] [v1/1 free[%2 %1] used[] = (+ (+ %1 %2) %3)] in (v1 2))] "
             "in (v0 1))"},
        // Dictionary parameters are ordinary variables of the frame.
        Case{"(($d x) (f $d x))", "(f %2 %1)"}), RowName());

TEST_F(Rows, StringEscapesOfTheTextStore) {
  // In the text store a backslash is doubled and NUL is a backslash and one more character.
  Cell alts = cons(pair(cons(ap(STRING_LIT, textCell(findText("x\\\\\\n"))), Cell()), pair(mkInt(1), mkInt(1))),
                   Cell());
  EXPECT_EQ(matched(alts),
            "(case %1 of : -> (case %3 of 'x' -> (case %2 of : -> (case %5 of '\\\\' -> "
            "(case %4 of : -> (case %7 of '\\0' -> (case %6 of [] -> 1)))))))");
}

TEST_F(Rows, UnboundVariablesBecomeGlobalNames) {
  Cell known = newName(findText("known"));
  Cell e = pmcTerm(0, Cell(), readTree("(known unknown)"));
  EXPECT_EQ(fst(e), known);
  ASSERT_TRUE(isName(snd(e)));
  EXPECT_STREQ(textToStr(name(snd(e)).text), "unknown");
}

// Every internal error names the routine whose check failed.
TEST_F(Rows, InternalErrorsNameTheirRoutine) {
  Cell lambda = readTree("(lambda (x) x)");
  struct {
    const char* routine;
    void (*call)(Cell);
  } cases[] = {
      {"translate", [](Cell) { translate(readTree("(@ x y)")); }},
      {"pmcTerm", [](Cell) { pmcTerm(0, Cell(), mkOffset(1)); }},
      {"discrKind", [](Cell l) { discrKind(l); }},
      {"discrArity", [](Cell) { discrArity(WILDCARD); }},
      {"remPat1", [](Cell l) { remPat1(l, WILDCARD, Cell()); }},
      {"refutePat", [](Cell l) { refutePat(l); }},
      {"liftVar", [](Cell) { lift(0, Cell(), readTree("x")); }},
      {"lift", [](Cell l) { lift(0, Cell(), l); }},
      {"preComp", [](Cell) { preComp(readTree("x")); }},
      {"compileGlobalFunction", [](Cell) { compileGlobalFunction(fst(readGroup("((fun nowhere (() 1)))"))); }},
  };
  for (auto& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(c.call(lambda), CommandAbort) << c.routine;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("INTERNAL ERROR: ") + c.routine + "\n");
  }
}

}  // namespace
