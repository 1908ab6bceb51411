// The line readers of the command loop, project files, the control entry, the
// declarations recorded while parsing, and the grammar's conflicts.
#include <unistd.h>

#include <cstdlib>

#include "helpers.h"
#include "static/static.h"

namespace {

const CommandEntry table[] = {{":?", 8},  {":type", 7}, {":load", 2}, {":also", 3}, {":reload", 5},
                              {":quit", 12}, {":!", 13},  {"", 6}};

class ReaderTest : public InputTest {};

TEST_F(ReaderTest, ReadCommandFindsTheCommandWord) {
  struct {
    const char* line;
    int code;
    const char* rest;  // what readLine finds after the command
  } cases[] = {
      {":load a b", 2, "a b"}, {"  :l a", 2, "a"},      {":r", 5, ""},         {":reload", 5, ""},
      {":re", 10, "" },        {":x", 10, ""},          {":", 10, ""},         {"!ls -l", 13, "ls -l"},
      {":!pwd", 13, "pwd"},   {"", 16, ""},            {"  \t ", 16, ""},     {"f x", 6, "f x"},
      {":?", 8, ""},           {":type f", 7, "f"},     {":quitting", 10, ""},
  };
  for (const auto& c : cases) {
    std::string typed = std::string(c.line) + "\n";
    openKeyboardText(typed.c_str());
    EXPECT_EQ(readCommand(table, ':', '!'), c.code) << c.line;
    EXPECT_STREQ(readLine(), c.rest) << c.line;
  }
  openKeyboardText("");  // end of input
  EXPECT_EQ(readCommand(table, ':', '!'), 12);
}

TEST_F(ReaderTest, ReadFilenameTakesTheWordsOfOneLineOrOfAProject) {
  openKeyboardText(":load  a.ws\tb.ws ");
  readCommand(table, ':', '!');
  EXPECT_STREQ(readFilename(), "a.ws");
  EXPECT_STREQ(readFilename(), "b.ws");
  EXPECT_EQ(readFilename(), nullptr);
  std::string path = writeFile("-- scripts\n  one.ws {- the\n second -} two.lhs\n\n+l three\n", ".prj");
  openProjectFile(path.c_str());
  std::string words;
  while (const char* w = readFilename()) words += std::string(w) + "|";
  EXPECT_EQ(words, "one.ws|two.lhs|+l|three|");
  EXPECT_EQ(input.work.inputMode, NO_INPUT);
  EXPECT_EQ(errorOf([] { openProjectFile("/nonexistent/p"); }),
            "ERROR: Unable to open project file \"/nonexistent/p\"");
}

TEST_F(ReaderTest, ClosingTheKeyboardLineDropsItsRest) {
  // The seam reads from memory as from the console: whatever is left of the
  // line after the command is dropped, the next line stays.
  const char* text = ":quit now\nnext";
  openKeyboardText(text);
  EXPECT_EQ(readCommand(table, ':', '!'), 12);
  closeInput();
  EXPECT_STREQ(input.work.keyboardText, "next");
  // After an interrupt the rest of the line is ignored and not waited for.
  openKeyboardText("f x\nnext");
  inputControl(Control::BREAK);
  EXPECT_EQ(readCommand(table, ':', '!'), 12);
  inputControl(Control::RESET);
  EXPECT_EQ(input.work.inputMode, NO_INPUT);
}

TEST_F(ReaderTest, ResetClosesTheInputAndEmptiesTheLists) {
  ASSERT_EQ(script("data T = A\nx = 1\ninfix 3 +++\nclass C a\ninstance C Int"), "");
  std::string path = writeFile("x = 1\n");
  openScript(path.c_str(), 0);
  inputControl(Control::RESET);
  EXPECT_EQ(input.work.inputMode, NO_INPUT);
  EXPECT_EQ(input.work.inputFile, nullptr);
  EXPECT_EQ(scriptLists.valDefns, Cell(NIL));
  EXPECT_EQ(scriptLists.tyconDefns, Cell(NIL));
  EXPECT_EQ(scriptLists.opDefns, Cell(NIL));
  EXPECT_EQ(scriptLists.classDefns, Cell(NIL));
  EXPECT_EQ(scriptLists.instDefns, Cell(NIL));
  // The predefined variables survive resets and collections.
  garbageCollect();
  EXPECT_EQ(show(input.tables.varEnumFromThenTo), "enumFromThenTo");
  EXPECT_EQ(cellKind(input.tables.varMinus), IDENT_VAR);
}

TEST_F(ReaderTest, DeclarationsRecordedWhileParsingReportClashes) {
  struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"data T = A\ntype T = Int", "ERROR \"s\" (line 2): Repeated definition of type constructor \"T\""},
      {"class C a\ndata C = A", "ERROR \"s\" (line 2): \"C\" used as both class and type constructor"},
      {"data D = A\nclass D a", "ERROR \"s\" (line 2): \"D\" used as both class and type constructor"},
      {"class E a\n\nclass E b", "ERROR \"s\" (line 3): Repeated definition of type class \"E\""},
      {"primitive p \"primPlusInt\", q \"primPlusInt\" :: a\nprimitive p \"primMinusInt\" :: a",
       "ERROR \"s\" (line 2): Redeclaration of primitive \"p\""},
      {"primitive r \"noSuchPrimitive\" :: a", "ERROR \"s\" (line 1): Unknown primitive reference \"noSuchPrimitive\""},
  };
  // The tables keep what earlier cases entered, so each case has its own names.
  for (const auto& c : cases) EXPECT_EQ(script(c.text), c.expected) << c.text;
}

