// Names for the rows of a table of cases: the row's number and the letters and
// digits of its printed form (its PrintTo), so that ctest and the test log show
// which row it is.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

inline std::string rowName(std::size_t index, const std::string& printed) {
  std::string name = std::to_string(index);
  bool gap = true;
  for (char c : printed) {
    if (name.size() >= 48) break;
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (gap) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

struct RowName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return rowName(info.index, testing::PrintToString(info.param));
  }
};
