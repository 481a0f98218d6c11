// What a whole-file rewrite costs: the best-times file (six lines) rewritten under its lock through
// a temporary file that is flushed and renamed over it, against the same locked access emptying
// the file and writing it in place (what a crash or a full disk can lose). Prints the median of
// each and their ratio.
//
//   bench_whole_file_rewrite [rewrites] [directory]
//
// The directory (the system's temporary directory by default) decides what a flush costs: run it
// on the disk the data directory lives on.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "data/shared_file.h"
#include "door/door.h"

namespace {

const std::string BEST_TIMES =
    "`9Big `!Joe\r\n4722\r\n`9Big `!Joe\r\n7000\r\n`9Big `!Joe\r\n9999\r\n";

double medianMicroseconds(int rewrites, const std::function<void()>& rewrite) {
  std::vector<double> times;
  for (int i = 0; i < rewrites; ++i) {
    auto start = std::chrono::steady_clock::now();
    rewrite();
    times.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int rewrites = argc > 1 ? std::atoi(argv[1]) : 500;
  std::filesystem::path base = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
  if (rewrites < 1) {
    std::fprintf(stderr, "usage: %s [rewrites] [directory]\n", argv[0]);
    return 2;
  }
  std::string dir = (base / "cdy-rewrite-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) return 1;
  std::filesystem::current_path(dir);
  cdy::SystemClock clock;
  cdy::Door door{cdy::DoorPorts{&clock}};
  cdy::writeSharedText(door, "Highs.dat", "data", BEST_TIMES);

  double atomic = medianMicroseconds(
      rewrites, [&] { cdy::writeSharedText(door, "Highs.dat", "data", BEST_TIMES); });
  double inPlace = medianMicroseconds(rewrites, [&] {
    cdy::FileLock lock = cdy::lockFile(door, "Highs.dat", true);
    int fd = ::open("Highs.dat", O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0 || ::write(fd, BEST_TIMES.data(), BEST_TIMES.size()) < 0) std::abort();
    ::close(fd);
    lock.unlock();
  });

  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  std::printf("%d rewrites of the best-times file in %s\n", rewrites, base.c_str());
  std::printf("median: through a temporary file %.1f us, in place %.1f us, ratio %.2f\n", atomic,
              inPlace, atomic / inPlace);
  return 0;
}
