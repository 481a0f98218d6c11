// The time keeping of the key wait: the status-line clock, the inactivity exit and the time-limit
// exit, all measured on the local clock's hours, minutes and seconds of the day.
#include <algorithm>

#include "base/color_text.h"
#include "base/ending.h"
#include "door/input.h"
#include "door/output.h"
#include "door/status_line.h"

namespace cdy {
namespace {

constexpr int LAST_MINUTES_OF_DAY = 1436;
constexpr int ASLEEP_MINUTES = 2;
constexpr int ASLEEP_ROW = 23;
constexpr const char* ASLEEP_TEXT = "`%***  `@I guess you fell asleep!  `%***";
constexpr const char* TIME_LIMIT_TEXT = "(*** Time limit exceeded ***)";

int secondsOfDay(int hour, int minute, int second) { return (hour * 60 + minute) * 60 + second; }

void exitAsleep(Door& door, const StatusFrame& frame) {
  door.screen.showCursor();
  restoreLocalColors(door.screen, door.out, frame);
  door.screen.setWindowBottom(24);
  moveCursor(door, 1, ASLEEP_ROW);
  clearToLineEnd(door);
  printColorLine(door, centerText(ASLEEP_TEXT, 76));
  endProgram(0);
}

void exitTimeLimit(Door& door) {
  // The status frame is left as it is: status colours, window to row 25.
  door.screen.showCursor();
  printLine(door, TIME_LIMIT_TEXT);
  printLine(door, "");
  endProgram(0);
}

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

bool withinTimeLimits(Door& door) {
  if (!door.time.timeChecks) return true;
  int now = door.clock->timeOfDay().minuteOfDay();
  return timeLeft(door.time, *door.clock) >= 1 && !asleep(door.time, now, door.in.inChat);
}

namespace {

void redrawPendingFixedPart(Door& door) {
  if (!door.status.statusRedrawPending) return;
  Text userName = door.caller.userName ? door.caller.userName() : Text();
  drawStatusFixedPart(door.screen, door.status, userName, door.nodeNumber);
}

void drawTimeLeft(Door& door, const StatusFrame& frame, TimeOfDay clock, int16_t left) {
  int seconds = 60 - elapsedTime(clock, door.time.doorStart).seconds;
  drawStatusClock(door.screen, door.status, left - 1, seconds);
  endStatusFrame(door.screen, door.out, frame);
}

}  // namespace

void checkTime(Door& door) {
  StatusFrame frame = beginStatusFrame(door.screen, door.status, door.out);
  redrawPendingFixedPart(door);

  TimeOfDay clock = door.clock->timeOfDay();
  int now = clock.minuteOfDay();
  DoorTimeState& time = door.time;
  if (now == 0 && time.lastActivityMinute > LAST_MINUTES_OF_DAY) time.lastActivityMinute = 0;
  if (asleep(time, now, door.in.inChat)) exitAsleep(door, frame);

  int16_t left = timeLeft(time, *door.clock);
  if (left < 1) exitTimeLimit(door);
  drawTimeLeft(door, frame, clock, left);
}

void showTimeLeft(Door& door) {
  StatusFrame frame = beginStatusFrame(door.screen, door.status, door.out);
  redrawPendingFixedPart(door);
  TimeOfDay clock = door.clock->timeOfDay();
  drawTimeLeft(door, frame, clock, std::max<int16_t>(timeLeft(door.time, *door.clock), 1));
}

}  // namespace cdy
