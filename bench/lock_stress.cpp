// The lock stress benchmark: many processes incrementing one shared record, some killed while
// they hold its lock. Prints the run time, the stale locks broken and whether the count is exact.
//
//   bench_lock_stress [workers] [increments] [killed] [hold-microseconds]
//
// With a hold, each access stays inside between the hold and twice it (20000: 20 to 40 ms).

#include "lock_stress.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  cdy::stress::Plan plan;
  plan.workers = argc > 1 ? std::atoi(argv[1]) : 16;
  plan.increments = argc > 2 ? std::atoi(argv[2]) : 2000;
  int killed = argc > 3 ? std::atoi(argv[3]) : 4;
  plan.hold = std::chrono::microseconds(argc > 4 ? std::atoi(argv[4]) : 0);
  if (plan.workers < 1 || plan.workers > cdy::stress::MAX_WORKERS || killed > plan.workers) {
    std::fprintf(stderr, "usage: %s [workers<=32] [increments] [killed] [hold-us]\n", argv[0]);
    return 2;
  }
  plan.killAt.assign(static_cast<std::size_t>(plan.workers), -1);
  for (int k = 0; k < killed; ++k)
    plan.killAt[static_cast<std::size_t>(k)] = plan.increments * (k + 1) / (killed + 1);

  std::string dir = (std::filesystem::temp_directory_path() / "cdy-stress-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) return 1;
  std::filesystem::current_path(dir);
  cdy::stress::Outcome out = cdy::stress::runStress(plan);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);

  std::printf("workers %d, increments %d, killed %d, hold %lld us\n", plan.workers, plan.increments,
              out.killedWorkers, static_cast<long long>(plan.hold.count()));
  std::printf("time %.2f s, stale locks broken %ld, put back %ld, overlaps %ld, failed %d\n",
              out.seconds, out.staleLocksBroken, out.locksPutBack, out.overlaps, out.failedWorkers);
  std::printf("count %u, expected %ld: %s\n", out.counter.total, out.expectedTotal,
              static_cast<long>(out.counter.total) == out.expectedTotal ? "exact" : "WRONG");
  return static_cast<long>(out.counter.total) == out.expectedTotal && out.failedWorkers == 0 ? 0
                                                                                             : 1;
}
