// Entry point of every unit-test executable: the tests run on the interpreter's
// host, and the native stack top is recorded for the collector before any test runs.
#include <gtest/gtest.h>

#include "driver/driver.h"
#include "storage/storage.h"

int main(int argc, char** argv) {
  installHost(interpreterHost);
  int base = 0;
  recordStackTop(&base);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
