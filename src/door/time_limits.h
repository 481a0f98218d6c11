#pragma once
// The visit's time limits judged, acting on nothing: the time the caller has left by the local
// clock's hours, minutes and seconds of the day, and whether the caller fell asleep. The key
// wait acts on the verdict (the status-line clock drawn, or the visit ended).

#include <cstdint>

#include "base/clock.h"
#include "door/door.h"

namespace cdy {

struct ElapsedTime {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};
// From `start` to `now` on the clock of the day; a `now` in an earlier hour is past midnight.
ElapsedTime elapsedTime(const TimeOfDay& now, const TimeOfDay& start);
// The minutes left: the visit's minutes, less the whole minutes used, plus the sysop's changes.
int16_t timeLeft(const DoorTimeState& time, Clock& clock);

enum class TimeVerdict : uint8_t {
  TimeLeft,  // the visit goes on, `minutesLeft` shown
  Asleep,    // more than two whole minutes since the caller was last asked for a key
  TimeUp,    // the time limit is reached
};
struct TimeJudgement {
  TimeVerdict verdict = TimeVerdict::TimeLeft;
  int16_t minutesLeft = 0;
};
// The inactivity rule (the reader and the chat excepted: `inChat`) first, then the time limit.
TimeJudgement judgeTime(const DoorTimeState& time, Clock& clock, uint8_t inChat);

}  // namespace cdy
