// Room left for users by each bundled prelude: the prelude is loaded at the
// default heap, then a generated script that takes the room a user is promised
// (200 top-level names, 20 type constructors, 6 classes, 20 instances, a third
// of the text store and of the code store) must load after it. The README's
// table of what each prelude leaves free is checked against what it takes.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/control.h"
#include "base/options.h"
#include "base/report.h"
#include "load/load.h"
#include "storage/internal.h"
#include "storage/storage.h"

namespace {

struct Usage {
  int names, tycons, classes, instances, text, code, dicts, index;
};

Usage usageNow() {
  return {symbols.nameHw - NAME_BASE, symbols.tyconHw - TYCON_BASE, symbols.classHw - CLASS_BASE,
          symbols.instHw - INSTANCE_BASE, texts.textHw, codeCounter(), symbols.dictCount, symbols.indexCount};
}

Usage minus(Usage a, Usage b) {
  return {a.names - b.names,         a.tycons - b.tycons, a.classes - b.classes, a.instances - b.instances,
          a.text - b.text,           a.code - b.code,     a.dicts - b.dicts,     a.index - b.index};
}

constexpr int USER_NAMES = 200;
constexpr int USER_TYPES = 20;
constexpr int USER_CLASSES = 6;
constexpr int USER_INSTANCES = 20;

// Long names fill the text store and each function's body fills the code store.
// Each function calls the one before it, as a script's functions build on each
// other, rather than making one huge recursive group. Every constructor, class
// member and instance member takes a name on top of the top-level functions.
std::string userScript() {
  std::ostringstream s;
  for (int t = 0; t < USER_TYPES; t++) s << "data UserType" << t << " = UserCon" << t << " Int\n";
  for (int k = 0; k < USER_CLASSES; k++)
    s << "class UserClass" << k << " a where\n    userMember" << k << " :: a -> Int\n";
  for (int i = 0; i < USER_INSTANCES; i++) {
    int k = i % USER_CLASSES;
    s << "instance UserClass" << k << " UserType" << i << " where\n    userMember" << k << " (UserCon" << i
      << " n) = n + " << i << "\n";
  }
  const std::string fn = "userFn";
  for (int f = 0; f < USER_NAMES; f++) {
    s << fn << f << " :: Int -> Int -> Int\n"
      << fn << f << " x y = if x < y then (x + y) * (x - " << f << ") else "
      << (f == 0 ? std::string("x") : fn + std::to_string(f - 1) + " y x") << " + x * y";
    // The first functions use the instances, so that their dictionaries are built.
    if (f < USER_INSTANCES)
      s << " + userMember" << f % USER_CLASSES << " (UserCon" << f << " y)";
    s << "\n";
  }
  return s.str();
}

std::string repoPath(const char* relative) {
  return (std::filesystem::path(__FILE__).parent_path() / "../../.." / relative).lexically_normal().string();
}

// One row of the README's table of limits: its first cell, the size of the
// table, and what the prelude takes of it.
struct Figure {
  const char* row;
  int size;
  int used;
};

std::vector<std::string> cellsOf(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t from = 1;
  for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1) {
    std::string cell = line.substr(from, bar - from);
    cell.erase(0, cell.find_first_not_of(' '));
    cell.erase(cell.find_last_not_of(' ') + 1);
    cells.push_back(cell);
  }
  return cells;
}

// The README's table says in the given column what the prelude leaves free of
// each table. A stale figure fails the test; with UPDATE_GOLDEN=1 it is
// rewritten (under a lock, as both preludes' tests may run at once).
void checkReadmeFigures(const char* prelude, std::size_t column, const std::vector<Figure>& figures) {
  std::string path = repoPath("README.md");
  int lock = open(path.c_str(), O_RDONLY);
  ASSERT_GE(lock, 0) << path;
  flock(lock, LOCK_EX);
  std::vector<std::string> lines;
  {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  bool update = std::getenv("UPDATE_GOLDEN") != nullptr;
  bool changed = false;
  for (const Figure& f : figures) {
    auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.rfind("|", 0) == 0 && !cellsOf(l).empty() && cellsOf(l)[0] == f.row;
    });
    if (line == lines.end()) {
      ADD_FAILURE() << "README.md has no row for " << f.row;
      continue;
    }
    std::vector<std::string> cells = cellsOf(*line);
    if (cells.size() <= column) {
      ADD_FAILURE() << "README.md: the row for " << f.row << " has too few cells";
      continue;
    }
    EXPECT_EQ(std::atoi(cells[1].c_str()), f.size) << "README.md: the size of " << f.row;
    std::string free = std::to_string(f.size - f.used);
    if (cells[column] == free) continue;
    if (!update) {
      ADD_FAILURE() << "README.md says " << cells[column] << " " << f.row << " are left free after " << prelude
                    << "; they are " << free << " (UPDATE_GOLDEN=1 rewrites the figure)";
      continue;
    }
    cells[column] = free;
    std::string row = "|";
    for (const std::string& c : cells) row += " " + c + " |";
    *line = row;
    changed = true;
  }
  if (changed) {
    std::ofstream out(path);
    for (const std::string& l : lines) out << l << "\n";
  }
  flock(lock, LOCK_UN);
  close(lock);
}

