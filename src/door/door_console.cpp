#include "door/door.h"

// The door as the console of the data accesses: notices on the sysop's screen (and the log of a
// door without one), waits by the door's clock with the caller's bytes written first, and what a
// wait for another node shows.

#include <unistd.h>

#include <string>

#include "base/color_text.h"
#include "base/cp437.h"
#include "door/carrier_lost.h"
#include "door/input.h"
#include "door/sysop_keys.h"

namespace cdy {

namespace {

constexpr std::string_view BUSY_TEXT =
    "The academy's files are in use on another node: one moment, please...";

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// "2026-12-25 01:02:03 node 1: " and the text in UTF-8, its colour codes, bells and other control
// bytes left out: a log is read as plain text.
std::string logLine(Clock& clock, int node, std::string_view text) {
  CalendarDate d = clock.date();
  TimeOfDay t = clock.timeOfDay();
  std::string line = std::to_string(d.year) + "-" + twoDigits(d.month) + "-" + twoDigits(d.day) +
                     " " + twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" +
                     twoDigits(t.second) + " node " + std::to_string(node) + ": ";
  Text plain = stripColorCodes(text);
  for (char c : plain.view()) {
    if (isControlByte(static_cast<unsigned char>(c))) continue;
    appendUtf8(line, CP437_GLYPHS[static_cast<unsigned char>(c)]);
  }
  return line + "\n";
}

}  // namespace

Door::Door(DoorPorts ports, CallerTexts callerTexts)
    : clock_(ports.clock),
      random_(ports.random),
      port_(ports.line ? ports.line : &noCaller_),
      keyboard_(ports.keyboard ? ports.keyboard : &noKeyboard_),
      idler_(ports.idler),
      caller_(std::move(callerTexts)) {
  output_.onCarrierLost([this] { exitCarrierLost(*this); });
  sysopActions_ = sysopActionsOf(*this);
}

void Door::showNotice(std::string_view text) {
  writeNotice(text);
  output_.paint();
}

void Door::writeNotice(std::string_view text) {
  screen().write(text);
  screen().write("\r\n");
  if (noticesToStandardError_ && !text.empty()) {
    std::string logged = logLine(clock(), nodeNumber_, text);
    (void)!::write(STDERR_FILENO, logged.data(), logged.size());
  }
}

void Door::waitForOtherNode(std::string_view file, std::chrono::microseconds duration,
                            std::chrono::microseconds waited) {
  // A short wait (most are well under a millisecond) only waits; the screens are brought up to
  // date once it lasts long enough to show.
  bool shown = waited + duration >= SHOWN_AFTER;
  if (!leaving_ && shown) {
    // The caller is not asleep while the academy waits for another node; the status line's
    // clock goes on. A hang-up or a used-up time ends the visit at the next key, once what is
    // under way is done: ending here could save a change half made.
    timer_.noteActivity(clock().timeOfDay().minuteOfDay());
    if (timer_.checks()) showTimeLeft(*this);
  }
  if (waited < BUSY_AFTER && waited + duration >= BUSY_AFTER) {
    if (!leaving_) output_.printLine(BUSY_TEXT);
    if (noticesToStandardError_) {
      std::string logged = logLine(clock(), nodeNumber_,
                                   "Waiting for " + std::string(file) + ": another node holds it.");
      (void)!::write(STDERR_FILENO, logged.data(), logged.size());
    }
  }
  if (shown) output_.paint();  // the sysop's screen, as the caller's line, shows what was shown
  wait(duration);
}

void Door::flush() { output_.flushCaller(); }

void Door::wait(std::chrono::microseconds duration) {
  output_.flushCaller();  // the caller sees what was shown before the pause
  clock().delay(duration);
}

Instant Door::steadyNow() { return clock().steadyNow(); }

}  // namespace cdy
