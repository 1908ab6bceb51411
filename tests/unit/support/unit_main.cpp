// Entry point of every unit-test executable: the tests run on the interpreter's
// host, with the native stack allowed to grow as the interpreter's is. The
// driver's control entry also marks the cells the tests keep (support/kept.h).
#include <gtest/gtest.h>

#include "driver/driver.h"
#include "storage/storage.h"
#include "support/kept.h"

namespace {

void testDriverControl(Control code) {
  driverControl(code);
  if (code == Control::INSTALL) dropKeptCells();
  if (code == Control::MARK) markKeptCells();
}

}  // namespace

int main(int argc, char** argv) {
  Host host = interpreterHost;
  host.controls[0] = testDriverControl;
  installHost(host);
  raiseStackLimit();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
