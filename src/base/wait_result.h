#pragma once
// What an idle wait saw of a descriptor (poll's revents, 0 when nothing came before the wait
// ended), kept for the next look at it. Fresh, it stands for that look: the pass after a wait reads
// what the wait found at once instead of asking the system again, and skips a look the wait has
// just made. A key's way from the wait to the game so costs one system call less, and an idle
// wait's wake-up one less for each descriptor it waited on.

#include <chrono>
#include <optional>

#include "base/clock.h"

namespace cdy {

class WaitResult {
 public:
  void note(short revents, Instant at) {
    revents_ = revents;
    at_ = at;
    held_ = true;
  }
  bool held() const { return held_; }
  // The wait's answer, taken once, when it is younger than `fresh` at `now`.
  std::optional<short> take(Instant now, std::chrono::microseconds fresh) {
    if (!held_) return std::nullopt;
    held_ = false;
    if (now - at_ >= fresh) return std::nullopt;
    return revents_;
  }

 private:
  short revents_ = 0;
  Instant at_{};
  bool held_ = false;
};

}  // namespace cdy
