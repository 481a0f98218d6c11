#pragma once
// The clock behind a small interface, so tests script the time of day, the date, the delays and
// the steady time that deadlines and throttles are measured by. Nothing else reads the time.

#include <chrono>
#include <cstdint>

namespace cdy {

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  int minuteOfDay() const { return hour * 60 + minute; }
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

struct CalendarDate {
  int year = 1997;
  int month = 1;
  int day = 1;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// A moment on the steady clock: it never goes back and knows nothing of the time of day.
using Instant = std::chrono::steady_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay timeOfDay() = 0;
  virtual CalendarDate date() = 0;
  // A pause (lock waits, notices that stay on screen). A scripted clock moves its time instead.
  virtual void delay(std::chrono::microseconds duration) = 0;
  // The steady time, for deadlines (how long a wait may last) and throttles (how often a
  // descriptor is looked at).
  virtual Instant steadyNow() = 0;
  // The same steady time to within a tick of the system's (a few milliseconds, never ahead of
  // steadyNow), for a throttle asked on every output call: it costs a third of steadyNow to read.
  virtual Instant roughNow() { return steadyNow(); }
  // A pause of at most `limit` that ends as soon as descriptor `fd` is ready for `events` (as
  // poll() has them: POLLIN, POLLOUT); with no descriptor (-1) the whole pause. Returns what
  // poll() saw of the descriptor, 0 when the pause ran out. A scripted clock moves its time on by
  // the limit and sees nothing.
  virtual short waitFor(int fd, short events, std::chrono::milliseconds limit) = 0;
};

// The machine's local time.
class SystemClock final : public Clock {
 public:
  TimeOfDay timeOfDay() override;
  CalendarDate date() override;
  void delay(std::chrono::microseconds duration) override;
  Instant steadyNow() override;
  Instant roughNow() override;
  short waitFor(int fd, short events, std::chrono::milliseconds limit) override;
};

// The machine's clock, for the parts that are given no other.
Clock& systemClock();

// Milliseconds from `now` to `deadline`, never below 0 (a poll timeout).
int millisecondsUntil(Instant deadline, Instant now);

}  // namespace cdy
