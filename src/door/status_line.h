#pragma once
// The status line on the last row of the local screen: who is on, which node and the time left,
// or a reminder of the sysop's keys. It is drawn on the local screen only, never for the caller.

#include <cstdint>
#include <string_view>

#include "door/door.h"
#include "door/local_screen.h"

namespace cdy {

inline constexpr int STATUS_ROW = LocalScreen::ROWS;

// The player part: the caller's BBS name at the left, the title and node in the middle.
void drawStatusFixedPart(LocalScreen& screen, StatusLineState& status, std::string_view userName,
                         uint8_t nodeNumber);
// The clock at column 74, drawn when its seconds differ from the last drawn.
void drawStatusClock(LocalScreen& screen, StatusLineState& status, int minutes, int seconds);
// F1: the reminder of the sysop's keys; a second F1 brings the player part back at the next
// time check.
void toggleStatusLine(LocalScreen& screen, StatusLineState& status, DoorOutputState& out);

// The frame every status-line drawing runs in: the cursor and the local colours are remembered,
// the cursor hidden, the window widened to the status row and the status colours set;
// endStatusFrame puts everything back (the cursor stays hidden with the local screen off).
struct StatusFrame {
  int column = 1;
  int row = 1;
  Attribute attribute = 0x07;
  uint16_t localFg = 7;
  uint16_t localBg = 0;
};
StatusFrame beginStatusFrame(LocalScreen& screen, const StatusLineState& status,
                             const DoorOutputState& out);
void endStatusFrame(LocalScreen& screen, DoorOutputState& out, const StatusFrame& frame);
void restoreLocalColors(LocalScreen& screen, DoorOutputState& out, const StatusFrame& frame);

}  // namespace cdy
