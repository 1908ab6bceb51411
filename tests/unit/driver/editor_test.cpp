#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/options.h"
#include "base/report.h"
#include "driver/driver.h"
#include "load/load.h"
#include "support/capture.h"

namespace {

// The editor commands are echoed, so the command line shows in the output.
TEST(EditorTest, CommandLineFromEditorAndEditLine) {
  struct Case {
    const char* editLine;  // nullptr: unset
    const char* file;
    int line;
    const char* shown;
  } cases[] = {
      {"echo +%d %s", "a.ws", 12, "+12 a.ws\n"},
      {"echo %s %d", "a.ws", 12, "a.ws 12\n"},  // arguments in the order of their occurrence
      {"echo %s", "a.ws", 12, "edit a.ws\n"},  // no "%d": the editor with the file
      {"echo %n 100% %s %d", "a.ws", 3, "%n 100% a.ws 3\n"},  // other '%'s are copied as they stand
      {nullptr, "a.ws", 0, "edit a.ws\n"},  // line 0: the editor with the file
      {nullptr, nullptr, 0, "edit\n"},
      // A name the shell would act on reaches the editor as one word.
      {"echo +%d %s", "a b;touch x.ws", 4, "+4 a b;touch x.ws\n"},
      {nullptr, "it's $(x).ws", 0, "edit it's $(x).ws\n"},
  };
  setenv("EDITOR", "echo edit", 1);
  for (const Case& c : cases) {
    if (c.editLine)
      setenv("EDITLINE", c.editLine, 1);
    else
      unsetenv("EDITLINE");
    setLastFile(c.file, c.line);
    CapturedOutput out;
    runEditor();
    EXPECT_EQ(out.finish(), c.shown) << (c.editLine ? c.editLine : "unset");
  }
  setLastFile(nullptr, 0);
}

TEST(EditorTest, AFailingEditorIsReported) {
  setenv("EDITOR", "false", 1);
  unsetenv("EDITLINE");
  setLastFile(nullptr, 0);
  CapturedOutput out;
  EXPECT_THROW(runEditor(), CommandAbort);
  EXPECT_EQ(out.finish(), "ERROR: Editor terminated abnormally\n");
}

}  // namespace
