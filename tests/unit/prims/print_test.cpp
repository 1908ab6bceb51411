// The lazy printers through writeString: numbers, constructors with precedences
// and fixities, tuples, lists, strings, characters and failures shown in braces.
#include <functional>

#include "input/input.h"
#include "prims_fixture.h"

namespace {

// Binds the constructors and primitives that the cases build values from. Its members are public
// because the builders in printCases reach them from outside the class.
class PrintTest : public PrimsTest {
 public:
  // The field pair hides the global function of that name, so tests of this class write ::pair for
  // the latter.
  Cell just, pair, plus, backPair, undefined;
  void SetUp() override {
    PrimsTest::SetUp();
    just = con("Just", 1, 1);
    pair = con(":+", 2, 0);
    // Associativity and precedence go into one value. Being left associative at 5, a left-nested
    // :+ prints without parentheses and a right-nested one as 1 :+ (2 :+ 3).
    addSyntax(0, findText(":+"), LEFT_ASS | 5);
    backPair = con("Pair", 2, 0);
    // The mirror case: right associative, so right nesting needs no parentheses. The name is a
    // word, so it is printed between backquotes when infix.
    addSyntax(0, findText("Pair"), RIGHT_ASS | 4);
    plus = prim("primPlusInt");
    undefined = newName(findText("undefined"));
    addPrim(0, undefined, "primFail", NIL);
  }
  // Builds the string as explicit cons cells, unlike str, which makes one literal. That lets a
  // failure stand at a chosen place: chars("ab", undefined) is 'a' : 'b' : undefined. An empty s
  // gives rest itself.
  Cell chars(const char* s, Cell rest) {
    if (!*s) return rest;
    // The cast keeps characters above 127 from becoming negative where char is signed.
    return ap2(constructors.nameCons, mkChar(static_cast<unsigned char>(*s)), chars(s + 1, rest));
  }
};

struct PrintCase {
  const char* expected;
  // A function and not a Cell, because the table is initialised before a test has set up its
  // installation; the value is built when the test runs.
  std::function<Cell(PrintTest&)> value;
};

// Parentheses depend on the place of a value: -3 gets them as the argument of Just, while -2 as
// right operand in Just (1 :+ -2) does not. Incomplete tuples keep their commas, as in (1,). A
// failing tail is joined with ++, whereas a failing element stays in its place in the list.
const PrintCase printCases[] = {
    {"-3", []([[maybe_unused]] PrintTest& t) { return kept::mkInt(-3); }},
    {"-32768", []([[maybe_unused]] PrintTest& t) { return kept::mkInt(-32768); }},
    {"Just (-3)", []([[maybe_unused]] PrintTest& t) { return kept::ap(t.just, kept::mkInt(-3)); }},
    {"Just (Just 1)", []([[maybe_unused]] PrintTest& t) { return kept::ap(t.just, kept::ap(t.just, kept::mkInt(1))); }},
    {"Just (-1.5)", []([[maybe_unused]] PrintTest& t) { return kept::ap(t.just, kept::mkFloat(-1.5)); }},
    {"3.0", []([[maybe_unused]] PrintTest& t) { return kept::mkFloat(3); }},
    {"(1,2)", []([[maybe_unused]] PrintTest& t) { return t.tuple({kept::mkInt(1), kept::mkInt(2)}); }},
    {"(-1,(),'x')", []([[maybe_unused]] PrintTest& t) { return t.tuple({kept::mkInt(-1), UNIT, mkChar('x')}); }},
    {"(1,)", []([[maybe_unused]] PrintTest& t) { return kept::ap(mkTuple(2), kept::mkInt(1)); }},
    {"(,)", []([[maybe_unused]] PrintTest& t) { return mkTuple(2); }},
    {"[1, 2, 3]", []([[maybe_unused]] PrintTest& t) { return t.list({kept::mkInt(1), kept::mkInt(2), kept::mkInt(3)}); }},
    {"[]", []([[maybe_unused]] PrintTest& t) { return constructors.nameNil; }},
    {"[[], [True]]", []([[maybe_unused]] PrintTest& t) { return t.list({constructors.nameNil, t.list({constructors.nameTrue})}); }},
    {"\"a\\\"b'\"", []([[maybe_unused]] PrintTest& t) { return t.str("a\"b'"); }},
    {"'\"'", []([[maybe_unused]] PrintTest& t) { return mkChar('"'); }},
    {"'\\''", []([[maybe_unused]] PrintTest& t) { return mkChar('\''); }},
    {"1 :+ 2 :+ 3", []([[maybe_unused]] PrintTest& t) { return t.ap2(t.pair, t.ap2(t.pair, kept::mkInt(1), kept::mkInt(2)), kept::mkInt(3)); }},
    {"1 :+ (2 :+ 3)", []([[maybe_unused]] PrintTest& t) { return t.ap2(t.pair, kept::mkInt(1), t.ap2(t.pair, kept::mkInt(2), kept::mkInt(3))); }},
    {"Just (1 :+ -2)", []([[maybe_unused]] PrintTest& t) { return kept::ap(t.just, t.ap2(t.pair, kept::mkInt(1), kept::mkInt(-2))); }},
    {"1 `Pair` 2 `Pair` 3", []([[maybe_unused]] PrintTest& t) { return t.ap2(t.backPair, kept::mkInt(1), t.ap2(t.backPair, kept::mkInt(2), kept::mkInt(3))); }},
    {"(1 :+)", []([[maybe_unused]] PrintTest& t) { return kept::ap(t.pair, kept::mkInt(1)); }},
    {"(:+)", []([[maybe_unused]] PrintTest& t) { return t.pair; }},
    // A function is shown, its arguments not evaluated.
    {"Just (primPlusInt (primPlusInt 1 2))",
     []([[maybe_unused]] PrintTest& t) { return kept::ap(t.just, kept::ap(t.plus, t.ap2(t.plus, kept::mkInt(1), kept::mkInt(2)))); }},
    {"{dict}", []([[maybe_unused]] PrintTest& t) { return kept::ap(DICT_REF, Cell(0)); }},
    // Failures are shown unevaluated in braces and the output goes on.
    {"[1, 2] ++ {undefined}",
     []([[maybe_unused]] PrintTest& t) { return t.ap2(constructors.nameCons, kept::mkInt(1), t.ap2(constructors.nameCons, kept::mkInt(2), t.undefined)); }},
    {"[{undefined}, 2]", []([[maybe_unused]] PrintTest& t) { return t.list({t.undefined, kept::mkInt(2)}); }},
    {"\"ab\" ++ {undefined}", []([[maybe_unused]] PrintTest& t) { return t.chars("ab", t.undefined); }},
    {"\"a\" ++ [{undefined}, 'c']", []([[maybe_unused]] PrintTest& t) { return t.chars("a", t.list({t.undefined, mkChar('c')})); }},
    {"Just {error \"boom\"}", []([[maybe_unused]] PrintTest& t) { return kept::ap(t.just, kept::ap(internals.error, t.str("boom"))); }},
};

TEST_F(PrintTest, ValuesPrintWithPrecedencesFixitiesAndFailures) {
  // The cases share one installation, and EXPECT_EQ lets the remaining ones run after a mismatch.
  for (const PrintCase& c : printCases) EXPECT_EQ(shown(c.value(*this)), c.expected);
}

TEST_F(PrintTest, NonPrintableCharactersUseTheLexersEscapes) {
  // An empty result from unlexChar means that there are no escapes to compare with, so the test is
  // skipped instead of failing.
  if (!*unlexChar('\n', '"')) GTEST_SKIP() << "escape table not available";
  // The escape is the decimal code: character 200 gives \200.
  EXPECT_EQ(shown(mkChar(200)), "'\\200'");
  EXPECT_EQ(shown(str("a\nb")), "\"a\\nb\"");
  EXPECT_EQ(shown(mkChar(0)), "'\\NUL'");
}

TEST_F(PrintTest, PrintingIsLazy) {
  // Only the first character is produced; the elements wait in printing calls.
  Cell second = ap2(plus, mkInt(1), mkInt(2));
  Cell value = list({mkInt(1), second});
  // eval stops at the first cons, whose head is the opening bracket; the rest of the text is still
  // an unevaluated tail.
  eval(ap3(internals.print, mkInt(0), value, constructors.nameNil));
  EXPECT_EQ(machine.whnfHead, constructors.nameCons);
  EXPECT_EQ(top(), mkChar('['));
  // An evaluated application is overwritten with an indirection, so its fst tells whether the sum
  // has been computed. It has not been here, and it has been once the whole list is written.
  EXPECT_NE(fst(second), INDIRECTION);
  clearStack();
  // The third argument of print is the text that follows the value, here the exclamation mark.
  EXPECT_EQ(written(ap3(internals.print, mkInt(0), value, str("!"))), "[1, 3]!");
  EXPECT_EQ(fst(second), INDIRECTION);
}

TEST_F(PrintTest, TheNonEvaluatingPrinterShowsTheGraphAsItIs) {
  Cell e = ap2(plus, mkInt(1), mkInt(2));
  // The same sum that print would show as 3 appears as an application, and the cell is left
  // unreduced.
  EXPECT_EQ(written(ap3(internals.nprint, mkInt(0), list({e}), constructors.nameNil)), "[primPlusInt 1 2]");
  EXPECT_NE(fst(e), INDIRECTION);
  // The contents of a file not read yet are not read by showing them.
  Cell contents = ::pair(FILE_REF, Cell(0));
  EXPECT_EQ(written(ap3(internals.nprint, mkInt(0), ap(just, contents), constructors.nameNil)), "Just {file}");
  // The tag would have changed if showing the value had started to read the file.
  EXPECT_EQ(fst(contents), FILE_REF);
}

TEST_F(PrintTest, WithoutShowingFailuresTheWriterReturnsTheMessage) {
  // The message of error itself; any other failure in braces, then the rest.
  std::FILE* f = std::tmpfile();
  // With false the writer stops at the first failure and returns a string for the caller to write.
  // The two characters before it are already in f, which the position 2 confirms; the "!" after
  // error is dropped from the message.
  Cell message = writeString(f, chars("ok", ap2(constructors.nameCons, ap(internals.error, str("boom")), str("!"))), false);
  EXPECT_EQ(std::ftell(f), 2);
  std::fclose(f);
  EXPECT_EQ(written(message), "boom");
  Cell other = writeString(std::tmpfile(), ap2(constructors.nameCons, undefined, str("!")), false);
  EXPECT_EQ(written(other), "{undefined}!");
  // Here the string itself fails, not an element of it, so nothing follows the braces.
  EXPECT_EQ(written(writeString(std::tmpfile(), undefined, false)), "{undefined}");
}

TEST_F(PrintTest, AStringOfNonCharactersIsARuntimeTypeError) {
  testing::internal::CaptureStdout();
  // The list is well formed but its element is an integer, so the writer finds the mistake when it
  // gets to that element.
  EXPECT_THROW(written(list({mkInt(1)})), CommandAbort);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("runtime type error"), std::string::npos);
}

}  // namespace
