#include "door/status_line.h"

#include <string>

namespace cdy {
namespace {

constexpr int CLOCK_COLUMN = 74;
constexpr std::size_t CLOCK_WIDTH = 6;  // columns 74 to 79: the last cell of the screen stays
constexpr std::string_view LARGEST_CLOCK = "999:59";
constexpr int WINDOW_BOTTOM = STATUS_ROW - 1;
constexpr std::string_view HELP_TEXT =
    " F1=Help Toggle \xB3 F2=Chat \xB3 F7=+5Min \xB3 F8=-5Min \xB3 F10=Eject \xB3";

// Writes on the status row, stopping short of column 80: a write into the last cell of the
// last row would scroll the whole screen.
void writeStatusText(LocalScreen& screen, int column, std::string_view text) {
  screen.moveCursor(column, STATUS_ROW);
  int room = LocalScreen::COLUMNS - screen.cursorColumn();
  if (room <= 0) return;
  screen.write(text.substr(0, static_cast<std::size_t>(room)));
}

void clearStatusRow(LocalScreen& screen, int column) {
  screen.moveCursor(column, STATUS_ROW);
  screen.clearToLineEnd();
}

std::string twoDigits(int value) {
  return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

}  // namespace

StatusFrame StatusLine::beginFrame(LocalScreen& screen) const {
  StatusFrame frame{screen.cursorColumn(), screen.cursorRow(), screen.attribute()};
  screen.hideCursor();
  screen.setWindowBottom(STATUS_ROW);
  screen.setForeground(foreground_);
  screen.setBackground(background_);
  return frame;
}

void restoreLocalColors(LocalScreen& screen, const StatusFrame& frame) {
  screen.setAttribute(frame.attribute);
}

void endStatusFrame(LocalScreen& screen, const StatusFrame& frame, bool localScreenOff) {
  restoreLocalColors(screen, frame);
  screen.setWindowBottom(WINDOW_BOTTOM);
  screen.moveCursor(frame.column, frame.row);
  // With the local screen off the cursor stays hidden: the sysop has nothing to follow.
  if (!localScreenOff) screen.showCursor();
}

void StatusLine::drawFixedPart(LocalScreen& screen, std::string_view userName, uint8_t nodeNumber) {
  clearStatusRow(screen, 1);
  writeStatusText(screen, 1, userName);
  Text title = Text(PROGRAM_TITLE) + " - Node " + std::to_string(nodeNumber);
  writeStatusText(screen, 40 - static_cast<int>(title.size()) / 2, title);
  redrawPending_ = false;
  lastSecondsShown_ = 999;
}

namespace {

// The time left as minutes and seconds that exist: the first second of a minute of the call is
// the whole minute (58:00, not 57:60), and a time too long for the six columns left of the row's
// end is shown as the largest that fits.
std::string clockText(int minutes, int seconds) {
  if (seconds >= 60) {
    minutes += seconds / 60;
    seconds %= 60;
  }
  std::string text = std::to_string(minutes) + ":" + twoDigits(seconds);
  return text.size() <= CLOCK_WIDTH ? text : std::string(LARGEST_CLOCK);
}

}  // namespace

void StatusLine::drawClock(LocalScreen& screen, int minutes, int seconds) {
  if (seconds == lastSecondsShown_) return;
  clearStatusRow(screen, CLOCK_COLUMN);
  writeStatusText(screen, CLOCK_COLUMN, clockText(minutes, seconds));
  lastSecondsShown_ = static_cast<uint16_t>(seconds);
}

void StatusLine::toggle(LocalScreen& screen, bool localScreenOff) {
  lastSecondsShown_ = 999;
  StatusFrame frame = beginFrame(screen);
  clearStatusRow(screen, 1);
  writeStatusText(screen, 1, HELP_TEXT);
  endStatusFrame(screen, frame, localScreenOff);
  if (helpShown_) {
    helpShown_ = false;
    redrawPending_ = true;
  } else {
    helpShown_ = true;
  }
}

}  // namespace cdy
