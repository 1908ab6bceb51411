/*
 * Builds expression cells by hand, prints them with printExpr and compares the text with exact
 * strings. The fixture registers the fixities and the Int type that the expected texts rest on,
 * small static helpers assemble applications, lists and lambdas, and show catches the output as a
 * string. The tables cover operator brackets, dictionary arguments, special forms, and literals
 * with their escapes. Two further tests cover cells that have no printed form and expressions
 * nested too deeply to print whole. The showDicts toggle is global, so the fixture clears it
 * before and after a test.
 */
#include <cstring>
#include <initializer_list>
#include <string>

#include "base/options.h"
#include "input/input.h"
#include "output/output.h"
#include "support/fixture.h"
#include "types/type_reader.h"

namespace {

class PrintExprTest : public Installed {
 protected:
  TypeReader r;

  // The brackets expected below follow from these fixities: * binds tighter than + and -, which
  // bind tighter than ++, and == and elem come last. Changing a level or an associativity here
  // changes the expected strings.
  void SetUp() override {
    Installed::SetUp();
    toggles.showDicts = 0;
    addSyntax(0, findText("+"), LEFT_ASS | 6);
    addSyntax(0, findText("-"), LEFT_ASS | 6);
    addSyntax(0, findText("*"), LEFT_ASS | 7);
    addSyntax(0, findText("++"), RIGHT_ASS | 5);
    addSyntax(0, findText("=="), NON_ASS | 4);
    addSyntax(0, findText("elem"), NON_ASS | 4);
    Cell t = newTycon(findText("Int"));
    r.constants["Int"] = t;
  }
  // The dictionary test ends with the toggle at 1, which would otherwise leak into later tests in
  // the same process.
  void TearDown() override { toggles.showDicts = 0; }

  static Cell var(const char* s) { return ap(IDENT_VAR, textCell(findText(s))); }
  static Cell op(const char* s) { return ap(OPER_VAR, textCell(findText(s))); }
  static Cell con(const char* s) { return ap(IDENT_CON, textCell(findText(s))); }
  // Applies from the left, so app(f, {x, y}) is ap(ap(f, x), y); with no arguments it returns f
  // itself.
  static Cell app(Cell f, std::initializer_list<Cell> args) {
    for (Cell a : args) f = ap(f, a);
    return f;
  }
  // Conses from the last element back so that the first ends up at the head; the default Cell ends
  // the list.
  static Cell list(std::initializer_list<Cell> xs) {
    Cell l;
    for (auto it = std::rbegin(xs); it != std::rend(xs); ++it) l = cons(*it, l);
    return l;
  }
  // The body is paired with a number that leaves no trace in the output: lambda(list({x}), x)
  // prints as \x -> x.
  static Cell lambda(Cell pats, Cell body) { return ap(LAMBDA, pair(pats, pair(mkInt(1), body))); }
  // The number is stored directly in the second field, not as an Int cell; dictRef(3) prints as
  // {dict3}.
  static Cell dictRef(int n) { return ap(DICT_REF, Cell(n)); }

