// Dialogue programs run by runDialogue: the requests and their responses, the
// channels, lazy file contents, and the dialogue errors.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "prims/internal.h"
#include "prims_fixture.h"

namespace {

// nth k xs: element k of a list.
void primNth(int base) {
  // Arguments lie with the last one nearest base: k, the first of two, is at base + 2 and xs at
  // base + 1. k is taken with intOf and no eval here, so callers pass a ready integer.
  int k = intOf(stackAt(base + 2));
  Cell xs = stackAt(base + 1);
  int sp = stack.sp;
  for (;; k--) {
    // Evaluating a cons leaves its head on top of the stack and its tail just below. Both are
    // fetched before sp goes back, so the stack does not grow along the list. There is no test for
    // the empty list: xs must have more than k elements.
    eval(xs);
    Cell x = top();
    xs = stackAt(stack.sp - 1);
    stack.sp = sp;
    if (k == 0) return updateRoot(base, x);
  }
}
// Kept at file level because primProgram is a plain function without access to the fixture; SetUp
// binds it anew for each test.
Cell nth;

// program qs responses: each request of qs, followed by a request that writes the
// response to it on standard output, one line each.
void primProgram(int base) {
  Cell qs = stackAt(base + 2), responses = stackAt(base + 1);
  std::vector<Cell> requests;
  // The list is walked without eval, so it must be built in full, as list() does. A cell is
  // ap(ap(cons, x), rest), hence snd(fst(qs)) for the element.
  for (; qs != constructors.nameNil; qs = snd(qs)) requests.push_back(snd(fst(qs)));
  Cell out = constructors.nameNil;
  for (int i = static_cast<int>(requests.size()) - 1; i >= 0; i--) {
    // Requests alternate with the writes of their responses, so request i has response 2 * i: the
    // third, i = 2, is answered by response 4 and printed by request 5. The call stays unevaluated
    // until that write needs its text, and by then the response exists.
    Cell response = PrimsTest::ap2(nth, kept::mkInt(2 * i), responses);
    Cell line = PrimsTest::ap3(internals.print, mkInt(0), response, PrimsTest::str("\n"));
    // Pushed before requests[i] because the list grows at its front; the write thus ends up right
    // after its request.
    out = PrimsTest::ap2(constructors.nameCons, PrimsTest::ap2(builtins.nameAppendChan, PrimsTest::str("stdout"), line), out);
    out = PrimsTest::ap2(constructors.nameCons, requests[i], out);
  }
  updateRoot(base, out);
}

// peek responses: a first request that needs the response to itself.
void primPeek(int base) {
  Cell first = PrimsTest::ap2(nth, kept::mkInt(0), stackAt(base + 1));
  updateRoot(base, PrimsTest::list({first}));
}

class DialogueTest : public PrimsTest {
 public:
  Cell program;
  std::string dir;
  void SetUp() override {
    PrimsTest::SetUp();
    nth = fn("nth", 2, primNth);
    program = fn("program", 2, primProgram);
    // mkdtemp replaces the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/prims_dialogueXXXXXX";
    dir = mkdtemp(pattern);
    // The temporary stream closes at the end of the statement, so the two bytes, with no newline,
    // are in the file before a test reads it.
    std::ofstream(dir + "/hello") << "hi";
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
  std::string path(const char* file) const { return dir + "/" + file; }
  Cell s(const std::string& text) { return str(text.c_str()); }

  // program gets one of its two arguments here; runDialogue supplies the responses.
  std::string run(Cell requests) {
    testing::internal::CaptureStdout();
    runDialogue(ap(program, requests));
    return testing::internal::GetCapturedStdout();
  }
  // Takes a whole program, not a list of requests, so that peek can be run as well.
  std::string fails(Cell prog) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(runDialogue(prog), CommandAbort);
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(DialogueTest, RequestsAreAnsweredInOrder) {
  setenv("PRIMS_TEST_VAR", "v1", 1);
  unsetenv("PRIMS_TEST_UNSET");
  Cell requests = list({
      ap(builtins.nameReadFile, s(path("missing"))),
      ap(builtins.nameReadFile, s(path("hello"))),
      ap(builtins.nameReadFile, s(dir)),
      builtins.nameGetArgs,
      builtins.nameGetProgName,
      ap2(builtins.nameAppendChan, str("stdecho"), str("out\n")),
      ap2(builtins.nameAppendChan, str("printer"), str("x")),
      ap(builtins.nameGetEnv, str("PRIMS_TEST_VAR")),
      ap(builtins.nameGetEnv, str("PRIMS_TEST_UNSET")),
  });
  // A missing file gives SearchError but a directory gives ReadError. The line "out" comes from
  // the stdecho request itself, ahead of the Success printed for it.
  EXPECT_EQ(run(requests), "Failure (SearchError \"" + path("missing") + "\")\n" +
                               "Str \"hi\"\n"
                               "Failure (ReadError \"" + dir + "\")\n"
                               "StrList []\n"
                               "Failure (OtherError [])\n"
                               "out\n"
                               "Success\n"
                               "Failure (SearchError \"printer\")\n"
                               "Str \"v1\"\n"
                               "Failure (SearchError \"PRIMS_TEST_UNSET\")\n");
}

TEST_F(DialogueTest, FilesAreWrittenAppendedAndReadBack) {
  Cell undefined = newName(findText("undefined"));
  addPrim(0, undefined, "primFail", NIL);
  std::string out = path("out");
  Cell requests = list({
      ap2(builtins.nameWriteFile, s(out), str("abc")),
      ap2(builtins.nameAppendFile, s(out), str("de")),
      ap(builtins.nameReadFile, s(out)),
      ap2(builtins.nameAppendFile, s(path("missing")), str("x")),
      ap2(builtins.nameWriteFile, s(path("partial")), ap2(constructors.nameCons, mkChar('x'), undefined)),
      ap2(builtins.nameWriteFile, s(path("no/such/dir")), str("x")),
  });
  EXPECT_EQ(run(requests), "Success\nSuccess\nStr \"abcde\"\n"
                           "Failure (SearchError \"" + path("missing") + "\")\n"
                           "Failure (WriteError \"{undefined}\")\n"
                           "Failure (WriteError \"" + path("no/such/dir") + "\")\n");
  // The character ahead of the failing tail reached the file, although the request was answered
  // with WriteError.
  std::stringstream partial;
  partial << std::ifstream(path("partial")).rdbuf();
  EXPECT_EQ(partial.str(), "x");
}

TEST_F(DialogueTest, StandardInputAndEchoAreHandedOutOnce) {
  ASSERT_NE(std::freopen(path("hello").c_str(), "r", stdin), nullptr);
  Cell stdinChan = str("stdin");
  Cell first = list({
      ap(builtins.nameReadChan, stdinChan),
      ap(builtins.nameReadChan, stdinChan),
      ap(builtins.nameEcho, constructors.nameFalse),
      ap(builtins.nameReadChan, str("keyboard")),
  });
  // The first read uses up standard input for this dialogue: a second read fails, and so does Echo
  // after it.
  EXPECT_EQ(run(first), "Str \"hi\"\n"
                        "Failure (ReadError \"stdin\")\n"
                        "Failure (OtherError \"stdin already in use\")\n"
                        "Failure (SearchError \"keyboard\")\n");
  // A new dialogue may use Echo again, once.
  Cell second = list({
      ap(builtins.nameEcho, constructors.nameTrue),
      ap(builtins.nameEcho, constructors.nameTrue),
  });
  EXPECT_EQ(run(second), "Success\nFailure (OtherError \"repeated Echo request\")\n");
}

TEST_F(DialogueTest, AnAbandonedWriteLeavesItsFileToTheNextReset) {
  // The fixture sets this to 0, where a failing string becomes a Failure response; with 1 the
  // failure ends the dialogue with CommandAbort.
  toggles.failOnError = 1;
  Cell undefined = newName(findText("undefined"));
  addPrim(0, undefined, "primFail", NIL);
  Cell requests = list({ap2(builtins.nameWriteFile, s(path("out")), ap2(constructors.nameCons, mkChar('x'), undefined))});
  testing::internal::CaptureStdout();
  EXPECT_THROW(runDialogue(ap(program, requests)), CommandAbort);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Program error"), std::string::npos);
  EXPECT_NE(prims.work.outputFile, nullptr);
  controlBroadcast(Control::RESET);
  EXPECT_EQ(prims.work.outputFile, nullptr);
  // Read after the reset, since until the stream is flushed or closed the x may still sit in its
  // buffer.
  std::stringstream contents;
  contents << std::ifstream(path("out")).rdbuf();
  EXPECT_EQ(contents.str(), "x");
}

TEST_F(DialogueTest, FileContentsAreReadLazilyAndClosedAtTheEnd) {
  Cell contents = openFile(path("hello").c_str());
  // Taken before eval, which can overwrite the cell that holds the slot number.
  int slot = snd(contents).raw;
  eval(contents);
  EXPECT_EQ(top(), mkChar('h'));
  // One character has been asked for, so the file is still open; writing the whole string below
  // reaches its end and empties the slot.
  EXPECT_NE(fileInSlot(slot), nullptr);
  clearStack();
  EXPECT_EQ(written(contents), "hi");
  EXPECT_EQ(fileInSlot(slot), nullptr);
}

TEST_F(DialogueTest, DialogueErrorsShowTheFailureAndAbandon) {
  Cell peek = fn("peek", 1, primPeek);
  EXPECT_EQ(fails(peek), "\nDialogue error: Attempt to read response before request complete");
  EXPECT_EQ(fails(ap(program, list({mkInt(3)}))), "\nDialogue error: {3}");
  // A name this long is not answered with a Failure response: the request itself is shown in
  // braces and the dialogue is abandoned.
  std::string longName(257, 'a');
  EXPECT_EQ(fails(ap(program, list({ap(builtins.nameReadFile, s(longName))}))),
            "\nDialogue error: {ReadFile \"" + longName + "\"}");
}

}  // namespace
