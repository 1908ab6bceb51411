// Room left for users by each bundled prelude: the prelude is loaded at the
// default heap, then a generated script that takes the room a user is promised
// (200 top-level names, 20 type constructors, 6 classes, 20 instances, a third
// of the text store and of the code store) must load after it. The figures the
// README quotes are printed on the way.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace
