#pragma once
// The sysop's side: the status line on row 25 of the local screen, the function keys and chat.

#include <cstdint>

#include "door/door.h"

namespace cdy {

void drawStatusFixedPart(Door& door);
void drawStatusClock(Door& door, int minutes, int seconds);
void toggleStatusLine(Door& door);
void sysopChat(Door& door);
void sysopEject(Door& door);
// The local keyboard read of the polling loop: a key, or 0 for none.
char readLocalKey(Door& door);
char handleSysopKey(Door& door, int functionKey);
// What an arrow key's scan code types in the redraw context: Up "H" and Down "P" outside the
// message editor (where the lists and menus take them), nothing for any other key or context.
char arrowLetter(uint8_t scanCode, uint8_t redrawContext);

// The frame every status-line drawing runs in (local screen only): the cursor and the local
// colours are remembered, the cursor hidden, the window widened to row 25 and the status
// colours set; endStatusFrame puts everything back.
struct StatusFrame {
  int column = 1;
  int row = 1;
  Attribute attribute = 0x07;
  uint16_t localFg = 7;
  uint16_t localBg = 0;
};
StatusFrame beginStatusFrame(Door& door);
void endStatusFrame(Door& door, const StatusFrame& frame);
void restoreLocalColors(Door& door, const StatusFrame& frame);

}  // namespace cdy
