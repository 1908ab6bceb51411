// Tokens and their values, comments, literals and their errors, layout tokens,
// the repeat string and unlexChar.
#include "helpers.h"
#include "support/names.h"

namespace {

// One token in a compact form: its class and value, or its text.
std::string tokenText(int t) {
  using namespace tokens;
  Cell v = top();
  switch (t) {
    case VARID: return "var(" + show(v) + ")";
    case CONID: return "con(" + show(v) + ")";
    case VARSYM: return "op(" + show(v) + ")";
    case CONSYM: return "conop(" + show(v) + ")";
    case NUMLIT: return "num(" + show(v) + ")";
    case CHARLIT: return "char(" + std::to_string(charOf(v)) + ")";
    case STRINGLIT: return "str(" + show(v) + ")";
    case REPEAT: return "repeat(" + show(v) + ")";
    case DCOLON: return "::";
    case RARROW: return "->";
    case LARROW: return "<-";
    case DARROW: return "=>";
    case DOTDOT: return "..";
    default: break;
  }
  if (t < 256) return std::string(1, static_cast<char>(t));
  return std::string("kw:") + tokenDescription(t);
}

class LexerTest : public InputTest {
 protected:
  // The tokens of the source opened by open, up to end of input, or the error.
  template <class Open>
  std::string tokensOf(Open open) {
    std::string out;
    std::string error = errorOf([&] {
      open();
      input.work.parseStarting = true;
      input.work.startToken = tokens::START_EXPR;
      readToken();
      for (;;) {
        int t = readToken();
        if (t == tokens::END_OF_INPUT) break;
        out += (out.empty() ? "" : " ") + tokenText(t);
        pop();
      }
    });
    return error.empty() ? out : error;
  }
  std::string line(const char* text) {
    return tokensOf([&] { openKeyboardText(text); });
  }
  std::string file(const std::string& text) {
    std::string path = writeFile(text);
    return tokensOf([&] { openScript(path.c_str(), 0); });
  }
};

struct Case {
  const char* text;
  const char* expected;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.text; }

class TokenCases : public LexerTest, public testing::WithParamInterface<Case> {};

TEST_P(TokenCases, ReadsTheTokensOfALine) { EXPECT_EQ(line(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Lexer, TokenCases,
    testing::Values(
        // Comments: any two minus signs at the start of a token; nested braces.
        Case{"x--y", "var(x)"}, Case{"x --> y", "var(x)"}, Case{"x+--y", "var(x) op(+--) var(y)"},
        Case{"a {- b {- c -} d -} e", "var(a) var(e)"}, Case{"a {-}-} b", "var(a) var(b)"},
        // Identifiers, keywords and symbols.
        Case{"_x x' x_1 Ab", "_ var(x) var(x') var(x_1) con(Ab)"},
        Case{"case if then else in of", "kw:keyword \"case\" kw:keyword \"if\" kw:keyword \"then\" "
                                        "kw:keyword \"else\" kw:keyword \"in\" kw:keyword \"of\" {"},
        // After where, let and of a block opens at the next token, unless it is a brace.
        Case{"let x where {y} of", "kw:keyword \"let\" { var(x) kw:keyword \"where\" { var(y) } kw:keyword \"of\" {"},
        Case{"to module hiding", "kw:(Haskell) keyword \"to\" kw:(Haskell) keyword \"module\" "
                                 "kw:(Haskell) keyword \"hiding\""},
        Case{":+ : ~> ~ ~~ :: = .. @ \\ | <- - -> =>",
             "conop(:+) conop(:) op(~>) ~ ~ ~ :: = .. @ \\ | <- - -> =>"},
        Case{"(a,b);[c]`d`", "( var(a) , var(b) ) ; [ var(c) ] ` var(d) `"},
        // Numbers: 16-bit integers, beyond that floats; exponents only after a fraction.
        Case{"0 15161 15162 32767 32768 40000", "num(0) num(15161) num(15162) num(32767) num(32768.0) "
                                                "num(40000.0)"},
        Case{"1.5 2.5e3 1.0e-2 1.5E+1", "num(1.5) num(2500.0) num(0.01) num(15.0)"},
        Case{"1e5 [1..10] 3.x", "num(1) var(e5) [ num(1) .. num(10) ] num(3) op(.) var(x)"},
        // Character literals and every form of escape.
        Case{"'a' '\\n' '\\^A' '\\SOH' '\\SO' '\\DEL' '\\o101' '\\x41' '\\65' '\\'' '\\\\' '\\^\\'",
             "char(97) char(10) char(1) char(1) char(14) char(127) char(65) char(65) char(65) char(39) "
             "char(92) char(28)"},
        Case{"'\\255' '\\xff' '\\o377' '\\NUL' '\\SP'", "char(255) char(255) char(255) char(0) char(32)"},
        // Strings: \& and gaps yield nothing; NUL and backslash are stored escaped.
        Case{"\"ab\\&c\" \"a\\   \\b\" \"\" \"x\\0y\\\\z\"", "str(\"abc\") str(\"ab\") str(\"\") "
                                                           "str(\"x\\0y\\\\z\")"}), RowName());

TEST_F(LexerTest, TheKeywordTableAndTheTokenValues) {
  EXPECT_EQ(line("infixl infixr infix primitive class instance default deriving interface import renaming "
                 "data type"),
            "kw:keyword \"infixl\" kw:keyword \"infixr\" kw:keyword \"infix\" kw:keyword \"primitive\" "
            "kw:keyword \"class\" kw:keyword \"instance\" kw:(Haskell) keyword \"default\" "
            "kw:(Haskell) keyword \"deriving\" kw:(Haskell) keyword \"interface\" "
            "kw:(Haskell) keyword \"import\" kw:(Haskell) keyword \"renaming\" kw:keyword \"data\" "
            "kw:keyword \"type\"");
  // Identifiers and symbols carry tagged texts; other tokens carry their line.
  clearStack();
  openKeyboardText("Ab + :+ x =");
  EXPECT_EQ(readToken(), tokens::CONID);
  EXPECT_EQ(cellKind(top()), IDENT_CON);
  EXPECT_EQ(readToken(), tokens::VARSYM);
  EXPECT_EQ(cellKind(top()), OPER_VAR);
  EXPECT_EQ(readToken(), tokens::CONSYM);
  EXPECT_EQ(cellKind(top()), OPER_CON);
  EXPECT_EQ(readToken(), tokens::VARID);
  EXPECT_EQ(cellKind(top()), IDENT_VAR);
  EXPECT_EQ(readToken(), '=');
  EXPECT_EQ(top(), mkInt(0));
  EXPECT_EQ(stack.sp, 4);
}

class LexErrors : public LexerTest, public testing::WithParamInterface<Case> {};

TEST_P(LexErrors, ReportsTheError) { EXPECT_EQ(line(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Lexer, LexErrors,
    testing::Values(
        Case{"x {- a", "ERROR: Unterminated nested comment {- ..."},
        Case{"''", "ERROR: Illegal character constant"}, Case{"'", "ERROR: Illegal character constant"},
        Case{"'ab'", "ERROR: Improperly terminated character constant"},
        Case{"'\\256'", "ERROR: Decimal character escape out of range"},
        Case{"'\\x100'", "ERROR: Hexadecimal character escape out of range"},
        Case{"'\\o400'", "ERROR: Octal character escape out of range"},
        Case{"'\\x'", "ERROR: Empty hexadecimal character escape"},
        Case{"'\\o'", "ERROR: Empty octal character escape"},
        Case{"'\\^a'", "ERROR: Unrecognised escape sequence `\\^a'"},
        Case{"'\\ '", "ERROR: Illegal use of gap in character constant"},
        Case{"'\\&'", "ERROR: Illegal use of \\& in character constant"},
        Case{"'\\DX'", "ERROR: Illegal character escape sequence \"\\DX\""},
        Case{"'\\q'", "ERROR: Illegal character escape sequence \"\\q\""},
        Case{"\"a\\  b\"", "ERROR: Missing `\\' terminating string literal gap"},
        Case{"\"abc", "ERROR: improperly terminated string"},
        Case{"\"a\tb\"", "ERROR: Non printable character '\\9' in constant"},
        Case{"1.5e", "ERROR: Missing digits in exponent"}, Case{"1.5e+x", "ERROR: Missing digits in exponent"},
        Case{"x \x01", "ERROR: Unrecognised character '\\1' in column 3"},
        Case{"ab \xc8", "ERROR: Unrecognised character '\\200' in column 4"},
        Case{"}", "ERROR: Misplaced `}'"},
        Case{"$$", "ERROR: Cannot use $$ without any previous input"}), RowName());

TEST_F(LexerTest, TheTokenLengthLimitIs250Characters) {
  std::string ok(250, 'a');
  EXPECT_EQ(line(ok.c_str()), "var(" + ok + ")");
  std::string tooLong(251, 'a');
  EXPECT_EQ(line(tooLong.c_str()), "ERROR: Maximum token length (250) exceeded");
  // An escaped backslash takes two places: 249 characters and one more do not fit.
  std::string str = "\"" + std::string(249, 'b') + "\\\\\"";
  EXPECT_EQ(line(str.c_str()), "ERROR: Maximum token length (250) exceeded");
  str = "\"" + std::string(248, 'b') + "\\\\\"";
  EXPECT_EQ(line(str.c_str()), "str(\"" + std::string(248, 'b') + "\\\\\")");
}

TEST_F(LexerTest, LayoutTokensAndTabStops) {
  EXPECT_EQ(file("f = x where\n  a = 1\n  b = 2\n\n  c = 3\nd = e where { g = h }\n"),
            "var(f) = var(x) kw:keyword \"where\" { var(a) = num(1) ; var(b) = num(2) ; var(c) = num(3) } "
            "var(d) = var(e) kw:keyword \"where\" { var(g) = var(h) }");
  // Tab stops at 1, 9, 17: both blocks open at column 9, so p continues the inner one, and one line closes both.
  EXPECT_EQ(file("f = g where\n\th = k where\n    \tm = n\n\tp = q\nr\n"),
            "var(f) = var(g) kw:keyword \"where\" { var(h) = var(k) kw:keyword \"where\" { var(m) = var(n) ; "
            "var(p) = var(q) } } var(r)");
  // An explicit } closes the implicit blocks inside its own.
  EXPECT_EQ(file("x = { a where b = c }"),
            "var(x) = { var(a) kw:keyword \"where\" { var(b) = var(c) } }");
}

TEST_F(LexerTest, LineAndColumnFollowTheWindow) {
  std::string path = writeFile("ab\n\tc  d\n");
  openScript(path.c_str(), 0);
  skipWhitespace();
  EXPECT_EQ(input.work.line, 1);
  EXPECT_EQ(input.work.column, 1);
  readToken();
  skipWhitespace();
  EXPECT_EQ(input.work.line, 2);
  EXPECT_EQ(input.work.column, 9);
  readToken();
  skipWhitespace();
  EXPECT_EQ(input.work.column, 12);
  readToken();
  EXPECT_EQ(readToken(), tokens::END_OF_INPUT);
  EXPECT_EQ(input.work.column, 0);
  EXPECT_EQ(input.work.inputMode, NO_INPUT);
}

// A file is read in blocks: a word, a run of spaces, a symbol and a line
// comment slid across the first block's end read as anywhere else, and the
// column after them counts every character.
TEST_F(LexerTest, TokensAndColumnsAcrossTheEndOfABlock) {
  for (int pad = 4070; pad <= 4100; pad++) {
    std::string text = "a =" + std::string(static_cast<std::size_t>(pad), ' ') +
                       "bcdef +++ -- note\nghij \x01";
    EXPECT_EQ(file(text), "ERROR: Unrecognised character '\\1' in column 6") << pad;
    text = "a =" + std::string(static_cast<std::size_t>(pad), ' ') + "bcdef +++ -- note\ng\n";
    EXPECT_EQ(file(text), "var(a) = var(bcdef) op(+++) var(g)") << pad;
    text = "a =" + std::string(static_cast<std::size_t>(pad), ' ') + "bcdef\t\x01";
    EXPECT_EQ(file(text), "ERROR: Unrecognised character '\\1' in column " +
                              std::to_string((3 + pad + 5) / 8 * 8 + 9)) << pad;
  }
}

TEST_F(LexerTest, NestingLimitIsOneHundredBlocks) {
  std::string text;
  for (int i = 0; i < 100; i++) text += std::string(static_cast<std::size_t>(i), ' ') + "a where\n";
  EXPECT_NE(file(text).find("var(a)"), std::string::npos);
  text += std::string(100, ' ') + "a where\n" + std::string(101, ' ') + "b\n";
  EXPECT_EQ(file(text), "ERROR: Too many levels of program nesting");
}

TEST_F(LexerTest, TheRepeatStringStandsForTheLastExpression) {
  openKeyboardText("f 1");
  parseExpression();
  EXPECT_EQ(line("$$ 2"), "repeat((f 1)) num(2)");
  // Only at the prompt: in a script $$ is an operator.
  EXPECT_EQ(file("$$"), "op($$)");
  static char it[] = "it";
  settings.repeatString = it;
  EXPECT_EQ(line("it"), "repeat((f 1))");
}

TEST_F(LexerTest, UnlexCharIsTheInverseOfTheEscapes) {
  struct {
    int c;
    char quote;
    const char* text;
  } cases[] = {{'a', '\'', "a"},    {'\'', '\'', "\\'"},  {'"', '\'', "\""},     {'"', '"', "\\\""},
               {7, '\'', "\\a"},    {10, '"', "\\n"},     {0, '"', "\\NUL"},     {127, '"', "\\DEL"},
               {14, '"', "\\SO"},   {200, '"', "\\200"},  {-56, '"', "\\200"},   {'\\', '"', "\\"}};
  for (const auto& c : cases) EXPECT_STREQ(unlexChar(c.c, c.quote), c.text) << c.c;
}

}  // namespace
