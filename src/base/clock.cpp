#include "base/clock.h"

#include <sys/time.h>
#include <ctime>
#include <thread>

namespace cdy {
namespace {
std::tm localNow(int* hundredths) {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm tm{};
  localtime_r(&tv.tv_sec, &tm);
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

void SystemClock::delay(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

}  // namespace cdy
