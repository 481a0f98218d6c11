#pragma once
// The visit's timer: the minutes the caller was given, the sysop's changes to them, when the
// door started and when the caller was last asked for a key. It judges the time limits and acts
// on nothing: the key wait acts on its verdict (the status-line clock drawn, or the visit ended).
// All is measured on the local clock's hours, minutes and seconds of the day.

#include <cstdint>

#include "base/clock.h"

namespace cdy {

struct ElapsedTime {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};
// From `start` to `now` on the clock of the day; a `now` in an earlier hour is past midnight.
ElapsedTime elapsedTime(const TimeOfDay& now, const TimeOfDay& start);

enum class TimeVerdict : uint8_t {
  TimeLeft,  // the visit goes on, `minutesLeft` shown
  Asleep,    // more than two whole minutes since the caller was last asked for a key
  TimeUp,    // the time limit is reached
};
struct TimeJudgement {
  TimeVerdict verdict = TimeVerdict::TimeLeft;
  int16_t minutesLeft = 0;
};

class VisitTimer {
 public:
  // The door starts at `start`.
  void begin(const TimeOfDay& start) { start_ = start; }
  void give(int16_t minutes) { minutesGiven_ = minutes; }
  // The sysop's F7 and F8: minutes added or taken away.
  void adjust(int minutes) { adjustment_ = static_cast<int16_t>(adjustment_ + minutes); }
  void clearAdjustment() { adjustment_ = 0; }
  // The caller is asked for a key (or counts as awake) at this minute of the day.
  void noteActivity(int minuteOfDay) { lastActivityMinute_ = static_cast<uint16_t>(minuteOfDay); }
  // The status line's clock, the inactivity exit and the time limit, or none of them.
  void setChecks(bool on) { checks_ = on; }

  bool checks() const { return checks_; }
  int16_t minutesGiven() const { return minutesGiven_; }
  int16_t adjustment() const { return adjustment_; }
  const TimeOfDay& started() const { return start_; }

  // The minutes left at `now`: those given, less the whole minutes used, plus the sysop's
  // changes.
  int16_t minutesLeft(const TimeOfDay& now) const;
  // The inactivity rule (the reader and the chat excepted: `inChat`) first, then the time limit.
  TimeJudgement judge(const TimeOfDay& now, uint8_t inChat) const;
  // The clock passing midnight starts the inactivity count again from 0.
  void passMidnight(int minuteOfDay);

 private:
  int16_t minutesGiven_ = 0;
  TimeOfDay start_;
  int16_t adjustment_ = 0;
  uint16_t lastActivityMinute_ = 0;
  bool checks_ = true;
};

// The minutes left now, by `clock`.
int16_t timeLeft(const VisitTimer& timer, Clock& clock);

}  // namespace cdy
