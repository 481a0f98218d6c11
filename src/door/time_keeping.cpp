// The time keeping of the key wait: the status-line clock, the inactivity exit and the time-limit
// exit, all measured on the local clock's hours, minutes and seconds of the day.
#include <algorithm>

#include "base/color_text.h"
#include "base/ending.h"
#include "door/input.h"
#include "door/status_line.h"

namespace cdy {
namespace {

constexpr int ASLEEP_ROW = 23;
constexpr const char* ASLEEP_TEXT = "`%***  `@I guess you fell asleep!  `%***";
constexpr const char* TIME_LIMIT_TEXT = "(*** Time limit exceeded ***)";

[[noreturn]] void exitAsleep(DoorOutput& out, LocalScreen& screen, const StatusFrame& frame) {
  screen.showCursor();
  restoreLocalColors(screen, frame);
  // The frame widened the window to the status row; it goes back to 24 before the message is
  // printed.
  screen.setWindowBottom(24);
  out.moveCursor(1, ASLEEP_ROW);
  out.clearToLineEnd();
  // Colour codes do not count towards the width: 34 visible characters in 76 columns get 21 blanks
  // in front.
  out.printColorLine(centerText(ASLEEP_TEXT, 76));
  endProgram(0);
}

[[noreturn]] void exitTimeLimit(DoorOutput& out, LocalScreen& screen) {
  // The status frame is left as it is: status colours, window to row 25.
  screen.showCursor();
  out.printLine(TIME_LIMIT_TEXT);
  out.printLine("");
  endProgram(0);
}

}  // namespace

bool withinTimeLimits(Door& door) {
  // With the checks off the answer is true without a judgement; otherwise Asleep and TimeUp both
  // give false, and nothing is drawn or ended here.
  if (!door.timer().checks()) return true;
  return door.timer().judge(door.clock().timeOfDay(), door.input().chat()).verdict ==
         TimeVerdict::TimeLeft;
}

namespace {

void redrawPendingFixedPart(Door& door) {
  if (!door.statusLine().redrawPending()) return;
  Text userName = door.caller().userName ? door.caller().userName() : Text();
  door.statusLine().drawFixedPart(door.screen(), userName, door.nodeNumber());
}

void drawTimeLeft(Door& door, const StatusFrame& frame, TimeOfDay clock, int16_t left) {
  // The minute under way is shown as seconds: 10 minutes left with 15 seconds elapsed draws 9
  // minutes and 45 seconds.
  int seconds = 60 - elapsedTime(clock, door.timer().started()).seconds;
  door.statusLine().drawClock(door.screen(), left - 1, seconds);
  endStatusFrame(door.screen(), frame, door.output().localScreenOff());
}

}  // namespace

void checkTime(Door& door) {
  StatusFrame frame = door.statusLine().beginFrame(door.screen());
  redrawPendingFixedPart(door);

  TimeOfDay clock = door.clock().timeOfDay();
  // The timer hears the minute of the day before it judges, so a passed midnight is already taken
  // into account.
  door.timer().passMidnight(clock.minuteOfDay());
  TimeJudgement judged = door.timer().judge(door.clock().timeOfDay(), door.input().chat());
  switch (judged.verdict) {
    case TimeVerdict::Asleep:
      // Neither exit returns, so these cases need no break and only TimeLeft goes on to the
      // drawing.
      exitAsleep(door.output(), door.screen(), frame);
    case TimeVerdict::TimeUp:
      exitTimeLimit(door.output(), door.screen());
    case TimeVerdict::TimeLeft:
      break;
  }
  drawTimeLeft(door, frame, clock, judged.minutesLeft);
}

void showTimeLeft(Door& door) {
  StatusFrame frame = door.statusLine().beginFrame(door.screen());
  redrawPendingFixedPart(door);
  TimeOfDay clock = door.clock().timeOfDay();
  // No verdict is taken here, so the time may already be up; the floor of 1 keeps the minutes
  // drawn from going below 0.
  drawTimeLeft(door, frame, clock, std::max<int16_t>(timeLeft(door.timer(), door.clock()), 1));
}

}  // namespace cdy
