#include "door/local_ansi.h"

#include <array>

#include "base/keys.h"

namespace cdy {
namespace {

// ANSI colour index (black, red, green, yellow, blue, magenta, cyan, white) to PC colour.
constexpr std::array<int, 8> NORMAL_COLOR = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::array<int, 8> BRIGHT_COLOR = {8, 12, 10, 14, 9, 13, 11, 15};
constexpr char SHOW_COLLECTED = 14;  // the final byte that shows the collected text

int countOrOne(const AnsiParameters& params, std::size_t i) {
  if (i >= params.size() || !params[i]) return 1;
  return *params[i];
}

}  // namespace

void ScreenAnsi::print(std::string_view bytes) { screen_.write(bytes); }

void ScreenAnsi::formFeed() { screen_.clearWindow(); }

void ScreenAnsi::tab() {
  do {
    screen_.putByte(' ');
  } while (screen_.cursorColumn() % 8 != 0);
}

void ScreenAnsi::notASequence() {
  resetRenditions();
  screen_.putByte(KEY_ESCAPE);
}

void ScreenAnsi::resetRenditions() {
  bold_ = false;
  blink_ = false;
}

void ScreenAnsi::setForeground(int index) {
  int color = bold_ ? BRIGHT_COLOR[static_cast<std::size_t>(index)]
                    : NORMAL_COLOR[static_cast<std::size_t>(index)];
  screen_.setForeground(color + (blink_ ? 16 : 0));
}

// "J" and "m": every parameter in turn as a rendition, then the rules that settle the colours.
// A missing rendition number is 0, the reset a terminal takes it for ("ESC [m").
void ScreenAnsi::applyRenditions(const AnsiParameters& params) {
  bool reset = false;
  bool foreground = false;
  bool background = false;
  for (const auto& param : params) {
    int n = param.value_or(0);
    if (n == 0) {
      resetRenditions();
      reset = true;
    } else if (n == 1) {
      bold_ = true;
    } else if (n == 2) {
      screen_.clearWindow();
    } else if (n == 5) {
      blink_ = true;
    } else if (n >= 30 && n <= 37) {
      setForeground(n - 30);
      lastColor_ = static_cast<uint16_t>(n - 30);
      foreground = true;
    } else if (n >= 40 && n <= 47) {
      screen_.setBackground(NORMAL_COLOR[static_cast<std::size_t>(n - 40)]);
      background = true;
    }
  }
  if (reset && !foreground) {
    screen_.setForeground(7);
    if (!background) screen_.setBackground(0);
    lastColor_ = 7;
  } else if (reset && !background) {
    screen_.setBackground(0);
  }
  // Without a colour of its own the sequence shows the last colour with the rendition flags in
  // force, so "ESC [0;1m" is white and "ESC [1m" the bright form of the last colour.
  if (!foreground) setForeground(lastColor_ & 7);
}

void ScreenAnsi::moveBy(int columns, int rows) {
  int column = screen_.cursorColumn() + columns;
  int row = screen_.cursorRow() + rows;
  if (column < 1 || column > LocalScreen::COLUMNS) return;
  if (row < 1 || row > LocalScreen::ROWS) return;
  screen_.moveCursor(column, row);
}

void ScreenAnsi::execute(char final, const AnsiParameters& params, std::string_view collected) {
  switch (final) {
    case 'A':  // CUU - cursor up
      moveBy(0, -countOrOne(params, 0));
      break;
    case 'B':  // CUD - cursor down
      moveBy(0, countOrOne(params, 0));
      break;
    case 'C':  // CUF - cursor forward
      moveBy(countOrOne(params, 0), 0);
      break;
    case 'D':  // CUB - cursor back
      moveBy(-countOrOne(params, 0), 0);
      break;
    case 'H':  // CUP - cursor position
    case 'f':  // HVP - horizontal and vertical position
      screen_.moveCursor(countOrOne(params, 1), countOrOne(params, 0));
      break;
    case 'J':  // ED - erase display, taken as renditions
    case 'm':  // SGR - select graphic rendition
      applyRenditions(params);
      break;
    case 'K':  // EL - erase to the end of the line
    case 'k':
      screen_.clearToLineEnd();
      break;
    case 's':  // SCP - save cursor position
      savedColumn_ = static_cast<uint16_t>(screen_.cursorColumn());
      savedRow_ = static_cast<uint16_t>(screen_.cursorRow());
      break;
    case 'u':  // RCP - restore cursor position
      screen_.moveCursor(savedColumn_, savedRow_);
      break;
    case SHOW_COLLECTED:  // the collected text shown as it is, and a line end
      screen_.write(collected);
      screen_.write("\r\n");
      break;
    default:
      break;
  }
}

}  // namespace cdy
