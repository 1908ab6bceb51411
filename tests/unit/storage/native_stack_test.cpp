// The native stack that the collector scans: RESET wipes what an abandoned
// command left below the command loop, and the stack may grow past 8 MB.
#include <sys/resource.h>

#include <cstddef>

#include "support/fixture.h"

namespace {

constexpr std::size_t DEPTH = 64 * 1024;
constexpr unsigned char MARKER = 0xA5;

__attribute__((noinline)) void leaveMarkers() {
  unsigned char frame[DEPTH];
  volatile unsigned char* p = frame;
  for (std::size_t i = 0; i < DEPTH; i++) p[i] = MARKER;
  asm volatile("" : : "r"(frame) : "memory");
}

// Reads the words a frame at the same depth finds before it writes anything.
__attribute__((noinline)) std::size_t markersFound() {
  unsigned char frame[DEPTH];
  asm volatile("" : : "r"(frame) : "memory");  // as if written: the compiler must read
  volatile unsigned char* p = frame;
  std::size_t found = 0;
  for (std::size_t i = 0; i < DEPTH; i++) found += p[i] == MARKER;
  return found;
}

}  // namespace

TEST(NativeStack, ResetWipesTheWordsThePreviousCommandLeft) {
  leaveMarkers();
  ASSERT_GT(markersFound(), DEPTH / 2);  // the frames overlap, so stale words show
  leaveMarkers();
  storageControl(Control::RESET);
  EXPECT_LT(markersFound(), 64u);  // only the few bytes of the call's own frames remain
}

TEST(NativeStack, RecordingTheStackTopLetsTheStackGrowTo64Megabytes) {
  int top = 0;
  recordStackTop(&top);
  rlimit limit {};
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
  const rlim_t wanted = 64UL << 20;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted)
    EXPECT_EQ(limit.rlim_cur, limit.rlim_max);
  else
    EXPECT_TRUE(limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted);
}
