// Parse trees of expressions and scripts, the declarations handed over while
// parsing, fixities, layout and the syntax errors with their contexts and lines.
#include <chrono>

#include "helpers.h"
#include "support/names.h"

namespace {

struct Case {
  const char* text;
  const char* expected;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Case; a
// failing row then shows its source text instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.text; }

// Expressions at the prompt, with the fixities of a small prelude.
class ExprCases : public InputTest, public testing::WithParamInterface<Case> {
 protected:
  // Runs after the base set-up, which provides the installation that the fixities are added to.
  // Operators left out here, such as ?, act as non-associative and bind tighter than these: a == b
  // ? c groups as (== a (? b c)), while a ? b ? c is ambiguous.
  void SetUp() override {
    InputTest::SetUp();
    addSyntax(0, findText("+"), LEFT_ASS | 6);
    addSyntax(0, findText("-"), LEFT_ASS | 6);
    addSyntax(0, findText("*"), LEFT_ASS | 7);
    addSyntax(0, findText("++"), RIGHT_ASS | 5);
    addSyntax(0, findText("=="), NON_ASS | 4);
  }
};

TEST_P(ExprCases, BuildsTheTree) { EXPECT_EQ(expr(GetParam().text), GetParam().expected); }

// A right side is a pair of line and body, and the line is 0 at the prompt, so y = 1 prints as (y
// (0 1)). A list whose first element is itself an application merges into one spine: the
// one-binding list prints as (y (0 1) []), and a LET then adds its body as the last item. Bindings
// are listed newest first, so let { x = 1; y = 2 } in x gives (y (0 2) (x (0 1) []) x), while case
// alternatives and list elements keep source order.
INSTANTIATE_TEST_SUITE_P(
    Parser, ExprCases,
    testing::Values(
        // Negation folds integer literals only.
        Case{"- 5", "-5"}, Case{"- 5.0", "(negate 5.0)"}, Case{"- y", "(negate y)"},
        Case{"-32767", "-32767"}, Case{"a - - 1", "(- a -1)"}, Case{"f (- x)", "(f (negate x))"},
        // Sections.
        Case{"(+ 1)", "(flip + 1)"}, Case{"(1 +)", "(+ 1)"}, Case{"(- 1)", "-1"}, Case{"(f x +)", "(+ (f x))"},
        Case{"(`div` 2)", "(flip div 2)"}, Case{"(+)", "+"}, Case{"(-)", "-"}, Case{"(:+)", ":+"},
        // Sequences, lists, tuples and comprehensions.
        Case{"[1 ..]", "(enumFrom 1)"}, Case{"[1, 3 ..]", "(enumFromThen 1 3)"},
        Case{"[1 .. 10]", "(enumFromTo 1 10)"}, Case{"[1, 3 .. 10]", "(enumFromThenTo 1 3 10)"},
        Case{"[x]", "LIST{(x [])}"}, Case{"[x, y, z]", "LIST{(x (y (z [])))}"},
        Case{"(a, b, c)", "((,3) a b c)"}, Case{"()", "()"},
        Case{"[x | x <- xs, x > 1, let {y = 2}, z = 3]",
             "COMP{(x (GEN{(x xs)} (GUARD{(> x 1)} (LETQ{(y (0 2) [])} (LETQ{(z (0 3) [])} [])))))}"},
        // Operator chains by fixity; one operator needs none.
        Case{"a + b * c", "(+ a (* b c))"}, Case{"a * b + c", "(+ (* a b) c)"},
        Case{"a - b - c", "(- (- a b) c)"}, Case{"a ++ b ++ c", "(++ a (++ b c))"},
        Case{"a + b ++ c", "(++ (+ a b) c)"}, Case{"a + b * c + d", "(+ (+ a (* b c)) d)"},
        Case{"a ? b", "(? a b)"}, Case{"f `g` h", "(g f h)"}, Case{"a :+ b", "(:+ a b)"},
        Case{"a == b == c", "ERROR: Ambiguous use of operator \"==\" with \"==\""},
        Case{"a ? b ? c", "ERROR: Ambiguous use of operator \"?\" with \"?\""},
        Case{"a == b ? c", "(== a (? b c))"},
        // Annotations, conditionals, lambdas, let, case, where, patterns.
        Case{"a + b :: Int", "TYPED{(+ a b Int)}"},
        Case{"x :: Eq a => a -> [a]", "TYPED{(x CTX{(Eq a [] (-> a (List a)))})}"},
        Case{"if x then 1 else 2 + 3", "IF{(x (1 (+ 2 3)))}"},
        Case{"\\x y -> x + 1", "LAMBDA{(x (y []) (0 (+ x 1)))}"},
        Case{"let y = 1 in y + 1", "LET{(y (0 1) [] (+ y 1))}"},
        Case{"let { x = 1; y = 2 } in x", "LET{(y (0 2) (x (0 1) []) x)}"},
        Case{"case x of { 1 -> a; _ | b -> c | d -> e where e = f }",
             "CASE{(x (1 (0 a) (_ LET{(e (0 f) [] GUARDS{(0 (b c) (0 (d e) []))})} [])))}"},
        Case{"x where x = 1", "LET{(x (0 1) [] x)}"}, Case{"f x@(Just ~y) _", "(f AS{(x (Just LAZY{y}))} _)"},
        Case{"'a' \"s\"", "('a' \"s\")"},
        // Syntax errors name the error production that the parser reaches.
        Case{"(+ f x)", "ERROR: Syntax error in expression (unexpected symbol \"x\")"},
        Case{"f \\x -> x", "ERROR: Syntax error in input (unexpected backslash (lambda))"},
        Case{"", "ERROR: Syntax error in expression (unexpected end of input)"},
        Case{"case x of y", "ERROR: Syntax error in case expression (unexpected token)"},
        Case{"(a, b", "ERROR: Syntax error in expression (unexpected end of input)"}),
    RowName());

class ParserTest : public InputTest {};

// The three steps depend on their order, as each successful parse replaces the kept expression.
// Both $$ in the second line stand for (f 1), and the third line then yields the whole second
// tree, not (f 1) again.
TEST_F(ParserTest, AnExpressionIsKeptForTheRepeatToken) {
  EXPECT_EQ(expr("f 1"), "(f 1)");
  EXPECT_EQ(expr("g $$ $$"), "(g (f 1) (f 1))");
  EXPECT_EQ(expr("$$"), "(g (f 1) (f 1))");
}

// Declarations, newest first, with the line of each right side.
TEST_F(ParserTest, ValueDeclarationsAndTheirRightSides) {
  struct {
    const char* text;
    const char* vals;
  } cases[] = {
      {"x = 1\ny = 2", "[(y (2 2)); (x (1 1))]"},
      {"f x\n  | x = 1\n  | otherwise = 2\n  where y = 3\ng = 4",
       "[(g (5 4)); (f x LET{(y (4 3) [] GUARDS{(2 (x 1) (3 (otherwise 2) []))})})]"},
      {"f x = y, if x\n    = z, x", "[(f x GUARDS{(1 (x y) (2 (x z) []))})]"},
      {"x :: (Eq a, Text a) => a", "[(SIG (1 (x [] CTX{(Eq a (Text a []) a)})))]"},
      {"a, b :: Int", "[(SIG (1 (b (a []) Int)))]"},
      {"f x = let y = 1 in y", "[(f x (1 LET{(y (1 1) [] y)}))]"},
      // The top-level block opens at the first token, wherever it is.
      {"   f = 1\n   g = 2\n", "[(g (2 2)); (f (1 1))]"},
      // Module syntax is accepted and ignored.
      {"module M where\nimport N hiding (x)\nf = 1\n", "[(f (3 1))]"},
      {"module M (T(..), f) where { f = 1 }\nmodule N where { g = 2 }", "[(g (2 2)); (f (1 1))]"},
      {"default (Int)\nf = 1", "[(f (2 1))]"},
      {"module M (T(..), C(A, (:+)), D(f, g), V(), f, (+), N..) where\n"
       "import N (x, T(A), U(..)) renaming (x to y, (+) to (-), T to U, (:+) to (:-))\n"
       "import \"P\" hiding (z)\ndata T = A | B deriving Eq\ntype L = [] Int\ninfixl 5 `Cons`, :+\n"
       "f = let { x = 1; } in x\n",
       "[(f (7 LET{(x (7 1) [] x)}))]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(script(c.text), "") << c.text;
    EXPECT_EQ(showList(scriptLists.valDefns), c.vals) << c.text;
  }
}

TEST_F(ParserTest, TypeDefinitionsAreRecordedWhileParsing) {
  ASSERT_EQ(script("data T a = A a | B | a :* a deriving (Eq, Text)\ntype S a = [a]\n"
                   "type R = Int in f, g :: Int\nf = 1\ng = 2"),
            "");
  Cell t = findTycon(findText("T")), s = findTycon(findText("S")), r = findTycon(findText("R"));
  // Type constructors are not pairs, and show prints such cells as # and their raw number, so the
  // expected text has to be built from the cells found by name. The list runs newest first: R, S,
  // T.
  EXPECT_EQ(showList(scriptLists.tyconDefns), "[#" + std::to_string(r.raw) + "; #" + std::to_string(s.raw) +
                                                   "; #" + std::to_string(t.raw) + "]");
  // The definition pairs the left side T a with its constructors, which stay in source order,
  // unlike the list of definitions. The infix a :* a is stored with the constructor in front.
  EXPECT_EQ(show(tycon(t).defn), "(T a (A a (B (:* a a []))))");
  EXPECT_EQ(tycon(t).what, Cell(DATA_DEFN));
  EXPECT_EQ(tycon(t).arity, 1);
  EXPECT_EQ(show(tycon(s).defn), "(S a (List a))");
  EXPECT_EQ(tycon(s).what, Cell(SYNONYM_DEFN));
  EXPECT_EQ(tycon(r).what, Cell(RESTRICTED_SYNONYM_DEFN));
  EXPECT_EQ(tycon(r).line, 3);
  EXPECT_EQ(showList(scriptLists.restrictedSynonyms),
            "[(#" + std::to_string(r.raw) + " (SIG (3 (g [] Int)) (f [])))]");
  // Tuple and function types share the forms of expressions.
  ASSERT_EQ(script("type P a = (a, [a], (,) a a, () -> (->) a a)"), "");
  // snd drops the left side P a and leaves only the type on the right.
  EXPECT_EQ(show(snd(tycon(findTycon(findText("P"))).defn)),
            "((,4) a (List a) ((,2) a a) (-> () (-> a a)))");
}

TEST_F(ParserTest, ClassesAndInstancesAreRecordedWhileParsing) {
  ASSERT_EQ(script("class Eq a => Ord a where\n  (<), (<=) :: a -> a -> Bool\n  x <= y = x < y\n"
                   "instance (Eq a, Eq b) => Eq (a, b) where\n  x == y = True\ninstance Eq Int"),
            "");
  ASSERT_EQ(length(scriptLists.classDefns), 1);
  ClassRecord& c = cclass(fst(scriptLists.classDefns));
  EXPECT_STREQ(textToStr(c.text), "Ord");
  EXPECT_EQ(c.arity, 1);
  EXPECT_EQ(c.line, 1);
  EXPECT_EQ(show(c.head), "(Ord a)");
  EXPECT_EQ(showList(c.supers), "[(Eq a)]");
  EXPECT_EQ(showList(c.members), "[(<= x y (3 (< x y))); (SIG (2 (<= (< []) (-> a (-> a Bool)))))]");
  ASSERT_EQ(length(scriptLists.instDefns), 2);
  InstanceRecord& i = inst(fst(snd(scriptLists.instDefns)));
  EXPECT_EQ(i.line, 4);
  EXPECT_EQ(show(i.head), "(Eq ((,2) a b))");
  EXPECT_EQ(showList(i.context), "[(Eq a); (Eq b)]");
  EXPECT_EQ(showList(i.members), "[(== x y (5 True))]");
  EXPECT_EQ(inst(fst(scriptLists.instDefns)).members, Cell(NIL));
}

TEST_F(ParserTest, FixityDeclarationsTakeEffectWhereTheyStand) {
  ASSERT_EQ(script("infixl 7 *\nx = a * b + c\ninfixl 6 +, -\ninfixr `op`\ny = a * b + c - d\n"
                   "z = a `op` b `op` c"),
            "");
  // Declarations come newest first, but the operators of a single declaration keep their written
  // order, hence + before -.
  EXPECT_EQ(showList(scriptLists.opDefns), "[op; +; -; *]");
  EXPECT_EQ(syntaxOf(findText("op")), RIGHT_ASS | 9);
  EXPECT_EQ(syntaxOf(findText("-")), LEFT_ASS | 6);
  EXPECT_EQ(showList(scriptLists.valDefns),
            "[(z (6 (op a (op b c)))); (y (5 (- (+ (* a b) c) d))); (x (2 (* a (+ b c))))]");
}

// Errors of whole scripts: the report names the line of the lookahead token.
TEST_F(ParserTest, ScriptErrorsAndTheirLines) {
  // Nests deeply enough to exhaust the parser's stack. It is declared before the table because the
  // last row keeps only a pointer into it.
  std::string deep = "x = " + std::string(150, '(') + "1" + std::string(150, ')');
  struct {
    const char* text;
    std::string expected;
  } cases[] = {
      {"", "ERROR \"s\" (line 1): Syntax error in definition (unexpected end of input)"},
      {"{ f = 1 }", "ERROR \"s\" (line 1): Syntax error in definition (unexpected token)"},
      {"-- only a comment\n{- and another -}\n",
       "ERROR \"s\" (line 3): Syntax error in definition (unexpected end of input)"},
      {"x = 1\n}", "ERROR \"s\" (line 2): Misplaced `}'"},
      {"x = 1\ny = = 2", "ERROR \"s\" (line 2): Syntax error in expression (unexpected `=')"},
      {"x = 1\n\n    {- open\n", "ERROR \"s\" (line 3): Unterminated nested comment {- ..."},
      {"class Eq => C a", "ERROR \"s\" (line 1): Class \"Eq\" must have at least one argument"},
      {"class a => C a", "ERROR \"s\" (line 1): Syntax error in class expression (unexpected `=>)"},
      {"x :: a b => b", "ERROR \"s\" (line 1): Syntax error in class expression (unexpected `=>)"},
      {"infixl 10 +", "ERROR \"s\" (line 1): Precedence value must be an integer in the range [0..9]"},
      {"infixl 1.5 +", "ERROR \"s\" (line 1): Precedence value must be an integer in the range [0..9]"},
      {"infix 4 ==\n\nx = a == b == c", "ERROR \"s\" (line 3): Ambiguous use of operator \"==\" with \"==\""},
      {"infix +\ninfixl 3 +", "ERROR \"s\" (line 2): Attempt to redefine syntax of operator \"+\""},
      {"data T = a", "ERROR \"s\" (line 1): Syntax error in data constructor (unexpected token)"},
      {"data T = A |\n", "ERROR \"s\" (line 2): Syntax error in data type definition (unexpected token)"},
      {"data 1 = A", "ERROR \"s\" (line 1): Syntax error in type defn lhs (unexpected numeric literal)"},
      {"type T = (", "ERROR \"s\" (line 1): Syntax error in type expression (unexpected token)"},
      {"primitive 1", "ERROR \"s\" (line 1): Syntax error in primitive defn (unexpected numeric literal)"},
      {"f x | = 1", "ERROR \"s\" (line 1): Syntax error in expression (unexpected `=')"},
      {"f x y", "ERROR \"s\" (line 1): Syntax error in declaration (unexpected token)"},
      {"import 1", "ERROR \"s\" (line 1): Syntax error in import declaration (unexpected numeric literal)"},
      {"module 1", "ERROR \"s\" (line 1): Syntax error in module definition (unexpected numeric literal)"},
      {"f = case x of\n  1 -> 2\n  y", "ERROR \"s\" (line 3): Syntax error in case expression (unexpected token)"},
      // Inside explicit braces a missing brace is not closed by layout.
      {"f = let { x = 1 in x", "ERROR \"s\" (line 1): Syntax error in definition (unexpected keyword \"in\")"},
      // A line left of the first token's column closes the top-level block.
      {"    f = 1\ng = 2", "ERROR \"s\" (line 2): Syntax error in input (unexpected symbol \"g\")"},
      {deep.c_str(), "ERROR \"s\" (line 1): Parser overflow"},
  };
  for (const auto& c : cases) EXPECT_EQ(script(c.text), c.expected) << c.text;
}

TEST_F(ParserTest, LiterateScripts) {
  const char* text = "A comment.\n\n> f = 1\n>   + 2\n\n  more comment\n\n> g = 2\n";
  EXPECT_EQ(script(text, ".lhs"), "");
  EXPECT_EQ(showList(scriptLists.valDefns), "[(g (8 2)); (f (3 (+ 1 2)))]");
  // The toggle decides for extensions that are neither; .ws and friends are plain.
  toggles.literate = 1;
  EXPECT_EQ(script(text, ".txt"), "");
  EXPECT_EQ(script("x = 1", ".ws"), "");
  toggles.literate = 0;
  EXPECT_EQ(script("> x = 1", ".txt"),
            "ERROR \"s\" (line 1): Syntax error in definition (unexpected symbol \">\")");
  // The literate toggle is 0 by now, so the extension alone makes these scripts literate.
  EXPECT_EQ(script("comment\n> x = 1\n", ".lhs"), "ERROR \"s\" (line 2): Program line next to comment");
  EXPECT_EQ(script("> x = 1\ncomment\n", ".lit"), "ERROR \"s\" (line 2): Program line next to comment");
  EXPECT_EQ(script("just words\n", ".verb"), "ERROR \"s\" (line 2): Empty script - perhaps you forgot the `>'s?");
  // Switches off both the check for adjacent comments and the one for empty scripts. "just words"
  // then reaches the parser as a script without any tokens and fails there instead. TearDown
  // restores the toggles.
  toggles.literateErrors = 0;
  EXPECT_EQ(script("comment\n> x = 1\n", ".lhs"), "");
  EXPECT_EQ(script("just words\n", ".lws"),
            "ERROR \"s\" (line 2): Syntax error in definition (unexpected end of input)");
}

TEST_F(ParserTest, AFailedParseLeavesNothingBehind) {
  // Fails with a parenthesis, an explicit brace and two implicit blocks still open, so leftover
  // layout state would upset the next parse.
  EXPECT_EQ(script("f = g where\n  h = let { k = (1"), "ERROR \"s\" (line 2): Syntax error in expression (unexpected end of input)");
  EXPECT_EQ(script("x = y"), "");
  EXPECT_EQ(showList(scriptLists.valDefns), "[(x (1 y))]");
  // Checked after a parse that succeeds, because errorOf clears the stack itself when one fails.
  EXPECT_EQ(stack.sp, -1);
  // An error in the middle of a typed line: the next line is read afresh.
  EXPECT_EQ(expr("f ("), "ERROR: Syntax error in expression (unexpected end of input)");
  EXPECT_EQ(expr("g"), "g");
}

TEST_F(ParserTest, UnableToOpenAScript) {
  // Calls parseScript directly, since script() would create the file first.
  EXPECT_EQ(errorOf([] { parseScript("/nonexistent/x.ws", 0); }), "ERROR: Unable to open file");
}

// A script of 5000 lines: the parse is linear and keeps the control stack
// balanced; its time is printed, not tested.
class LargeScript : public ParserTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // The base set-up has already made an installation, so INSTALL and RESET are broadcast again
    // after the heap size changes.
    settings.heapSize = MAX_HEAP;
    controlBroadcast(Control::INSTALL);
    controlBroadcast(Control::RESET);
  }
};

TEST_F(LargeScript, ParsesInMilliseconds) {
#ifdef WENDLE_ROOT_CHECK
  const int blocks = 100;  // a collection before every pair makes the full size slow
#else
  const int blocks = 1000;
#endif
  std::string text;
  // Each round adds five lines but two top-level declarations, since h belongs to the where of g.
  // Repeated definitions of f are not merged by the parser, so 1000 rounds leave 2000 entries.
  for (int i = 0; i < blocks; i++)
    text += "f (x:xs) = x : f xs\n-- a comment\ng = h 1 where h = k\n\n{- a {- nested -} comment -}\n";
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(script(text), "");
  auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("parsed %d lines in %.1f ms\n", 5 * blocks, ms);
  EXPECT_EQ(length(scriptLists.valDefns), 2 * blocks);
  EXPECT_EQ(stack.sp, -1);
}

}  // namespace
