// Finding a primitive by name: each name gives the table's first entry of that
// name, any other string none.
#include <gtest/gtest.h>

#include <cstring>

#include "code/primitives.h"

namespace {

TEST(PrimitiveLookup, EveryNameFindsItsFirstEntry) {
  for (int i = 0; primitiveTable[i].name; i++) {
    int first = 0;
    while (std::strcmp(primitiveTable[first].name, primitiveTable[i].name) != 0) first++;
    EXPECT_EQ(findPrimitive(primitiveTable[i].name), first) << primitiveTable[i].name;
  }
}

TEST(PrimitiveLookup, OtherStringsFindNone) {
  for (const char* s : {"", "prim", "primPlusIn", "primPlusIntx", "PrimPlusInt", "\x7f", "zzzz"})
    EXPECT_EQ(findPrimitive(s), -1) << s;
}

}  // namespace
