// The interpreter at a real terminal: the line editor of the prompt (history
// across sessions, search, completion), Ctrl-C at the prompt and during an
// evaluation, and Dialogue programs reading the keyboard between edited lines.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "session.h"

namespace {

const std::string PROMPT = "wendle> ";
const std::string UP = "\x1b[A";
const std::string CTRL_C = "\x03";
const std::string CTRL_D = "\x04";
const std::string CTRL_R = "\x12";

// The interpreter on the standard prelude in `folder`, with `home` as the
// user's home folder (where the history is kept) and the scripts loaded.
class Wendle : public TerminalSession {
 public:
  Wendle(const ScratchFolder& folder, const ScratchFolder& home, const std::vector<std::string>& scripts = {})
      : TerminalSession(command(scripts), folder.path(),
                        {"HOME=" + home.path(), "TERM=xterm", "WENDLE=" REPO_DIR "/prelude/standard.prelude",
                         "EDITRC"}) {}

  // The prompt, and the editor reading keys: typed before it takes the
  // terminal, they would be read as the terminal reads lines.
  testing::AssertionResult prompt() {
    testing::AssertionResult shown = waitFor(PROMPT);
    return shown ? waitForRawMode() : shown;
  }

  // Ctrl-D on an empty line leaves as the end of input does.
  void leave() {
    type(CTRL_D);
    EXPECT_TRUE(waitFor("[Leaving Wendle]"));
    EXPECT_EQ(waitForExit(), 0);
  }

