#include "../../bench/lock_stress.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/data_directory.h"

namespace cdy {
namespace {

// 16 processes, 200 increments each; four are killed while they hold the lock (after writing,
// before unlocking). Every increment that completed is counted once, nothing overlaps, and every
// lock left by a killed process is broken once, by whoever comes next.
TEST(LockStress, KilledHoldersCostOneBreakEachAndNoIncrementIsLost) {
  testing::DataDirectory dir;
  stress::Plan plan;
  plan.workers = 16;
  plan.increments = 200;
  plan.killAt.assign(16, -1);
  plan.killAt[1] = 17;
  plan.killAt[5] = 90;
  plan.killAt[9] = 150;
  plan.killAt[14] = 198;
  stress::Outcome out = stress::runStress(plan);
  std::printf("[ stress   ] %.2f s, %ld stale locks broken, %ld put back\n", out.seconds,
              out.staleLocksBroken, out.locksPutBack);
  EXPECT_EQ(out.failedWorkers, 0);
  EXPECT_EQ(out.killedWorkers, 4);
  EXPECT_EQ(out.expectedTotal, 12 * 200 + 18 + 91 + 151 + 199);
  EXPECT_EQ(static_cast<long>(out.counter.total), out.expectedTotal);
  for (std::size_t i = 0; i < 16; ++i) {
    long expected = plan.killAt[i] < 0 ? 200 : plan.killAt[i] + 1;
    EXPECT_EQ(static_cast<long>(out.counter.perWorker[i]), expected) << i;
  }
  EXPECT_EQ(out.overlaps, 0);
  EXPECT_EQ(out.staleLocksBroken, 4);
  EXPECT_EQ(out.locksPutBack, 0);
  EXPECT_EQ(dir.names(), std::vector<std::string>{stress::kCounterFile});
}

}  // namespace
}  // namespace cdy
