// The caller's line: output throughput through the door layer to a caller on a pty against the
// raw pty write rate, and processor time while a remote caller idles at a key wait. Run by hand:
//   build/default/bench_caller_line [idle seconds, default 10] [runs, default 7]
//                                   [interleaved pairs, default 31]
// The caller is the master side of a pseudo-terminal, read as fast as it comes by a thread; the
// door's line is the tty back-end on the slave side.

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "door/door.h"
#include "door/input.h"
#include "door/output.h"
#include "door/poll_idler.h"
#include "serial/tty_line.h"

namespace {

using Steady = std::chrono::steady_clock;
constexpr std::size_t VOLUME = 64u << 20;  // bytes per throughput run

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

struct Pty {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  std::string slaveName;
  Pty() {
    grantpt(master);
    unlockpt(master);
    slaveName = ptsname(master);
  }
  ~Pty() { close(master); }
};

// With $CDY_BENCH_PIN the writer and the reader each keep one processor of their own. It steadies
// the figures, but a pinned raw writer runs slower than a free one, so the ratio is read unpinned.
void pinTo(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// Reads the master side until `expected` bytes have come.
void drain(int master, std::size_t expected) {
  if (std::getenv("CDY_BENCH_PIN")) pinTo(1);
  std::vector<char> buffer(1 << 16);
  std::size_t got = 0;
  while (got < expected) {
    ssize_t n = read(master, buffer.data(), buffer.size());
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
}

// The raw rate: the pty written in 4096-byte chunks, or in the sizes the door's texts
// come in when `gameTexts` (a 5-byte colour change, then a 72-byte line).
double rawRate(bool gameTexts, std::size_t volume = VOLUME) {
  Pty pty;
  int slave = open(pty.slaveName.c_str(), O_RDWR | O_NOCTTY);
  termios t{};
  tcgetattr(slave, &t);
  cfmakeraw(&t);
  tcsetattr(slave, TCSANOW, &t);
  std::thread reader(drain, pty.master, volume);
  std::vector<std::string> chunks = {std::string(4096, 'x')};
  if (gameTexts) chunks = {"\x1B[33m", std::string(70, 'y') + "\r\n"};
  auto start = Steady::now();
  for (std::size_t sent = 0; sent < volume;) {
    for (const std::string& chunk : chunks) {
      std::size_t done = 0;
      std::size_t size = std::min(chunk.size(), volume - sent);
      while (done < size) {
        ssize_t n = write(slave, chunk.data() + done, size - done);
        if (n > 0) done += static_cast<std::size_t>(n);
      }
      sent += size;
    }
  }
  reader.join();
  double seconds = std::chrono::duration<double>(Steady::now() - start).count();
  close(slave);
  return static_cast<double>(volume) / seconds;
}

struct CallerDoor {
  cdy::SystemClock clock;
  cdy::Door door{cdy::DoorPorts{&clock}};
  Pty pty;
  cdy::TtyLine line{{pty.slaveName, "", "", ""}};
  cdy::PollIdler idler{door};

  CallerDoor() {
    door.useIdler(&idler);
    door.output().setLocalOnly(false);
    door.timer().give(120);
    door.timer().begin(clock.timeOfDay());
    if (!line.openPort(1)) std::exit(1);
    door.useLine(&line);
  }
};

// Game text as the screens send it: a colour change ("\x1B[33m" or "\x1B[34m"), a 70-character
// line and its line end, 77 bytes each time.
double doorRate(std::size_t volume = VOLUME) {
  CallerDoor bench;
  const std::string line(70, 'y');
  constexpr std::size_t PER_LINE = 5 + 70 + 2;
  std::size_t lines = volume / PER_LINE;
  std::thread reader(drain, bench.pty.master, lines * PER_LINE);
  auto start = Steady::now();
  for (std::size_t i = 0; i < lines; ++i) {
    bench.door.output().setForeground(i % 2 ? 9 : 14);
    bench.door.output().printLine(line);
  }
  bench.line.drainOutput();
  reader.join();
  double seconds = std::chrono::duration<double>(Steady::now() - start).count();
  return static_cast<double>(lines * PER_LINE) / seconds;
}

double idleShare(double seconds) {
  CallerDoor bench;
  std::thread caller([&] {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    ssize_t n = write(bench.pty.master, "q", 1);
    (void)n;
  });
  bench.door.timer().noteActivity(bench.clock.timeOfDay().minuteOfDay());
  double cpuBefore = cpuSeconds();
  auto start = Steady::now();
  char key = cdy::readKey(bench.door);
  double wall = std::chrono::duration<double>(Steady::now() - start).count();
  double cpu = cpuSeconds() - cpuBefore;
  caller.join();
  if (key != 'q') std::exit(1);
  return cpu / wall;
}

// Long runs: each measures the raw rate and the door's back to back, and the ratio is the median
// of the runs' own ratios, since the rates of a shared machine drift from run to run.
void longRuns(int runs) {
  std::vector<double> raw, rawTexts, door, ratio;
  for (int i = 0; i < runs; ++i) {
    raw.push_back(rawRate(false));
    door.push_back(doorRate());
    rawTexts.push_back(rawRate(true));
    ratio.push_back(door.back() / raw.back());
    if (std::getenv("CDY_BENCH_RUNS"))
      std::printf("  run %d: raw %.1f, door %.1f MB/s\n", i + 1, raw.back() / 1e6,
                  door.back() / 1e6);
  }
  std::printf("raw pty writes, 4096-byte chunks:   %8.1f MB/s (median of %d)\n", median(raw) / 1e6,
              runs);
  std::printf("raw pty writes, one per game text:  %8.1f MB/s (median of %d)\n",
              median(rawTexts) / 1e6, runs);
  std::printf("door output to the caller:          %8.1f MB/s (median of %d), %.2f of the first\n",
              median(door) / 1e6, runs, median(door) / median(raw));
  std::printf("door / raw 4096-byte rate, run by run: median %.2f\n", median(ratio));
}

// The steadier ratio: many short runs of each, back to back, the order turned every pair so that
// neither side always runs on a warmer machine.
void interleavedPairs(int pairs, std::size_t volume) {
  std::vector<double> ratio;
  for (int i = 0; i < pairs; ++i) {
    bool doorFirst = i % 2 != 0;
    double door = doorFirst ? doorRate(volume) : 0;
    double raw = rawRate(false, volume);
    if (!doorFirst) door = doorRate(volume);
    ratio.push_back(door / raw);
    if (std::getenv("CDY_BENCH_RUNS"))
      std::printf("  pair %d (%s first): raw %.1f, door %.1f MB/s\n", i + 1,
                  doorFirst ? "door" : "raw", raw / 1e6, door / 1e6);
  }
  std::sort(ratio.begin(), ratio.end());
  std::printf("door / raw, %d interleaved pairs of %zu MB: median %.2f (quartiles %.2f-%.2f)\n",
              pairs, volume >> 20, median(ratio), ratio[pairs / 4], ratio[pairs * 3 / 4]);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("CDY_BENCH_PIN")) pinTo(0);
  double idleSeconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  int pairs = argc > 3 ? std::atoi(argv[3]) : 31;
  const char* megabytes = std::getenv("CDY_BENCH_MB");
  std::size_t pairVolume = static_cast<std::size_t>(megabytes ? std::atoi(megabytes) : 8) << 20;
  if (runs > 0) longRuns(runs);
  if (pairs > 0) interleavedPairs(pairs, pairVolume);
  std::vector<double> idle;
  for (int i = 0; i < runs; ++i) idle.push_back(idleShare(idleSeconds));
  if (runs > 0)
    std::printf("idle caller key wait:  %8.3f%% of a core over %.0f s (median of %d)\n",
                median(idle) * 100, idleSeconds, runs);
  return 0;
}
