// Entry point of every unit-test executable: records the native stack top for
// the collector before any test runs.
#include <gtest/gtest.h>

#include "storage/storage.h"

int main(int argc, char** argv) {
  int base = 0;
  recordStackTop(&base);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