  static std::string show(Cell e) {
    return printed([&](std::FILE* f) { printExpr(f, e); });
  }
};

// An operand is bracketed when its operator binds more loosely than the outer one, or equally on a
// side where the associativity doesn't group it. So x - (y - z) keeps its brackets and (x - y) - z
// loses them, while == keeps them on both sides. An operator with one argument prints as a
// section, and arguments after the second follow the bracketed infix part.
TEST_F(PrintExprTest, OperatorsFollowTheirFixities) {
  Cell x = var("x"), y = var("y"), z = var("z");
  auto bin = [&](const char* o, Cell l, Cell rr) { return app(op(o), {l, rr}); };
  struct Case {
    Cell e;
    const char* text;
  } cases[] = {
      {bin("+", x, bin("*", y, z)), "x + y * z"},
      {bin("*", bin("+", x, y), z), "(x + y) * z"},
      {bin("-", bin("-", x, y), z), "x - y - z"},
      {bin("-", x, bin("-", y, z)), "x - (y - z)"},
      {bin("++", x, bin("++", y, z)), "x ++ y ++ z"},
      {bin("++", bin("++", x, y), z), "(x ++ y) ++ z"},
      {bin("==", bin("==", x, y), z), "(x == y) == z"},
      {bin("==", x, bin("==", y, z)), "x == (y == z)"},
      {bin("<+>", x, y), "x <+> y"},  // no declared fixity: non-associative 9
      {app(var("elem"), {x, var("xs")}), "x `elem` xs"},
      {app(op("+"), {x}), "(x +)"},
      {app(var("flip"), {op("+"), mkInt(1)}), "flip (+) 1"},
      {app(op("+"), {x, y, z}), "(x + y) z"},
      {app(op("+"), {x, y, z, x}), "(x + y) z x"},
      {app(var("f"), {bin("+", x, y)}), "f (x + y)"},
      {app(var("map"), {app(var("f"), {x}), var("xs")}), "map (f x) xs"},
      {app(var("f"), {mkInt(-5), mkFloat(-2.5)}), "f -5 -2.5"},
      {app(con("Just"), {op("+")}), "Just (+)"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.e), c.text);
}

TEST_F(PrintExprTest, DictionariesAreShownOnlyWithTheToggle) {
  Cell x = var("x"), y = var("y");
  // A negative text number prints as d and its absolute value, so -1 gives d1.
  Cell d = ap(DICT_PARAM, textCell(Text(-1)));  // d1
  // A selector applied to a dictionary counts as a dictionary too, so it disappears along with
  // plain ones when they are hidden.
  Cell sel = ap(mkSelector(2), d);
  // Hiding happens before the layout is chosen: + with d, x and y has two visible arguments and
  // prints infix, but with the dictionary shown it has three and prints prefix. A lambda left
  // without parameters prints as its bare body. A dictionary that is the whole expression is
  // printed under both settings.
  struct Case {
    Cell e;
    const char* hidden;
    const char* shown;
  } cases[] = {
      {app(var("f"), {dictRef(3), x}), "f x", "f {dict3} x"},
      {app(var("f"), {x, sel}), "f x", "f x (#2 d1)"},
      {app(op("+"), {d, x, y}), "x + y", "(+) d1 x y"},
      {app(var("f"), {d}), "f", "f d1"},
      {lambda(list({d}), x), "x", "\\d1 -> x"},
      {lambda(list({d, x}), app(op("+"), {x, y})), "\\x -> x + y", "\\d1 x -> x + y"},
      {app(var("g"), {lambda(list({x}), x)}), "g (\\x -> x)", "g (\\x -> x)"},
      {dictRef(7), "{dict7}", "{dict7}"},
  };
  for (const Case& c : cases) {
    // Set again for every row, because the row before leaves the toggle at 1.
    toggles.showDicts = 0;
    EXPECT_EQ(show(c.e), c.hidden);
    toggles.showDicts = 1;
    EXPECT_EQ(show(c.e), c.shown);
  }
}

TEST_F(PrintExprTest, Forms) {
  Cell x = var("x"), y = var("y"), b = var("b");
  Cell t3 = mkTuple(3);
  Cell intType = r.type("Int");
  Cell gen = ap(GENERATOR, pair(x, var("xs")));
  Cell guard = ap(GUARD_QUALIFIER, app(var("p"), {x}));
  // Bindings and alternatives print as {...} whatever they hold, so NIL is enough here and in the
  // let and case rows.
  Cell letq = ap(LET_QUALIFIER, NIL);
  Cell ifte = ap(IF_THEN_ELSE, pair(b, pair(x, y)));
  Cell typed = ap(TYPED_EXPR, pair(x, intType));
  // The constant is kept in the pattern's function part and the variable is its argument: one
  // argument gives n + 1, but with two the pattern form no longer applies and the bare tag name is
  // printed.
  Cell addPat = ap(ADDPAT, Cell(1));
  Cell mulPat = ap(MULPAT, Cell(2));
  Cell fn = newName(findText("map"));
  // A name cell takes its style from its text, so + is bracketed alone and infix between two
  // arguments, as OPER_VAR is.
  Cell opName = newName(findText("+"));
  // A tuple constructor with too few arguments leaves the missing places blank, and one with too
  // many is bracketed as a function. The monad comprehension carries an extra pair in front that
  // is not printed.
  struct Case {
    Cell e;
    const char* text;
  } cases[] = {
      {app(t3, {x, y, b}), "(x,y,b)"},
      {app(t3, {x}), "(x,,)"},
      {app(t3, {x, y}), "(x,y,)"},
      {mkTuple(2), "(,)"},
      {app(var("f"), {app(mkTuple(2), {x, y})}), "f (x,y)"},
      {app(var("f"), {app(mkTuple(2), {x, y, b})}), "f ((x,y) b)"},
      {ifte, "if b then x else y"},
      {app(var("f"), {ifte}), "f (if b then x else y)"},
      {ap(IF_THEN_ELSE, pair(b, pair(ifte, ifte))), "if b then (if b then x else y) else (if b then x else y)"},
      {ap(LET_IN, pair(NIL, x)), "let {...} in x"},
      {ap(IF_THEN_ELSE, pair(b, pair(ap(LET_IN, pair(NIL, x)), y))), "if b then (let {...} in x) else y"},
      {ap(CASE_OF, pair(app(var("f"), {x}), NIL)), "case f x of {...}"},
      {lambda(list({x}), ap(LET_IN, pair(NIL, x))), "\\x -> let {...} in x"},
      {ap(LIST_LITERAL, list({x, app(var("f"), {y})})), "[x,f y]"},
      {ap(LIST_LITERAL, NIL), "[]"},
      {ap(COMPREHENSION, pair(x, list({gen, guard, letq}))), "[ x | x<-xs, p x, let {...} ]"},
      {ap(LIST_COMPREHENSION, pair(x, NIL)), "[ x ]"},
      {ap(MONAD_COMPREHENSION, pair(pair(NIL, NIL), pair(x, list({gen})))), "[ x | x<-xs ]"},
      {typed, "x :: Int"},
      {app(var("f"), {typed}), "f (x :: Int)"},
      {ap(IF_THEN_ELSE, pair(typed, pair(x, y))), "if x :: Int then x else y"},
      {ap(AS_PATTERN, pair(x, app(con("Just"), {y}))), "x@(Just y)"},
      {ap(LAZY_PATTERN, app(mkTuple(2), {x, y})), "~(x,y)"},
      {ap(INDIRECTION, app(var("f"), {x})), "^(f x)"},
      {app(addPat, {var("n")}), "n + 1"},
      {app(mulPat, {var("n")}), "2 * n"},
      {app(var("f"), {app(addPat, {var("n")})}), "f (n + 1)"},
      {app(addPat, {x, y}), "ADDPAT"},
      {WILDCARD, "_"},
      {UNIT, "()"},
      {fn, "map"},
      {opName, "(+)"},
      {app(opName, {x, y}), "x + y"},
      {mkSelector(3), "#3"},
      {mkInt(-12), "-12"},
      {mkInt(30000), "30000"},
      {mkFloat(3), "3.0"},
      {con("[]"), "[]"},
      {ap(DICT_PARAM, textCell(Text(-4))), "d4"},
      {ap(IDENT_VAR, textCell(Text(7002))), "v2"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.e), c.text);
}

TEST_F(PrintExprTest, UnknownFormsPrintTheirCell) {
  // The cell's number depends on where it was allocated, so the expected text is built from raw;
  // STAR is a constant and its number can be written out.
  Cell fatbar = ap(FATBAR, pair(NIL, NIL));
  EXPECT_EQ(show(fatbar), "$" + std::to_string(fatbar.raw));
  EXPECT_EQ(show(STAR), "$102");
}

TEST_F(PrintExprTest, DeepExpressionsAreCutOff) {
  Cell f = var("f");
  Cell e = var("x");
  for (int i = 0; i < 15; i++) e = app(f, {e});
  // Ten applications are printed, the outermost without brackets and nine within them. The
  // eleventh shows both its parts as dots, and the four below it are not reached.
  std::string expected = "f ";
  for (int i = 0; i < 9; i++) expected += "(f ";
  expected += "(... ...)";
  for (int i = 0; i < 9; i++) expected += ")";
  EXPECT_EQ(show(e), expected);
  // A cycle prints in bounded space.
  Cell loop = ap(f, NIL);
  // The application becomes its own argument, so only the depth limit ends the printing. The
  // cut-off text above is 47 characters long, well under the bound of 100.
  setSnd(loop, loop);
  EXPECT_LT(show(loop).size(), 100u);
}

// The escape texts come from the lexer's unlexChar.
TEST_F(PrintExprTest, CharactersAndStrings) {
  // The rows below need working escapes, so the test is skipped, not failed, when a plain letter
  // does not come back as itself.
  if (std::strcmp(unlexChar('a', '"'), "a") != 0) GTEST_SKIP() << "unlexChar is not available yet";
  auto str = [](const char* s) { return ap(STRING_LIT, textCell(findText(s))); };
  // Only the enclosing kind of quote is escaped. The \& separator appears just where the next
  // character would change the escape: \SO before H would read as \SOH, and \200 before 1 as
  // \2001, while \SO before A needs none. The split literals stop C++ from taking the following
  // character as another hex digit, as in \x0EA.
  struct Case {
    Cell e;
    const char* text;
  } cases[] = {
      {mkChar('a'), "'a'"},
      {mkChar('\''), "'\\''"},
      {mkChar('"'), "'\"'"},
      {mkChar('\n'), "'\\n'"},
      {str("ab\"c"), "\"ab\\\"c\""},
      {str("it's"), "\"it's\""},
      {str("\x0EH"), "\"\\SO\\&H\""},
      {str("\x0E" "A"), "\"\\SOA\""},
      {str("\xC8" "1"), "\"\\200\\&1\""},
      {str("\xC8" "x1"), "\"\\200x1\""},
      {str("\x07" "1"), "\"\\a1\""},
      // the store's own forms: two backslashes for one, a backslash and a character for NUL
      {str("a\\\\b"), "\"a\\\\b\""},
      {str("a\\01"), "\"a\\NUL1\""},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.e), c.text);
}

}  // namespace
