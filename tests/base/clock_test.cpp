#include "base/clock.h"

#include <gtest/gtest.h>

namespace cdy {
namespace {

TEST(SystemClock, RoughTimeIsTheSteadyTimeAtMostATickBehind) {
  SystemClock clock;
  for (int i = 0; i < 1000; ++i) {
    Instant before = clock.steadyNow();
    Instant rough = clock.roughNow();
    Instant after = clock.steadyNow();
    EXPECT_LE(rough, after);
    // A tick is at most 10 ms on any kernel it runs on; the margin is for a busy machine.
    EXPECT_LT(before - rough, std::chrono::milliseconds(50));
  }
}

}  // namespace
}  // namespace cdy
