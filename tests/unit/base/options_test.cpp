/*
 * Feeds option words to processOption and addScriptName and compares the global settings, toggles
 * and script list with what each word should leave there. These globals outlive a test, so the
 * fixture sets them before each one and puts them back afterwards. Reported errors arrive as a
 * CommandAbort, with the message taken from captured output.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/options.h"
#include "base/report.h"
#include "load/load.h"
#include "storage/storage.h"
#include "support/capture.h"

namespace {

// Fresh settings and toggles, and no heap yet, so that -h is accepted.
class OptionsTest : public testing::Test {
 protected:
  void SetUp() override {
    settings.heapSizeFixed = false;
    toggles = Toggles{};
    settings.heapSize = DEFAULT_HEAP;
    setText(settings.prompt, "?");
    setText(settings.repeatString, "$$");
  }
  void TearDown() override {
    // The size counts as fixed again if a heap exists by now, whatever the test set.
    settings.heapSizeFixed = heap.size != 0;
    toggles = Toggles{};
    settings.heapSize = DEFAULT_HEAP;
    dropNames();
  }
  static void dropNames() {
    // Slot 0 is kept and the count returns to 1, so the next test adds its first name at slot 1.
    for (int i = 1; i < scripts.namesCount; i++) {
      std::free(scripts.names[i]);
      scripts.names[i] = nullptr;
    }
    scripts.namesCount = 1;
  }
  // The message of the ERROR that processing the option reports.
  static std::string errorOf(const char* option) {
    // Capturing has to start before the call, because the message is printed before the exception
    // arrives here.
    CapturedOutput out;
    try {
      processOption(option);
    } catch (const CommandAbort&) {
      return out.finish();
    }
    return "no error";
  }
};

TEST_F(OptionsTest, HeapSizeIsKeptWithinItsBounds) {
  // Sizes below 7500 are raised to it and sizes above 32765 cut to it. A missing number counts as
  // too small, and one with too many digits for an int as too large.
  struct Case {
    const char* option;
    int heapSize;
  } cases[] = {{"-h9000", 9000}, {"+h100", 7500}, {"-h40000", 32765}, {"-h", 7500}, {"-h123456789012345678", 32765}};
  for (const Case& c : cases) {
    processOption(c.option);
    EXPECT_EQ(settings.heapSize, c.heapSize) << c.option;
  }
}

TEST_F(OptionsTest, OneWordGivesAllItsTogglesTheSameValue) {
  processOption("+tg");
  EXPECT_EQ(toggles.showType, 1);
  EXPECT_EQ(toggles.gcMessages, 1);
  processOption("-h10000s.");  // digits end the size, then toggles follow
  EXPECT_EQ(settings.heapSize, 10000);
  EXPECT_EQ(toggles.showStats, 0);
  EXPECT_EQ(toggles.progressDots, 0);
  processOption("+.1k");
  EXPECT_EQ(toggles.progressDots, 1);
  EXPECT_EQ(toggles.fullKindErrors, 1);
}

TEST_F(OptionsTest, TextOptionsTakeTheRestOfTheWord) {
  processOption("-p");  // nothing after the letter: unchanged
  EXPECT_STREQ(settings.prompt, "?");
  processOption("+pW>st");  // the rest is the prompt, not toggles
  EXPECT_STREQ(settings.prompt, "W>st");
  EXPECT_EQ(toggles.showType, 0);
  processOption("-rit");
  EXPECT_STREQ(settings.repeatString, "it");
  // The s is still read as a toggle and switched off; n then takes the rest of the word as its
  // text.
  processOption("-sngen.c");
  EXPECT_STREQ(settings.outputName, "gen.c");
  EXPECT_EQ(toggles.showStats, 0);
}

TEST_F(OptionsTest, Errors) {
  EXPECT_EQ(errorOf("+z"), "ERROR: Unknown toggle `z'\n");
  EXPECT_EQ(errorOf("+s-g"), "ERROR: Unknown toggle `-'\n");
  EXPECT_EQ(toggles.showStats, 1);  // letters before the failing one keep their effect
  settings.heapSizeFixed = true;  // as once the heap exists
  EXPECT_EQ(errorOf("-h9000"), "ERROR: Cannot change heap size\n");
  // The t comes before the failing h, so it has taken effect by the time the error is raised.
  EXPECT_EQ(errorOf("+th9000"), "ERROR: Cannot change heap size\n");
  EXPECT_EQ(toggles.showType, 1);
}

TEST_F(OptionsTest, TheScriptListHoldsSixtyFourNames) {
  addScriptName("+t");  // an option, not a name
  EXPECT_EQ(toggles.showType, 1);
  EXPECT_EQ(scripts.namesCount, 1);
  // Slot 0 is in use already, so 63 names, s1.ws to s63.ws, fill the list.
  for (int i = 1; i < MAX_SCRIPTS; i++) addScriptName(("s" + std::to_string(i) + ".ws").c_str());
  EXPECT_STREQ(scripts.names[MAX_SCRIPTS - 1], "s63.ws");
  CapturedOutput out;
  EXPECT_THROW(addScriptName("one-too-many.ws"), CommandAbort);
  EXPECT_EQ(out.finish(), "ERROR: Too many script files (maximum of 64 allowed)\n");
  EXPECT_EQ(scripts.namesCount, MAX_SCRIPTS);
}

TEST_F(OptionsTest, CurrentSettingsListOnAndOffToggles) {
  processOption("-sfceow1");  // every toggle off
  CapturedOutput out;
  optionHelp();
  std::string help = out.finish();
  // Only the text from the last "Current" on is compared. The prompt, repeat string and heap size
  // shown are those from SetUp.
  EXPECT_EQ(help.substr(help.rfind("Current")), "Current settings: -stdfgcleiou.w1k -h28000 -p? -r$$\n");
}

}  // namespace
