/*
 * Checks the progress line of a phase by capturing what progressStart, progressStep and
 * progressEnd print. With progressDots on, dots grow in proportion to the steps up to column 79;
 * with it off, the name is erased at the end. Whether a line is still open carries over between
 * calls, and progressBreak closes it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/options.h"
#include "base/report.h"
#include "support/capture.h"

namespace {

class ProgressTest : public testing::Test {
 protected:
  void SetUp() override { toggles = Toggles{}; }
  void TearDown() override {
    // Swallows the newline that progressBreak prints when a test left its line open.
    CapturedOutput quiet;
    progressBreak();  // leave no line open for the next test
    toggles = Toggles{};
  }
};

TEST_F(ProgressTest, DotsFillThePhaseLineToColumn79) {
  toggles.progressDots = 1;
  CapturedOutput out;
  progressStart("Parsing", 0);  // a total of 0 counts as 1
  progressEnd();
  EXPECT_EQ(out.finish(), "Parsing" + std::string(72, '.') + "\n");
}

TEST_F(ProgressTest, DotsFollowTheStepsUpToTheMargin) {
  toggles.progressDots = 1;
  {
    CapturedOutput out;
    progressStart("Parsing", 10);
    EXPECT_EQ(out.finish(), "Parsing");
  }
  // The name takes 7 columns. Step 1 of 10 gives 79 / 10 = 7, so no dot yet; step 2 gives 15, so 8
  // dots; step 10 reaches 79.
  long width = 7;
  for (long n = 1; n <= 10; n++) {
    CapturedOutput out;
    progressStep(n);
    std::string dots = out.finish();
    EXPECT_EQ(dots, std::string(dots.size(), '.'));
    width += static_cast<long>(dots.size());
    EXPECT_EQ(width, std::max(7L, n * 79 / 10)) << "step " << n;
  }
  CapturedOutput out;
  progressStep(25);  // beyond the total: still the margin
  progressEnd();
  progressBreak();  // the line is closed already
  EXPECT_EQ(out.finish(), "\n");
}

TEST_F(ProgressTest, WithoutDotsTheNameIsErasedAndTheLineStaysOpen) {
  CapturedOutput out;
  progressStart("Dependency analysis", 40);
  progressStep(20);
  progressEnd();
  std::string erase;
  // One round for each of the 19 characters of the name: step back, overwrite with a blank, step
  // back again.
  for (int i = 0; i < 19; i++) erase += "\b \b";
  EXPECT_EQ(out.finish(), "Dependency analysis" + erase);
  CapturedOutput next;
  progressBreak();
  progressBreak();
  EXPECT_EQ(next.finish(), "\n");
}

TEST_F(ProgressTest, AnErrorInsideAPhaseStartsOnANewLine) {
  for (int dots = 0; dots <= 1; dots++) {
    toggles.progressDots = static_cast<std::int16_t>(dots);
    CapturedOutput out;
    progressStart("Parsing", 100);
    progressStep(50);
    EXPECT_THROW(errorAt(0, "Program line next to comment"), CommandAbort);
    // Step 50 of 100 reaches column 50 * 79 / 100 = 39, of which the name fills 7, leaving 32
    // dots.
    std::string dotsPrinted = dots ? std::string(39 - 7, '.') : "";
    EXPECT_EQ(out.finish(), "Parsing" + dotsPrinted + "\nERROR: Program line next to comment\n");
  }
}

}  // namespace
