#include "door/status_line.h"

#include <string>

#include "base/ending.h"
#include "door/input.h"
#include "door/local_ansi.h"
#include "door/output.h"

namespace cdy {
namespace {

constexpr int CLOCK_COLUMN = 74;
constexpr int WINDOW_BOTTOM = 24;
constexpr std::string_view HELP_TEXT =
    " F1=Help Toggle \xB3 F2=Chat \xB3 F7=+5Min \xB3 F8=-5Min \xB3 F10=Eject \xB3";
constexpr std::string_view EJECT_TEXT =
    "The SYSOP has terminated the game and is returning you to the BBS!";

// Extended keys of the local keyboard (the scan code after a zero byte).
constexpr uint8_t SCAN_F1 = 0x3B;
constexpr uint8_t SCAN_F10 = 0x44;
constexpr uint8_t SCAN_UP = 0x48;
constexpr uint8_t SCAN_DOWN = 0x50;
constexpr int KEY_UP = 11;
constexpr int KEY_DOWN = 12;
constexpr char UP_LETTER = 'H';
constexpr char DOWN_LETTER = 'P';

// Writes on the status row, stopping short of column 80: a write into the last cell of the
// last row would scroll the whole screen.
void writeStatusText(Door& door, int column, std::string_view text) {
  LocalScreen& screen = door.screen;
  screen.moveCursor(column, door.out.statusRow);
  int room = LocalScreen::COLUMNS - screen.cursorColumn();
  if (room <= 0) return;
  screen.write(text.substr(0, static_cast<std::size_t>(room)));
}

void clearStatusRow(Door& door, int column) {
  door.screen.moveCursor(column, door.out.statusRow);
  door.screen.clearToLineEnd();
}

std::string twoDigits(int value) {
  return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

int functionKeyOf(uint8_t scanCode, uint8_t context) {
  if (scanCode == SCAN_UP && context < 10) return KEY_UP;
  if (scanCode == SCAN_DOWN && context < 10) return KEY_DOWN;
  if (scanCode >= SCAN_F1 && scanCode <= SCAN_F10 && context >= 5 && context <= 19)
    return scanCode - SCAN_F1 + 1;
  return 0;
}

// The letter an arrow key types where the arrows are live.
char letterOfArrow(int functionKey) {
  if (functionKey == KEY_UP) return UP_LETTER;
  return functionKey == KEY_DOWN ? DOWN_LETTER : 0;
}

char startChat(Door& door) {
  if (door.in.inChat != 0) return 0;
  door.in.inChat = 1;
  sysopChat(door);
  door.in.inChat = 0;
  setForeground(door, 11);
  return REDRAW_KEY;
}

}  // namespace

StatusFrame beginStatusFrame(Door& door) {
  LocalScreen& screen = door.screen;
  StatusFrame frame{screen.cursorColumn(), screen.cursorRow(), screen.attribute(), door.out.localFg,
                    door.out.localBg};
  hideCursor(door);
  screen.setWindowBottom(LocalScreen::ROWS);
  screen.setForeground(door.status.statusFg);
  screen.setBackground(door.status.statusBg);
  return frame;
}

void restoreLocalColors(Door& door, const StatusFrame& frame) {
  door.screen.setAttribute(frame.attribute);
  door.out.localFg = frame.localFg;
  door.out.localBg = frame.localBg;
}

void endStatusFrame(Door& door, const StatusFrame& frame) {
  restoreLocalColors(door, frame);
  door.screen.setWindowBottom(WINDOW_BOTTOM);
  door.screen.moveCursor(frame.column, frame.row);
  // With the local screen off the cursor stays hidden: the sysop has nothing to follow.
  if (!door.out.localScreenOff) showCursor(door);
}

void drawStatusFixedPart(Door& door) {
  clearStatusRow(door, 1);
  if (door.caller.userName) writeStatusText(door, 1, door.caller.userName());
  Text title = Text(PROGRAM_TITLE) + " - Node " + std::to_string(door.nodeNumber);
  writeStatusText(door, 40 - static_cast<int>(title.size()) / 2, title);
  door.status.statusRedrawPending = false;
  door.status.lastSecondsShown = 999;
}

void drawStatusClock(Door& door, int minutes, int seconds) {
  if (seconds == door.status.lastSecondsShown) return;
  clearStatusRow(door, CLOCK_COLUMN);
  writeStatusText(door, CLOCK_COLUMN, std::to_string(minutes) + ":" + twoDigits(seconds));
  door.status.lastSecondsShown = static_cast<uint16_t>(seconds);
}

void toggleStatusLine(Door& door) {
  StatusLineState& status = door.status;
  status.lastSecondsShown = 999;
  StatusFrame frame = beginStatusFrame(door);
  clearStatusRow(door, 1);
  writeStatusText(door, 1, HELP_TEXT);
  endStatusFrame(door, frame);
  if (status.statusHelpShown) {
    status.statusHelpShown = false;
    status.statusRedrawPending = true;
  } else {
    status.statusHelpShown = true;
  }
}

char readLocalKey(Door& door) {
  LocalKeyboard& keyboard = *door.keyboard;
  uint8_t key = keyboard.readKey();
  if (key != 0) return static_cast<char>(key);
  if (!keyboard.keyPressed()) return 0;
  int functionKey = functionKeyOf(keyboard.readKey(), door.in.redrawContext);
  return functionKey == 0 ? 0 : handleSysopKey(door, functionKey);
}

char arrowLetter(uint8_t scanCode, uint8_t redrawContext) {
  return letterOfArrow(functionKeyOf(scanCode, redrawContext));
}

char handleSysopKey(Door& door, int functionKey) {
  switch (functionKey) {
    case 1:
      toggleStatusLine(door);
      return 0;
    case 2:
      return startChat(door);
    case 7:
      door.time.timeAdjust = static_cast<int16_t>(door.time.timeAdjust + 5);
      return 0;
    case 8:
      door.time.timeAdjust = static_cast<int16_t>(door.time.timeAdjust - 5);
      return 0;
    case 10:
      sysopEject(door);
      endProgram(0);
    case KEY_UP:
    case KEY_DOWN:
      return letterOfArrow(functionKey);
    default:
      return 0;
  }
}

void sysopEject(Door& door) {
  printLine(door, "");
  printLine(door, "");
  setColors(door, 15, 0);
  printText(door, EJECT_TEXT);
  releaseTimeSlice(door);
  if (door.clock) door.clock->delay(std::chrono::milliseconds(500));
  releaseTimeSlice(door);
}

}  // namespace cdy
