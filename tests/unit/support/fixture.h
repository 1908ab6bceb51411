// A fresh installation of every module before each test, on a small heap.
#pragma once

#include <gtest/gtest.h>

#include "base/options.h"
#include "base/report.h"
#include "storage/storage.h"
#include "support/kept.h"

class Installed : public testing::Test {
 protected:
  void SetUp() override {
    progressBreak();  // a phase of an earlier test may have left its line open
    settings.heapSize = MIN_HEAP;
    controlBroadcast(Control::INSTALL);
    controlBroadcast(Control::RESET);
  }

  // What a test builds itself stays for the whole test (support/kept.h).
  static Cell ap(Cell f, Cell x) { return kept::ap(f, x); }
  static Cell pair(Cell f, Cell s) { return kept::pair(f, s); }
  static Cell cons(Cell x, Cell xs) { return kept::cons(x, xs); }
  static Cell makePair(Cell f, Cell s) { return kept::makePair(f, s); }
  static Cell mkInt(int n) { return kept::mkInt(n); }
  static Cell mkFloat(double x) { return kept::mkFloat(x); }
  static Cell ap2(Cell f, Cell a, Cell b) { return kept::ap2(f, a, b); }
  static Cell triple(Cell a, Cell b, Cell c) { return kept::triple(a, b, c); }
};
