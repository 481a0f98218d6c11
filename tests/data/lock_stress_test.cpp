#include "../../bench/lock_stress.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fresh_data_directory.h"

namespace cdy {
namespace {

// 16 processes, 200 increments each; four are killed while they hold the lock (after writing,
// before unlocking). Every increment that completed is counted once, nothing overlaps, and every
// lock left by a killed process is broken once, by whoever comes next.
TEST(LockStress, KilledHoldersCostOneBreakEachAndNoIncrementIsLost) {
  testing::FreshDataDirectory dir;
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

namespace cdy {
namespace {

// Another node (a child process) takes the lock of cdy.dat, reports it, holds it for
// `holdMs` and then unlocks (or is killed first by the test).
pid_t nodeHoldingTheLock(int holdMs) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    SystemClock clock;
    Door door;
    door.clock = &clock;
    lockFile(door, "cdy.dat", true);
    char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
    ::usleep(static_cast<useconds_t>(holdMs) * 1000);
    unlockFile(door, "cdy.dat");
    ::_exit(0);
  }
  char byte = 0;
  if (::read(ready[0], &byte, 1) != 1) return -1;
  ::close(ready[0]);
  ::close(ready[1]);
  return pid;
}

struct TimedAccess {
  double seconds = 0;
  long staleLocksBroken = 0;
};

TimedAccess accessCdyDat() {
  SystemClock clock;
  Door door;
  door.clock = &clock;
  lockStatistics() = {};
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(readSharedText(door, "cdy.dat", "qf"), "x");
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          lockStatistics().staleLocksBroken};
}

TEST(LockHolders, ASlowButLiveNodeIsWaitedForNotBroken) {
  testing::FreshDataDirectory dir;
  testing::FreshDataDirectory::write("cdy.dat", "x");
  pid_t node = nodeHoldingTheLock(1000);
  ASSERT_GT(node, 0);
  TimedAccess access = accessCdyDat();
  int status = 0;
  ::waitpid(node, &status, 0);
  EXPECT_EQ(access.staleLocksBroken, 0);
  EXPECT_GE(access.seconds, 0.8);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(LockHolders, AStoppedNodeHoldsOthersUpOnlyForAWhile) {
  testing::FreshDataDirectory dir;
  testing::FreshDataDirectory::write("cdy.dat", "x");
  pid_t node = nodeHoldingTheLock(60000);
  ASSERT_GT(node, 0);
  TimedAccess access = accessCdyDat();
  ::kill(node, SIGKILL);
  ::waitpid(node, nullptr, 0);
  EXPECT_EQ(access.staleLocksBroken, 1);
  EXPECT_GE(access.seconds, 2.4);
  EXPECT_LT(access.seconds, 4.0);
}

}  // namespace
}  // namespace cdy
