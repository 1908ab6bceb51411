#include <gtest/gtest.h>

#include "base/report.h"
#include "driver/driver.h"
#include "support/capture.h"

namespace {

TEST(GlobTest, MatchesTheWholeString) {
  struct Case {
    const char* pattern;
    const char* string;
    bool matches;
  } cases[] = {
      {"", "", true},
      {"", "a", false},
      {"map", "map", true},
      {"map", "maps", false},
      {"*", "", true},
      {"m*", "maximum", true},
      {"*um", "maximum", true},
      {"a*b*c", "axbyc", true},
      {"a*b*c", "axbyb", false},
      {"*a*", "bab", true},  // '*' backs off when the first position fails
      {"a**b", "ab", true},
      {"*a*b*c*", "aabbcc", true},
      {"*ab*abc", "abxabcabd", false},
      {"*ab*abc", "abxababc", true},
      {"*?", "", false},
      // Many stars that fail to match cost little: each is taken back only while
      // it is the last.
      {"********************************b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"?", "", false},
      {"??", "ab", true},
      {"??", "abc", false},
      {"[abc]x", "bx", true},
      {"[abc]x", "dx", false},
      {"[a-c]*", "concat", true},
      {"[a-c]*", "drop", false},
      {"[xa-c1]", "1", true},
      {"[a-]", "-", true},  // '-' before ']' is listed, not a range
      {"[a-]", "b", false},
      {"[]", "", false},     // an empty class matches nothing, not even the end
      {"[a]", "", false},
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"\\[a]", "[a]", true},
      {"\\\\", "\\", true},
  };
  for (const Case& c : cases) EXPECT_EQ(globMatch(c.pattern, c.string), c.matches) << c.pattern << " / " << c.string;
}

TEST(GlobTest, MalformedPatternsAreReportedWhenReached) {
  struct Case {
    const char* pattern;
    const char* string;
    const char* report;
  } cases[] = {
      {"[ab", "a", "ERROR: missing `]' in pattern\n"},
      {"x[a-", "x", "ERROR: missing `]' in pattern\n"},
      {"ab\\", "ab", "ERROR: extra trailing `\\' in pattern\n"},
  };
  for (const Case& c : cases) {
    CapturedOutput out;
    EXPECT_THROW(globMatch(c.pattern, c.string), CommandAbort) << c.pattern;
    EXPECT_EQ(out.finish(), c.report);
  }
  // A fault the match never reaches is not reported.
  EXPECT_FALSE(globMatch("zz[a", "map"));
}

}  // namespace
