#pragma once
// The status line on the last row of the local screen: who is on, which node and the time left,
// or a reminder of the sysop's keys. It is drawn on the local screen only, never for the caller.

#include <cstdint>
#include <string_view>

#include "base/text.h"

#include "door/local_screen.h"

namespace cdy {

inline constexpr const char* PROGRAM_TITLE = "Cadetry v2.56";
inline constexpr int STATUS_ROW = LocalScreen::ROWS;

// The frame every status-line drawing runs in: the cursor and the screen's colours are
// remembered, the cursor hidden, the window widened to the status row and the status colours set;
// endStatusFrame puts everything back (the cursor stays hidden with the local screen off). The
// status line is drawn on the screen itself, so the colours the door's output keeps are not
// touched.
struct StatusFrame {
  int column = 1;
  int row = 1;
  Attribute attribute = 0x07;
};
void endStatusFrame(LocalScreen& screen, const StatusFrame& frame, bool localScreenOff);
void restoreLocalColors(LocalScreen& screen, const StatusFrame& frame);

class StatusLine {
 public:
  void setColors(uint8_t foreground, uint8_t background) {
    foreground_ = foreground;
    background_ = background;
  }
  uint8_t foreground() const { return foreground_; }
  uint8_t background() const { return background_; }
  // The player part is drawn anew at the next time check.
  void requestRedraw() { redrawPending_ = true; }
  bool redrawPending() const { return redrawPending_; }
  bool helpShown() const { return helpShown_; }

  // The player part: the caller's BBS name at the left, the title and node in the middle.
  void drawFixedPart(LocalScreen& screen, std::string_view userName, uint8_t nodeNumber);
  // The clock at column 74, drawn when its seconds differ from the last drawn.
  void drawClock(LocalScreen& screen, int minutes, int seconds);
  // F1: the reminder of the sysop's keys; a second F1 brings the player part back at the next
  // time check.
  void toggle(LocalScreen& screen, bool localScreenOff);
  StatusFrame beginFrame(LocalScreen& screen) const;

 private:
  uint8_t foreground_ = 7;
  uint8_t background_ = 1;
  bool redrawPending_ = true;
  bool helpShown_ = false;
  uint16_t lastSecondsShown_ = 999;
};

}  // namespace cdy
