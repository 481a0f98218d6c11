#include "door/time_limits.h"

namespace cdy {
namespace {

constexpr int LAST_MINUTES_OF_DAY = 1436;
constexpr int ASLEEP_MINUTES = 2;

int secondsOfDay(int hour, int minute, int second) { return (hour * 60 + minute) * 60 + second; }

// The inactivity rule: more than two whole minutes of the clock since the last hotkey prompt
// began to wait, the reader and the chat excepted. The clock passing midnight starts the count
// again from 0.
bool asleep(const DoorTimeState& time, int now, uint8_t inChat) {
  int last =
      now == 0 && time.lastActivityMinute > LAST_MINUTES_OF_DAY ? 0 : time.lastActivityMinute;
  return now > last + ASLEEP_MINUTES && now > ASLEEP_MINUTES && inChat == 0;
}

}  // namespace

ElapsedTime elapsedTime(const TimeOfDay& now, const TimeOfDay& start) {
  int nowHour = now.hour < start.hour ? now.hour + 24 : now.hour;  // past midnight
  int seconds = secondsOfDay(nowHour, now.minute, now.second) -
                secondsOfDay(start.hour, start.minute, start.second);
  return ElapsedTime{seconds / 3600, seconds / 60 % 60, seconds % 60};
}

int16_t timeLeft(const DoorTimeState& time, Clock& clock) {
  ElapsedTime used = elapsedTime(clock.timeOfDay(), time.doorStart);
  return static_cast<int16_t>(time.minutesLeft - (used.hours * 60 + used.minutes) +
                              time.timeAdjust);
}

TimeJudgement judgeTime(const DoorTimeState& time, Clock& clock, uint8_t inChat) {
  int now = clock.timeOfDay().minuteOfDay();
  if (asleep(time, now, inChat)) return TimeJudgement{TimeVerdict::Asleep, 0};
  int16_t left = timeLeft(time, clock);
  if (left < 1) return TimeJudgement{TimeVerdict::TimeUp, left};
  return TimeJudgement{TimeVerdict::TimeLeft, left};
}

}  // namespace cdy
