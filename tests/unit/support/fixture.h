// A fresh installation of every module before each test, on a small heap.
#pragma once

#include <gtest/gtest.h>

#include "driver/options.h"
#include "storage/storage.h"

class Installed : public testing::Test {
 protected:
  void SetUp() override {
    settings.heapSize = MIN_HEAP;
    controlBroadcast(Control::INSTALL);
    controlBroadcast(Control::RESET);
  }
};
