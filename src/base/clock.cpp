/*
 * Wall-clock readings and steady readings come from separate system clocks here, so setting the
 * machine's time shifts the time of day and the date but leaves deadlines alone.
 */
#include "base/clock.h"

#include <poll.h>
#include <sys/time.h>

#include <algorithm>
#include <ctime>
#include <thread>

namespace cdy {
namespace {
std::tm localNow(int* hundredths) {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm tm{};
  localtime_r(&tv.tv_sec, &tm);
  // Microseconds stay below 1000000, so this gives 0 to 99: 379999 becomes 37.
  if (hundredths) *hundredths = static_cast<int>(tv.tv_usec / 10000);
  return tm;
}
}  // namespace

TimeOfDay SystemClock::timeOfDay() {
  int hundredths = 0;
  std::tm tm = localNow(&hundredths);
  return TimeOfDay{tm.tm_hour, tm.tm_min, tm.tm_sec, hundredths};
}

CalendarDate SystemClock::date() {
  std::tm tm = localNow(nullptr);
  return CalendarDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

void SystemClock::delay(std::chrono::microseconds duration) {
  std::this_thread::sleep_for(duration);
}

Instant SystemClock::steadyNow() { return std::chrono::steady_clock::now(); }

Instant SystemClock::roughNow() {
  // The coarse clock is the steady clock's time at its last tick: the same origin, read without
  // asking the processor's counter.
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return Instant{std::chrono::seconds{t.tv_sec} + std::chrono::nanoseconds{t.tv_nsec}};
}

short SystemClock::waitFor(int fd, short events, std::chrono::milliseconds limit) {
  pollfd p{fd, events, 0};
  // A negative limit would make poll wait without end, so it is raised to 0.
  int ready = ::poll(&p, fd >= 0 ? 1 : 0, static_cast<int>(std::max<int64_t>(limit.count(), 0)));
  // A failed poll (-1, as when a signal interrupts it) reports 0, just like a timeout.
  return ready > 0 ? p.revents : 0;
}

Clock& systemClock() {
  static SystemClock clock;
  return clock;
}

int millisecondsUntil(Instant deadline, Instant now) {
  // Rounding up keeps a wait from ending before its deadline: 1.2 ms left gives 2.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace cdy
