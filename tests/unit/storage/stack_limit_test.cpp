// The native stack may grow past 8 MB: static analysis and marking recurse as
// deep as the trees in the heap.
#include <sys/resource.h>

#include "support/fixture.h"

TEST(NativeStack, RaisingTheLimitLetsTheStackGrowTo64Megabytes) {
  raiseStackLimit();
  rlimit limit {};
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
  const rlim_t wanted = 64UL << 20;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted)
    EXPECT_EQ(limit.rlim_cur, limit.rlim_max);
  else
    EXPECT_TRUE(limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted);
}
