#include "door/visit_timer.h"

namespace cdy {
namespace {

constexpr int LAST_MINUTES_OF_DAY = 1436;
constexpr int ASLEEP_MINUTES = 2;

int secondsOfDay(int hour, int minute, int second) { return (hour * 60 + minute) * 60 + second; }

}  // namespace

ElapsedTime elapsedTime(const TimeOfDay& now, const TimeOfDay& start) {
  int nowHour = now.hour < start.hour ? now.hour + 24 : now.hour;  // past midnight
  int seconds = secondsOfDay(nowHour, now.minute, now.second) -
                secondsOfDay(start.hour, start.minute, start.second);
  return ElapsedTime{seconds / 3600, seconds / 60 % 60, seconds % 60};
}

int16_t VisitTimer::minutesLeft(const TimeOfDay& now) const {
  ElapsedTime used = elapsedTime(now, start_);
  return static_cast<int16_t>(minutesGiven_ - (used.hours * 60 + used.minutes) + adjustment_);
}

// The inactivity rule: more than two whole minutes of the clock since the last hotkey prompt
// began to wait, the reader and the chat excepted. The clock passing midnight starts the count
// again from 0.
TimeJudgement VisitTimer::judge(const TimeOfDay& now, uint8_t inChat) const {
  int minute = now.minuteOfDay();
  int last = minute == 0 && lastActivityMinute_ > LAST_MINUTES_OF_DAY ? 0 : lastActivityMinute_;
  if (minute > last + ASLEEP_MINUTES && minute > ASLEEP_MINUTES && inChat == 0)
    return TimeJudgement{TimeVerdict::Asleep, 0};
  int16_t left = minutesLeft(now);
  if (left < 1) return TimeJudgement{TimeVerdict::TimeUp, left};
  return TimeJudgement{TimeVerdict::TimeLeft, left};
}

void VisitTimer::passMidnight(int minuteOfDay) {
  if (minuteOfDay == 0 && lastActivityMinute_ > LAST_MINUTES_OF_DAY) lastActivityMinute_ = 0;
}

int16_t timeLeft(const VisitTimer& timer, Clock& clock) {
  return timer.minutesLeft(clock.timeOfDay());
}

}  // namespace cdy
