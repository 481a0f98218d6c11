// Waiting for a key on the local terminal: processor time used while the polling loop waits, and
// the time from a key written to the terminal to the loop returning it. Run by hand:
//   build/default/bench_idle_key_wait [seconds-of-waiting, default 10] [runs, default 3]
// The terminal is a pseudo-terminal; the loop has the shape of the door layer's key wait: a
// keyboard test on every pass, the time check (status clock drawn and painted) on the first of
// every 101 passes, and a release of the time slice on the hundredth idle pass.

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
#include "door/poll_idler.h"
#include "door/renderer.h"
#include "door/terminal.h"
#include "door/terminal_keyboard.h"

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

struct Bench {
  cdy::Door door;
  cdy::SystemClock clock;
  cdy::TerminalPainter* painter = nullptr;
  bool idle = true;
  int lastSecond = -1;

  // The time check's work: the status clock on row 25, painted when its seconds change.
  void checkTime() {
    cdy::TimeOfDay now = clock.timeOfDay();
    if (now.second != lastSecond) {
      lastSecond = now.second;
      cdy::LocalScreen& screen = door.screen;
      int column = screen.cursorColumn(), row = screen.cursorRow();
      screen.setWindowBottom(25);
      screen.moveCursor(74, 25);
      char text[8];
      std::snprintf(text, sizeof text, "29:%02d", now.second);
      screen.write(text);
      screen.setWindowBottom(24);
      screen.moveCursor(column, row);
    }
    painter->paint(door.screen);
  }

  char waitKey() {
    int16_t pollCount = 0;
    char result = 0;
    while (result == 0) {
      if (door.keyboard->keyPressed()) result = static_cast<char>(door.keyboard->readKey());
      if (result == 0 && pollCount == 99 && idle) door.idler->releaseTimeSlice();
      ++pollCount;
      if (pollCount == 1) checkTime();
      if (pollCount > 100) pollCount = 0;
    }
    return result;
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

  cdy::TerminalKeyboard keyboard(slave);
  cdy::TerminalPainter painter(slave);
  Bench bench;
  cdy::PollIdler idler(bench.door);
  bench.door.keyboard = &keyboard;
  bench.door.idler = &idler;
  bench.painter = &painter;
  bench.door.screen.write("Waiting for a key...");

  std::vector<double> shares;
  for (int i = 0; i < runs; ++i) shares.push_back(idleShare(bench, master, seconds * 1s));
  std::printf("idle wait of %.0f s, idle release %lld ms, %d runs\n", seconds,
              static_cast<long long>(cdy::IDLE_WAIT.count()), runs);
  for (double s : shares) std::printf("  cpu share %.4f%% of one core\n", s * 100);
  std::printf("  median cpu share %.4f%% (target < 0.5%%)\n", median(shares) * 100);

  bench.idle = false;  // the same loop without releasing its time slice, for comparison
  double busy = idleShare(bench, master, 1s);
  bench.idle = true;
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
