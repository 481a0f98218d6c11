#pragma once
// Idle time on this system: the polling loop's release of its time slice blocks in poll() on the
// caller's line and the local keyboard for a short bounded time, returning at once when either
// has input (or a signal arrives). An idle wait so costs next to no processor time while the
// loop's pass counting, the status clock and the time checks run as before.

#include <chrono>
#include <functional>
#include <utility>

#include "door/door.h"

namespace cdy {

// Long enough that an idle wait is nearly free, short enough that the status clock, checked
// once per release, still changes within a twentieth of a second of each new second.
inline constexpr std::chrono::milliseconds IDLE_WAIT{50};

class PollIdler final : public Idler {
 public:
  // The descriptors are asked of the door's keyboard and line at every release, so a door that
  // changes its line or keyboard needs no new idler.
  // `beforeWait` runs at every release, before the wait (what only an idle pass needs to do).
  explicit PollIdler(const Door& door, std::chrono::milliseconds limit = IDLE_WAIT,
                     std::function<void()> beforeWait = {})
      : door_(door), limit_(limit), beforeWait_(std::move(beforeWait)) {}
  void releaseTimeSlice() override;

 private:
  const Door& door_;
  std::chrono::milliseconds limit_;
  std::function<void()> beforeWait_;
};

}  // namespace cdy