TEST_F(ReaderTest, PrimitivesAreBoundWithTheirCheckedType) {
  ASSERT_EQ(script("primitive plus \"primPlusInt\", (-) \"primMinusInt\" :: a -> b -> a"), "");
  for (const char* n : {"plus", "-"}) {
    Cell p = findName(findText(n));
    ASSERT_NE(p, Cell(NIL)) << n;
    // A scheme over two variables, whose kinds the kind checker has filled in.
    EXPECT_EQ(show(name(p).type), "SCHEME{(* (* *) (-> o0 (-> o1 o0)))}");
    EXPECT_EQ(name(p).line, 1);
    EXPECT_EQ(name(p).arity, 2);
  }
  EXPECT_EQ(script("primitive q \"primPlusInt\" :: b"), "");
  EXPECT_EQ(script("primitive r \"primPlusInt\" :: Nothing"),
            "ERROR \"s\" (line 1): Undefined type constructor \"Nothing\"");
}

// Bison cannot declare expected reduce/reduce conflicts for an LALR parser, so
// the four kinds of conflicts are counted here: operators after exp10, opChain
// and exp10 op exp10 (three states, four tokens each), `::' after opExp, `->'
// after btype, and the two error rules of a data constructor on five tokens.
TEST(GrammarTest, HasExactlyTheExpectedConflicts) {
  std::string grammar = __FILE__;
  grammar = grammar.substr(0, grammar.rfind("/tests/")) + "/src/input/grammar.y";
  // One report per process: the builds of the suite run side by side.
  std::string report = testing::TempDir() + "wendle-grammar-" + std::to_string(getpid()) + ".output";
  std::string command = "bison -Wno-conflicts-sr -Wno-conflicts-rr -o /dev/null --report=state --report-file=" +
                        report + " " + grammar;
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(report);
  std::string line, conflicts;
  while (std::getline(in, line))
    if (line.rfind("State ", 0) == 0 && line.find("conflicts:") != std::string::npos) conflicts += line + "\n";
  EXPECT_EQ(conflicts.size() > 0, true);
  int sr = 0, rr = 0;
  for (std::size_t at = 0; (at = conflicts.find("conflicts: ", at)) != std::string::npos;) {
    at += 11;
    int n = std::atoi(conflicts.c_str() + at);
    (conflicts.compare(conflicts.find(' ', at) + 1, 5, "shift") == 0 ? sr : rr) += n;
  }
  EXPECT_EQ(sr, 14) << conflicts;
  EXPECT_EQ(rr, 5) << conflicts;
  std::remove(report.c_str());
}

}  // namespace
