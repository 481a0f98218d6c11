#include "../../bench/lock_stress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "support/fresh_data_directory.h"
#include "support/waits.h"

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
  EXPECT_EQ(dir.names(), std::vector<std::string>{stress::COUNTER_FILE});
}

}  // namespace
}  // namespace cdy

namespace cdy {
namespace {

// Another node (a child process) takes the lock of cdy.dat, reports it, holds it for
// `holdMs`, reports that it lets go and then unlocks (or is killed first by the test).
struct NodeHoldingTheLock {
  pid_t pid = -1;
  int lettingGo = -1;  // a byte comes here just before the unlock

  explicit NodeHoldingTheLock(int holdMs) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      SystemClock clock;
      Door door{DoorPorts{&clock}};
      FileLock lock = lockFile(door, "cdy.dat", true);
      char byte = 1;
      if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
      ::usleep(static_cast<useconds_t>(holdMs) * 1000);
      if (::write(release[1], &byte, 1) != 1) ::_exit(1);
      lock.unlock();
      ::_exit(0);
    }
    ::close(release[1]);
    lettingGo = release[0];
    char byte = 0;
    if (::read(ready[0], &byte, 1) != 1) pid = -1;
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~NodeHoldingTheLock() { ::close(lettingGo); }
  // Whether the node has begun to let go of the lock, seen without waiting.
  bool letGo() const { return !testing::waitingBytes(lettingGo).empty(); }
};

long staleLocksBrokenByAnAccess() {
  SystemClock clock;
  Door door{DoorPorts{&clock}};
  lockStatistics() = {};
  EXPECT_EQ(readSharedText(door, "cdy.dat", "qf"), "x");
  return lockStatistics().staleLocksBroken;
}

TEST(LockHolders, ASlowButLiveNodeIsWaitedForNotBroken) {
  testing::FreshDataDirectory dir;
  testing::FreshDataDirectory::write("cdy.dat", "x");
  NodeHoldingTheLock node(1000);
  ASSERT_GT(node.pid, 0);
  EXPECT_EQ(staleLocksBrokenByAnAccess(), 0);
  EXPECT_TRUE(node.letGo()) << "the access went on while the node still held the lock";
  int status = 0;
  ::waitpid(node.pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A clock whose delays pass at once and, once they add up to `after`, run `then` (once).
class ClockThatActsAfter final : public Clock {
 public:
  ClockThatActsAfter(std::chrono::seconds after, std::function<void()> then)
      : after_(after), then_(std::move(then)) {}
  std::chrono::microseconds delayed{0};
  TimeOfDay timeOfDay() override { return {}; }
  CalendarDate date() override { return {}; }
  Instant steadyNow() override { return Instant{} + delayed; }
  short waitFor(int, short, std::chrono::milliseconds) override { return 0; }
  void delay(std::chrono::microseconds d) override {
    delayed += d;
    if (then_ && delayed >= after_) std::exchange(then_, nullptr)();
  }

 private:
  std::chrono::seconds after_;
  std::function<void()> then_;
};

// A node that stops while it holds the lock (the sysop's to see) is waited for as long as it
// keeps its OS lock; its lock file is broken only once it has ended, by the rule for a lock file
// with nothing behind it. The caller is told why the academy waits.
TEST(LockHolders, AStoppedNodeIsWaitedForUntilItEnds) {
  testing::FreshDataDirectory dir;
  testing::FreshDataDirectory::write("cdy.dat", "x");
  NodeHoldingTheLock node(600000);
  ASSERT_GT(node.pid, 0);
  bool letGoBeforeTheEnd = false;
  ClockThatActsAfter clock(std::chrono::seconds(30), [&] {
    letGoBeforeTheEnd = node.letGo();
    ::kill(node.pid, SIGKILL);
    ::waitpid(node.pid, nullptr, 0);
  });
  Door door{DoorPorts{&clock}};
  lockStatistics() = {};
  EXPECT_EQ(readSharedText(door, "cdy.dat", "qf"), "x");
  EXPECT_FALSE(letGoBeforeTheEnd);
  EXPECT_GE(clock.delayed, std::chrono::seconds(30)) << "the access did not wait for the node";
  EXPECT_EQ(lockStatistics().staleLocksBroken, 1);
  EXPECT_EQ(door.screen().rowText(1),
            "The academy's files are in use on another node: one moment, please...");
}

}  // namespace
}  // namespace cdy
