/*
 * Checks what is printed when an evaluation ends or an error is reported. The output depends on
 * globals: evalInProgress, the counters in machine and heap, the showStats toggle and the current
 * file. The tests set these, call one reporting function under capture, and then look at both the
 * text and the state left behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/options.h"
#include "base/report.h"
#include "driver/driver.h"
#include "load/load.h"
#include "machine/machine.h"
#include "prims/prims.h"
#include "storage/storage.h"
#include "support/capture.h"

namespace {

class ErrorsTest : public testing::Test {
 protected:
  void SetUp() override {
    toggles = Toggles{};
    evalInProgress = false;
    setCurrentFile(nullptr);
  }
  void TearDown() override {
    evalInProgress = false;
    setCurrentFile(nullptr);
    setLastFile(nullptr, 0);
  }
  // Plants the numbers that the statistics line prints, so no evaluation has to run.
  static void counters(unsigned reductions, unsigned cells, unsigned gcs) {
    machine.numReductions = reductions;
    heap.cellsAllocated = cells;
    heap.gcCount = static_cast<std::uint16_t>(gcs);
  }
};

TEST_F(ErrorsTest, StatisticsLineUsesSingularForACountOfOne) {
  // 4000000000 does not fit a signed 32-bit int, so it shows that counts are printed as unsigned.
  // The part on garbage collections is left out when there were none.
  struct Case {
    unsigned reductions, cells, gcs;
    const char* line;
  } cases[] = {
      {1, 6, 0, "(1 reduction, 6 cells)\n"},
      {0, 1, 0, "(0 reductions, 1 cell)\n"},
      {2, 3, 1, "(2 reductions, 3 cells, 1 garbage collection)\n"},
      {4000000000u, 70000, 2, "(4000000000 reductions, 70000 cells, 2 garbage collections)\n"},
  };
  for (const Case& c : cases) {
    counters(c.reductions, c.cells, c.gcs);
    evalInProgress = true;
    CapturedOutput out;
    finishEvalOutput();
    EXPECT_EQ(out.finish(), std::string("\n") + c.line);
    EXPECT_FALSE(evalInProgress);
  }
}

TEST_F(ErrorsTest, FinishEvalOutputPrintsOnlyWhileAnEvaluationIsUnderWay) {
  counters(1, 1, 0);
  {
    CapturedOutput out;
    finishEvalOutput();
    EXPECT_EQ(out.finish(), "");
  }
  // Without statistics the newline that ends the evaluation's own output is still printed.
  toggles.showStats = 0;
  evalInProgress = true;
  CapturedOutput out;
  finishEvalOutput();
  EXPECT_EQ(out.finish(), "\n");
}

TEST_F(ErrorsTest, HeaderNamesTheFileBeingReadAndRemembersThePlace) {
  struct Case {
    const char* file;
    int line;
    const char* header;
  } cases[] = {
      {"prog.ws", 12, "ERROR \"prog.ws\" (line 12): "},
      {"prog.ws", 0, "ERROR \"prog.ws\": "},
      {nullptr, 7, "ERROR: "},
  };
  for (const Case& c : cases) {
    setLastFile("earlier.ws", 3);
    setCurrentFile(c.file);
    CapturedOutput out;
    errorHeader(c.line);
    EXPECT_EQ(out.finish(), c.header);
    EXPECT_EQ(currentFile(), nullptr);
    EXPECT_STREQ(lastFileName(), c.file ? c.file : "earlier.ws");
    EXPECT_EQ(lastFileLine(), c.file ? c.line : 3);
  }
}

TEST_F(ErrorsTest, EveryReportFinishesAnEvaluationFirst) {
  struct Case {
    // Lambdas without captures convert to plain function pointers, so one table can hold all three
    // calls.
    void (*raise)();
    const char* text;
  } cases[] = {
      {[] { errorAt(0, "Unresolved %s", "overloading"); }, "ERROR: Unresolved overloading\n"},
      {[] { internalError("typeExpr1"); }, "INTERNAL ERROR: typeExpr1\n"},
      {[] { abandonEvaluation(); }, ""},
  };
  for (const Case& c : cases) {
    counters(1, 6, 0);
    // Set again in each round, because the report before has cleared it.
    evalInProgress = true;
    CapturedOutput out;
    EXPECT_THROW(c.raise(), CommandAbort);
    EXPECT_EQ(out.finish(), std::string("\n(1 reduction, 6 cells)\n") + c.text);
    EXPECT_FALSE(evalInProgress);
  }
}

TEST(FatalErrorTest, EndsTheProgramWithStatusOne) {
  // The statement runs in a child process, so fatalError can end that one while the tests go on.
  EXPECT_EXIT(
      {
        std::printf("partial");
        fatalError("Unable to load prelude");
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