 private:
  static std::vector<std::string> command(const std::vector<std::string>& scripts) {
    std::vector<std::string> words = {WENDLE_BINARY, "-p" + PROMPT.substr(0, PROMPT.size() - 1)};
    words.insert(words.end(), scripts.begin(), scripts.end());
    return words;
  }
};

// The value an evaluation prints, on a line of its own.
std::string value(const std::string& text) { return "\r\n" + text + "\r\n"; }

TEST(TerminalTest, HistoryIsKeptAcrossSessionsRecalledAndSearched) {
  ScratchFolder home;
  {
    Wendle wendle(home, home);
    ASSERT_TRUE(wendle.prompt());
    wendle.type("6 * 7\r");
    ASSERT_TRUE(wendle.waitFor(value("42")));
    ASSERT_TRUE(wendle.prompt());
    wendle.type("product [1..5]\r");
    ASSERT_TRUE(wendle.waitFor(value("120")));
    ASSERT_TRUE(wendle.prompt());
    wendle.leave();
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(home.path() + "/.wendle_history"));

  Wendle wendle(home, home);
  ASSERT_TRUE(wendle.prompt());
  wendle.type(UP + UP + "\r");
  ASSERT_TRUE(wendle.waitFor(value("42")));
  ASSERT_TRUE(wendle.prompt());
  wendle.type(CTRL_R + "prod\r");
  ASSERT_TRUE(wendle.waitFor(value("120")));
  ASSERT_TRUE(wendle.prompt());
  wendle.leave();
}

TEST(TerminalTest, AHistoryFileThatCannotBeUsedIsNoError) {
  ScratchFolder home;
  std::filesystem::create_directory(home.path() + "/.wendle_history");
  Wendle wendle(home, home);
  ASSERT_TRUE(wendle.prompt());
  wendle.type("6 * 7\r");
  ASSERT_TRUE(wendle.waitFor(value("42")));
  ASSERT_TRUE(wendle.prompt());
  EXPECT_EQ(wendle.passed().find("rror"), std::string::npos) << wendle.passed();
  wendle.leave();
}

TEST(TerminalTest, TabCompletesNamesInScopeAndFileNames) {
  ScratchFolder folder;
  folder.write("squares.ws", "squares :: [Int]\nsquares = [n * n | n <- [1..5]]\n");
  Wendle wendle(folder, folder);
  ASSERT_TRUE(wendle.prompt());
  wendle.type("replic\t3 'z'\r");  // one prelude name starts so
  ASSERT_TRUE(wendle.waitFor(value("zzz")));
  ASSERT_TRUE(wendle.prompt());
  // Two do: what they share is added, and a second Tab lists them.
  wendle.type("zipW\t\t");
  ASSERT_TRUE(wendle.waitFor("zipWith3"));
  EXPECT_NE(wendle.passed().find("zipWith "), std::string::npos) << wendle.passed();
  ASSERT_TRUE(wendle.prompt());
  wendle.type("3 (\\x y z -> x + y + z) [1, 2] [10, 20] [100, 200]\r");
  ASSERT_TRUE(wendle.waitFor(value("[111, 222]")));
  ASSERT_TRUE(wendle.prompt());
  wendle.type(":l squ\t\r");
  ASSERT_TRUE(wendle.waitFor("Reading script file \"squares.ws\""));
  ASSERT_TRUE(wendle.prompt());
  wendle.type("squ\t\r");  // the script's names are in scope now
  ASSERT_TRUE(wendle.waitFor(value("[1, 4, 9, 16, 25]")));
  ASSERT_TRUE(wendle.prompt());
  wendle.leave();
}

TEST(TerminalTest, CtrlCAbandonsTheLineAtThePromptAndInterruptsAnEvaluation) {
  ScratchFolder folder;
  folder.write("loop.ws", "loop :: Int -> Int\nloop n = if n > 0 then loop (n - 1 + 1) else loop (n + 1)\n");
  Wendle wendle(folder, folder, {"loop.ws"});
  ASSERT_TRUE(wendle.prompt());
  // Waiting for the echo first: the interrupt drops keys not read yet.
  wendle.type("1 + ");
  ASSERT_TRUE(wendle.waitFor("1 + "));
  wendle.type(CTRL_C);
  ASSERT_TRUE(wendle.waitFor("^C{Interrupted!}"));
  ASSERT_TRUE(wendle.prompt());
  wendle.type("6 * 7\r");
  ASSERT_TRUE(wendle.waitFor(value("42")));
  ASSERT_TRUE(wendle.prompt());

  wendle.type("map toUpper \"running \" ++ show (loop 1)\r");
  ASSERT_TRUE(wendle.waitFor("RUNNING "));  // the evaluation is under way
  wendle.type(CTRL_C);
  ASSERT_TRUE(wendle.waitFor("{Interrupted!}"));
  ASSERT_TRUE(wendle.waitFor(" reductions, "));  // the statistics of the evaluation so far
  ASSERT_TRUE(wendle.prompt());
  // The abandoned line is not in the history: three steps back reach 6 * 7.
  wendle.type(UP + UP + UP + "\r");
  ASSERT_TRUE(wendle.waitFor(value("42")));
  ASSERT_TRUE(wendle.prompt());
  wendle.leave();
}

TEST(TerminalTest, ADialogueReadsTheKeyboardWithAndWithoutEchoBetweenEditedLines) {
  ScratchFolder folder;
  folder.write("dialogue.ws",
               "shout :: Dialogue\n"
               "shout = appendChan stdout \"say: \" exit (readChan stdin exit (\\s ->\n"
               "        appendChan stdout (map toUpper (takeWhile (/= '\\n') s) ++ \"\\n\") exit done))\n"
               "secret :: Dialogue\n"
               "secret = echo False exit shout\n");
  Wendle wendle(folder, folder, {"dialogue.ws"});
  ASSERT_TRUE(wendle.prompt());
  wendle.type("shou\t\r");
  ASSERT_TRUE(wendle.waitFor("say: "));
  wendle.type("quiet words\r");
  ASSERT_TRUE(wendle.waitFor("QUIET WORDS"));
  EXPECT_NE(wendle.passed().find("quiet words"), std::string::npos) << wendle.passed();  // the terminal's echo
  ASSERT_TRUE(wendle.prompt());

  wendle.type("secret\r");
  ASSERT_TRUE(wendle.waitFor("say: "));
  wendle.type("hidden\r");
  ASSERT_TRUE(wendle.waitFor("HIDDEN"));
  EXPECT_EQ(wendle.passed().find("hidden"), std::string::npos) << wendle.passed();
  ASSERT_TRUE(wendle.prompt());

  // The editor has the terminal back: the first line is recalled and runs again.
  wendle.type(UP + UP + "\r");
  ASSERT_TRUE(wendle.waitFor("say: "));
  wendle.type("again\r");
  ASSERT_TRUE(wendle.waitFor("AGAIN"));
  EXPECT_NE(wendle.passed().find("again"), std::string::npos) << wendle.passed();
  ASSERT_TRUE(wendle.prompt());
  wendle.leave();
}

}  // namespace
