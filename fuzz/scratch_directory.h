#pragma once
// What the targets that work on real files share: a private data directory for the whole run,
// entered empty for each input and left again after it (so a corpus or artifact path relative to
// where the fuzzer was started still names the same place), and a console that shows nothing
// and waits no real time.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "base/console.h"

namespace cdy::fuzz {

class ScratchDirectory {
 public:
  ScratchDirectory() : back_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (back_ < 0) std::abort();
    // Kept for the whole run (never destroyed, so the exit handler still finds it).
    static const std::filesystem::path& dir = *[] {
      std::string pattern = (std::filesystem::temp_directory_path() / "cdy-fuzz-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) std::abort();
      auto* made = new std::filesystem::path(pattern);
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
      });
      return made;
    }();
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      std::filesystem::remove_all(entry.path());
    if (::chdir(dir.c_str()) != 0) std::abort();
  }
  ~ScratchDirectory() {
    if (::fchdir(back_) != 0) std::abort();
    ::close(back_);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  int back_;
};

// No other node shares the scratch directory, so nothing is ever waited for long; a wait only
// moves the steady time on, so every patience runs out at once.
struct QuietConsole final : Console {
  void showNotice(std::string_view) override {}
  void wait(std::chrono::microseconds d) override { steady += d; }
  Instant steadyNow() override { return steady; }
  Instant steady{};
};

inline void writeFile(const char* name, const uint8_t* data, std::size_t size) {
  int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  ::close(fd);
}

}  // namespace cdy::fuzz
