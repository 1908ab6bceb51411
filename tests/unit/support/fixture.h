// A fresh installation of every module before each test, on a small heap.
#pragma once

#include <gtest/gtest.h>

#include "base/options.h"
#include "base/report.h"
#include "storage/storage.h"

class Installed : public testing::Test {
 protected:
  void SetUp() override {
    progressBreak();  // a phase of an earlier test may have left its line open
    settings.heapSize = MIN_HEAP;
    controlBroadcast(Control::INSTALL);
    controlBroadcast(Control::RESET);
  }
};