class Headroom : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    settings.heapSize = DEFAULT_HEAP;
    scripts.scriptsLoaded = 0;
    scripts.namesCount = 1;
    setText(scripts.names[0], repoPath(GetParam()).c_str());
    controlBroadcast(Control::INSTALL);
  }
  void TearDown() override {
    for (int i = 1; i < scripts.namesCount; i++) {
      std::free(scripts.names[i]);
      scripts.names[i] = nullptr;
    }
    scripts.namesCount = 1;
    scripts.scriptsLoaded = 0;
    std::filesystem::remove(scriptFile);
  }
  std::string scriptFile;
};

TEST_P(Headroom, AUserScriptOfTheGuaranteedSizeLoadsAfterThePrelude) {
  ASSERT_NO_THROW(readScripts(0));
  const Usage prelude = usageNow();
  std::printf("%s uses %d of %d names, %d of %d type constructors, %d of %d classes, %d of %d instances, "
              "%d of %d text store, %d of %d code store, %d of %d dictionary cells, %d of %d index entries\n",
              GetParam(), prelude.names, NUM_NAMES, prelude.tycons, NUM_TYCONS, prelude.classes,
              NUM_CLASSES, prelude.instances, NUM_INSTANCES, prelude.text, TEXT_STORE_SIZE, prelude.code,
              CODE_STORE_SIZE, prelude.dicts, NUM_DICTS, prelude.index, NUM_INDEX);
  checkReadmeFigures(GetParam(), std::strcmp(GetParam(), "prelude/standard.prelude") == 0 ? 2 : 3,
                     {{"names", NUM_NAMES, prelude.names},
                      {"type constructors", NUM_TYCONS, prelude.tycons},
                      {"classes", NUM_CLASSES, prelude.classes},
                      {"instances", NUM_INSTANCES, prelude.instances},
                      {"dictionary cells", NUM_DICTS, prelude.dicts},
                      {"text store", TEXT_STORE_SIZE, prelude.text},
                      {"code store", CODE_STORE_SIZE, prelude.code}});

  scriptFile = (std::filesystem::temp_directory_path() /
                ("wendle_headroom_" + std::to_string(::getpid()) + ".ws"))
                   .string();
  std::ofstream(scriptFile) << userScript();
  addScriptName(scriptFile.c_str());
  ASSERT_NO_THROW(readScripts(1));

  // The generated script really takes what it promises.
  const Usage user = minus(usageNow(), prelude);
  EXPECT_GE(user.names, USER_NAMES + USER_TYPES);
  EXPECT_GE(user.tycons, USER_TYPES);
  EXPECT_GE(user.text, TEXT_STORE_SIZE / 3);
  EXPECT_GE(user.code, CODE_STORE_SIZE / 3);
  EXPECT_EQ(user.classes, USER_CLASSES);
  EXPECT_EQ(user.instances, USER_INSTANCES);
  std::printf("the user script takes %d names, %d type constructors, %d classes, %d instances, "
              "%d text, %d code, %d dictionary cells, %d index entries\n",
              user.names, user.tycons, user.classes, user.instances, user.text, user.code, user.dicts, user.index);
}

INSTANTIATE_TEST_SUITE_P(Preludes, Headroom,
                         testing::Values("prelude/standard.prelude", "prelude/simple.prelude"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           return std::string(param.index == 0 ? "Standard" : "Simple");
                         });

// The smallest heaps the README promises for each bundled prelude.
struct MinimumHeap {
  const char* prelude;
  int cells;
};
void PrintTo(const MinimumHeap& m, std::ostream* os) { *os << m.prelude << " in " << m.cells << " cells"; }

class SmallestHeap : public testing::TestWithParam<MinimumHeap> {
 protected:
  void TearDown() override {
    scripts.scriptsLoaded = 0;
    settings.heapSize = DEFAULT_HEAP;
  }
};

TEST_P(SmallestHeap, ThePreludeLoadsInTheHeapTheReadmeNames) {
  settings.heapSize = GetParam().cells;
  scripts.scriptsLoaded = 0;
  scripts.namesCount = 1;
  setText(scripts.names[0], repoPath(GetParam().prelude).c_str());
  controlBroadcast(Control::INSTALL);
  EXPECT_NO_THROW(readScripts(0));
  EXPECT_EQ(scripts.scriptsLoaded, 1);
}

INSTANTIATE_TEST_SUITE_P(Preludes, SmallestHeap,
                         testing::Values(MinimumHeap{"prelude/standard.prelude", 10500},
                                         MinimumHeap{"prelude/simple.prelude", 7500}),
                         [](const testing::TestParamInfo<MinimumHeap>& param) {
                           return std::string(param.index == 0 ? "Standard" : "Simple");
                         });

}  // namespace
