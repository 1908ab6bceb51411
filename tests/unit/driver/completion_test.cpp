// What Tab offers at the prompt: names in scope, commands, and file names after
// the commands that take them.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/lineeditor.h"
#include "load/load.h"
#include "support/capture.h"
#include "support/fixture.h"

namespace {

class CompletionTest : public Installed {
 protected:
  void SetUp() override {
    Installed::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "wendle-completion-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    outer = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::ofstream("mini.prelude") << "map f xs = xs\nmapAll = 0\nfilter p xs = xs\n";
    std::filesystem::create_directory("beta");
    for (const char* file : {"alpha.ws", "alps.lws", ".hidden", "beta/inner.ws"}) std::ofstream(file) << "";
    scripts.scriptsLoaded = 0;
    scripts.namesCount = 1;
    setText(scripts.names[0], "mini.prelude");
    CapturedOutput quiet;
    ASSERT_NO_THROW(readScripts(0));
  }
  void TearDown() override {
    scripts.scriptsLoaded = 0;
    std::filesystem::current_path(outer);
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder, outer;
};

TEST_F(CompletionTest, TabOffersWhatTheWordBeforeTheCursorCanBecome) {
  struct Case {
    const char* before;
    const char* word;
    std::vector<std::string> choices;
  } cases[] = {
      {"ma", "ma", {"map", "mapAll"}},
      {"foldr (+) 0 (fil", "fil", {"filter"}},
      {":t mapA", "mapA", {"mapAll"}},  // the commands that take a name or an expression
      {":find f", "f", {"filter"}},
      {"zz", "zz", {}},
      {"1 + 2", "2", {}},  // a number is no name
      {":set +", "", {}},  // nor do options
      {"!ls ma", "", {}},  // nor does a shell command
      {":l al", "al", {"alpha.ws", "alps.lws"}},  // file names, relative to the current folder
      {":also ", "", {"alpha.ws", "alps.lws", "beta/", "mini.prelude"}},  // hidden ones only once the '.' is typed
      {":p .h", ".h", {".hidden"}},
      {":e beta/", "beta/", {"beta/inner.ws"}},
      {":cd ", "", {"beta/"}},  // folders only
      {":lo", ":lo", {":load"}},  // the command word itself
      {":  ", "", {}},
  };
  for (const Case& c : cases) {
    Completions got = completionsFor(c.before);
    EXPECT_EQ(got.word, c.word) << c.before;
    EXPECT_EQ(got.choices, c.choices) << c.before;
  }
  EXPECT_EQ(completionsFor(":e beta/in").shownFrom, 5u);  // a listing shows the names in the folder
  EXPECT_EQ(completionsFor(":r").choices, std::vector<std::string>{":reload"});
}

}  // namespace
