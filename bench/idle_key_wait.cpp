// Waiting for a key on the local terminal: processor time used while the polling loop waits, and
// the time from a key written to the terminal to the loop returning it. Run by hand:
//   build/default/bench_idle_key_wait [seconds-of-waiting, default 10] [runs, default 3]
//                                     [idle release in ms, default the program's]
// The sysop's terminal is a pseudo-terminal in raw mode; the door layer's own key wait runs over
// the terminal keyboard and the poll idler, with the status line on (its clock drawn every
// second) and the local screen painted on the terminal as in a visit.

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "door/door.h"
#include "door/input.h"
#include "door/poll_idler.h"
#include "door/renderer.h"
#include "door/terminal.h"
#include "door/terminal_keyboard.h"

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

struct Bench {
  cdy::SystemClock clock;
  cdy::Door door{cdy::DoorPorts{&clock}};

  Bench() {
    door.output().setLocalOnly(true);
    door.timer().setChecks(true);
    door.timer().give(120);
    door.timer().begin(clock.timeOfDay());
  }
  char waitKey() {
    // A key wait as readHotkey begins it: the inactivity clock starts now.
    door.timer().noteActivity(clock.timeOfDay().minuteOfDay());
    return cdy::readKey(door);
  }
};

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int openPty(int& slave) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
  slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  return slave < 0 ? -1 : master;
}

// Share of one core used while waiting `wait` for a key that then arrives.
double idleShare(Bench& bench, int master, std::chrono::duration<double> wait) {
  std::thread typist([&] {
    std::this_thread::sleep_for(wait);
    if (write(master, "k", 1) != 1) std::abort();
  });
  auto start = Steady::now();
  double cpu0 = cpuSeconds();
  bench.waitKey();
  double cpu = cpuSeconds() - cpu0;
  std::chrono::duration<double> wall = Steady::now() - start;
  typist.join();
  return cpu / wall.count();
}

std::vector<double> latencies(Bench& bench, int master, int keys) {
  std::vector<Steady::time_point> written(static_cast<std::size_t>(keys));
  std::atomic<int> sent{0};
  std::thread typist([&] {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(5, 40);
    for (int i = 0; i < keys; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
      written[static_cast<std::size_t>(i)] = Steady::now();
      sent = i + 1;
      if (write(master, "a", 1) != 1) std::abort();
    }
  });
  std::vector<double> result;
  for (int i = 0; i < keys; ++i) {
    bench.waitKey();
    auto got = Steady::now();
    while (sent.load() <= i) std::this_thread::yield();
    result.push_back(
        std::chrono::duration<double, std::milli>(got - written[static_cast<std::size_t>(i)])
            .count());
  }
  typist.join();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  int slave = -1;
  int master = openPty(slave);
  if (master < 0) {
    std::perror("pseudo-terminal");
    return 1;
  }
  if (!cdy::enterRawMode(slave, -1)) return 1;
  std::thread drain([master] {  // the terminal's screen side: takes what is painted
    char buffer[4096];
    while (read(master, buffer, sizeof buffer) > 0) {
    }
  });
  drain.detach();

  auto wait = argc > 3 ? std::chrono::milliseconds(std::atoi(argv[3])) : cdy::IDLE_WAIT;
  cdy::TerminalKeyboard keyboard(slave);
  cdy::TerminalPainter painter(slave);
  Bench bench;
  cdy::PollIdler idler(bench.door, wait);
  bench.door.attachKeyboard(&keyboard);
  bench.door.useIdler(&idler);
  bench.door.output().paintWith([&] { painter.paint(bench.door.screen()); });
  bench.door.screen().write("Waiting for a key...");

  std::vector<double> shares;
  for (int i = 0; i < runs; ++i) shares.push_back(idleShare(bench, master, seconds * 1s));
  std::printf("idle wait of %.0f s, idle release %lld ms, %d runs\n", seconds,
              static_cast<long long>(wait.count()), runs);
  for (double s : shares) std::printf("  cpu share %.4f%% of one core\n", s * 100);
  std::printf("  median cpu share %.4f%% (target < 0.5%%)\n", median(shares) * 100);

  bench.door.useIdler(nullptr);  // the same wait without an idler, for comparison
  double busy = idleShare(bench, master, 1s);
  bench.door.useIdler(&idler);
  std::printf("  loop that never idles: %.1f%% of one core; idle/busy ratio 1:%.0f\n", busy * 100,
              busy / median(shares));

  std::vector<double> ms = latencies(bench, master, 300);
  std::sort(ms.begin(), ms.end());
  std::printf(
      "key latency over %zu keys: median %.3f ms, 90th %.3f ms, max %.3f ms (target "
      "median < 2 ms)\n",
      ms.size(), ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back());
  std::printf("painted %d bytes in all\n", painter.bytesWritten());
  cdy::restoreTerminal();
  return 0;
}
