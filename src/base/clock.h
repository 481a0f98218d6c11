#pragma once
// The clock behind a small interface, so tests script the time of day, the date and the delays.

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

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay timeOfDay() = 0;
  virtual CalendarDate date() = 0;
  // A pause (lock waits, notices that stay on screen). A scripted clock moves its time instead.
  virtual void delay(std::chrono::milliseconds duration) = 0;
};

// The machine's local time.
class SystemClock final : public Clock {
 public:
  TimeOfDay timeOfDay() override;
  CalendarDate date() override;
  void delay(std::chrono::milliseconds duration) override;
};

}  // namespace cdy
