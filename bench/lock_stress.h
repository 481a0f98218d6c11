#pragma once
// Real processes sharing one record through the shared-file helper: each makes locked
// read-modify-write increments of a counter record, and some are killed (SIGKILL) while they hold
// the lock, leaving their lock file behind for the others to break. Used by the test (a short
// run) and the benchmark (a longer one).

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/clock.h"
#include "base/ending.h"
#include "data/shared_file.h"
#include "door/door.h"

namespace cdy::stress {

inline constexpr int MAX_WORKERS = 32;
inline constexpr const char* COUNTER_FILE = "COUNT.DAT";
inline constexpr const char* INSIDE_MARKER = "INSIDE.MRK";

// The shared record: the total and each worker's own count.
struct Counter {
  static constexpr std::size_t SIZE = 8 + 4 * MAX_WORKERS;
  uint32_t total = 0;
  uint32_t staleLocksBroken = 0;  // by every worker, killed ones included
  std::array<uint32_t, MAX_WORKERS> perWorker{};

  static Counter decode(ByteSpan b) {
    Counter c;
    c.total = static_cast<uint32_t>(getI32(b, 0));
    c.staleLocksBroken = static_cast<uint32_t>(getI32(b, 4));
    for (std::size_t i = 0; i < c.perWorker.size(); ++i)
      c.perWorker[i] = static_cast<uint32_t>(getI32(b, 8 + 4 * i));
    return c;
  }
  void encode(MutableByteSpan b) const {
    putI32(b, 0, static_cast<int32_t>(total));
    putI32(b, 4, static_cast<int32_t>(staleLocksBroken));
    for (std::size_t i = 0; i < perWorker.size(); ++i)
      putI32(b, 8 + 4 * i, static_cast<int32_t>(perWorker[i]));
  }
};

struct Plan {
  int workers = 16;
  int increments = 200;
  std::vector<int> killAt;            // per worker: the increment at which it is killed, -1 never
  std::chrono::microseconds hold{0};  // time inside each access: between hold and twice it
};

struct Outcome {
  Counter counter;
  long expectedTotal = 0;
  long staleLocksBroken = 0;
  long locksPutBack = 0;
  long overlaps = 0;  // accesses that found another one inside
  int failedWorkers = 0;
  int killedWorkers = 0;
  double seconds = 0;
};

// Exit status of a worker: bits 0..4 the stale locks it broke, 5..6 the put-backs, 7 overlap.
inline int runWorker(int index, const Plan& plan) {
  SystemClock clock;
  Door door{DoorPorts{&clock}};
  lockStatistics() = {};
  ::srandom(static_cast<unsigned>(::getpid()));
  bool overlapped = false;
  try {
    long brokenReported = 0;
    for (int n = 0; n < plan.increments; ++n) {
      SharedFile f(door, COUNTER_FILE, true);
      f.open(OpenMode::Existing, "cf");
      std::array<uint8_t, Counter::SIZE> bytes{};
      f.readRecord(Counter::SIZE, 0, bytes);
      int marker = ::open(INSIDE_MARKER, O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (marker < 0) overlapped = true;
      if (marker >= 0) ::close(marker);
      if (plan.hold.count() > 0) {
        // Between one and two times the hold, as real accesses vary.
        auto extra = static_cast<long>(::random()) % (plan.hold.count() + 1);
        ::usleep(static_cast<useconds_t>(plan.hold.count() + extra));
      }
      Counter c = Counter::decode(bytes);
      ++c.total;
      ++c.perWorker[static_cast<std::size_t>(index)];
      c.staleLocksBroken +=
          static_cast<uint32_t>(lockStatistics().staleLocksBroken - brokenReported);
      brokenReported = lockStatistics().staleLocksBroken;
      c.encode(bytes);
      if (marker >= 0) ::unlink(INSIDE_MARKER);
      f.writeRecord(Counter::SIZE, 0, bytes);
      if (plan.killAt[static_cast<std::size_t>(index)] == n) ::raise(SIGKILL);
      f.close();
    }
  } catch (const ProgramEnd&) {
    return 255;
  }
  long broken = lockStatistics().staleLocksBroken;
  long putBack = lockStatistics().locksPutBack;
  return static_cast<int>((broken > 31 ? 31 : broken) | ((putBack > 3 ? 3 : putBack) << 5) |
                          (overlapped ? 128 : 0));
}

// Runs the plan in the current directory, which must be empty.
inline Outcome runStress(const Plan& plan) {
  Outcome out;
  {
    Counter zero;
    std::array<uint8_t, Counter::SIZE> bytes{};
    zero.encode(bytes);
    int fd = ::open(COUNTER_FILE, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      out.failedWorkers = -1;
    if (fd >= 0) ::close(fd);
  }
  auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> pids;
  for (int i = 0; i < plan.workers; ++i) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(runWorker(i, plan));
    pids.push_back(pid);
  }
  for (std::size_t i = 0; i < pids.size(); ++i) {
    int status = 0;
    ::waitpid(pids[i], &status, 0);
    int killAt = plan.killAt[i];
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && killAt >= 0) {
      ++out.killedWorkers;
      out.expectedTotal += killAt + 1;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 255 && killAt < 0) {
      int code = WEXITSTATUS(status);
      out.locksPutBack += (code >> 5) & 3;
      out.overlaps += (code >> 7) & 1;
      out.expectedTotal += plan.increments;
    } else {
      ++out.failedWorkers;
    }
  }
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The count is read through the helper as well, so a lock left by a worker killed after all
  // the others had finished is broken here.
  SystemClock clock;
  Door door{DoorPorts{&clock}};
  lockStatistics() = {};
  try {
    out.counter = readSharedRecord<Counter>(door, COUNTER_FILE, "cf", 0);
  } catch (const ProgramEnd&) {
    ++out.failedWorkers;
  }
  out.staleLocksBroken = out.counter.staleLocksBroken + lockStatistics().staleLocksBroken;
  return out;
}

}  // namespace cdy::stress
