// Entry point of every unit-test executable: the tests run on the interpreter's
// host, with the native stack allowed to grow as the interpreter's is.
#include <gtest/gtest.h>

#include "driver/driver.h"
#include "storage/storage.h"

int main(int argc, char** argv) {
  installHost(interpreterHost);
  raiseStackLimit();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
