#include "door/local_ansi.h"

#include "base/keys.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace cdy {
namespace {

// ANSI colour index (black, red, green, yellow, blue, magenta, cyan, white) to PC colour.
constexpr std::array<int, 8> NORMAL_COLOR = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::array<int, 8> BRIGHT_COLOR = {8, 12, 10, 14, 9, 13, 11, 15};

constexpr uint8_t SHOW_COLLECTED = 14;  // final byte that shows the collected text

constexpr std::string_view FINAL_BYTES = "ABCDHfJmKksu\x0E";

using Parameters = std::vector<std::optional<int>>;

// The numbers between the "[" and the final byte, separated by ";". A field without digits is
// missing (nullopt); characters other than digits are skipped.
Parameters parseParameters(std::string_view body) {
  Parameters params;
  std::optional<int> current;
  auto finish = [&] { params.push_back(current), current.reset(); };
  for (char c : body) {
    if (c == ';') {
      finish();
    } else if (c >= '0' && c <= '9') {
      int value = current.value_or(0);
      if (value < 10000) value = value * 10 + (c - '0');
      current = value;
    }
  }
  finish();
  return params;
}

int countOrOne(const Parameters& params, std::size_t i) {
  if (i >= params.size() || !params[i]) return 1;
  return *params[i];
}

void setAnsiForeground(Door& door, int index) {
  int color = door.ansi.bold ? BRIGHT_COLOR[static_cast<std::size_t>(index)]
                             : NORMAL_COLOR[static_cast<std::size_t>(index)];
  door.screen.setForeground(color + (door.ansi.blink ? 16 : 0));
}

// "J" and "m": every parameter in turn as a rendition, then the rules that settle the colours.
// A missing rendition number is 0, the reset a terminal takes it for ("ESC [m").
void applyRenditions(Door& door, const Parameters& params) {
  LocalAnsiState& st = door.ansi;
  bool reset = false;
  bool foreground = false;
  bool background = false;
  for (const auto& param : params) {
    int n = param.value_or(0);
    if (n == 0) {
      st.bold = false;
      st.blink = false;
      reset = true;
    } else if (n == 1) {
      st.bold = true;
    } else if (n == 2) {
      door.screen.clearWindow();
    } else if (n == 5) {
      st.blink = true;
    } else if (n >= 30 && n <= 37) {
      setAnsiForeground(door, n - 30);
      st.lastColor = static_cast<uint16_t>(n - 30);
      foreground = true;
    } else if (n >= 40 && n <= 47) {
      door.screen.setBackground(NORMAL_COLOR[static_cast<std::size_t>(n - 40)]);
      background = true;
    }
  }
  if (reset && !foreground) {
    door.screen.setForeground(7);
    if (!background) door.screen.setBackground(0);
    st.lastColor = 7;
  } else if (reset && !background) {
    door.screen.setBackground(0);
  }
  // Without a colour of its own the sequence shows the last colour with the rendition flags in
  // force, so "ESC [0;1m" is white and "ESC [1m" the bright form of the last colour.
  if (!foreground) setAnsiForeground(door, st.lastColor & 7);
}

void moveBy(Door& door, int columns, int rows) {
  int column = door.screen.cursorColumn() + columns;
  int row = door.screen.cursorRow() + rows;
  if (column < 1 || column > LocalScreen::COLUMNS) return;
  if (row < 1 || row > LocalScreen::ROWS) return;
  door.screen.moveCursor(column, row);
}

void execute(Door& door, std::string_view sequence) {
  LocalScreen& screen = door.screen;
  char final = sequence.back();
  // The sequence starts with its "[".
  Parameters params = parseParameters(sequence.substr(1, sequence.size() - 2));
  switch (final) {
    case 'A':  // CUU - cursor up
      moveBy(door, 0, -countOrOne(params, 0));
      break;
    case 'B':  // CUD - cursor down
      moveBy(door, 0, countOrOne(params, 0));
      break;
    case 'C':  // CUF - cursor forward
      moveBy(door, countOrOne(params, 0), 0);
      break;
    case 'D':  // CUB - cursor back
      moveBy(door, -countOrOne(params, 0), 0);
      break;
    case 'H':  // CUP - cursor position
    case 'f':  // HVP - horizontal and vertical position
      screen.moveCursor(countOrOne(params, 1), countOrOne(params, 0));
      break;
    case 'J':  // ED - erase display, taken as renditions
    case 'm':  // SGR - select graphic rendition
      applyRenditions(door, params);
      break;
    case 'K':  // EL - erase to the end of the line
    case 'k':
      screen.clearToLineEnd();
      break;
    case 's':  // SCP - save cursor position
      door.ansi.savedColumn = static_cast<uint16_t>(screen.cursorColumn());
      door.ansi.savedRow = static_cast<uint16_t>(screen.cursorRow());
      break;
    case 'u':  // RCP - restore cursor position
      screen.moveCursor(door.ansi.savedColumn, door.ansi.savedRow);
      break;
    case SHOW_COLLECTED:
      screen.write(sequence);
      screen.write("\r\n");
      break;
    default:
      break;
  }
}

void endSequence(LocalAnsiState& st) {
  st.inSequence = false;
  st.expectBracket = false;
  st.sequence = Text();
}

void collect(Door& door, uint8_t byte) {
  LocalAnsiState& st = door.ansi;
  if (st.expectBracket && byte != '[') {
    // Not a control sequence: the ESC shows as its glyph and the byte after it is swallowed.
    endSequence(st);
    st.bold = false;
    st.blink = false;
    door.screen.putByte(KEY_ESCAPE);
    return;
  }
  st.expectBracket = false;
  st.sequence += static_cast<char>(byte);
  if (byte == KEY_ENTER) {
    endSequence(st);
  } else if (FINAL_BYTES.find(static_cast<char>(byte)) != std::string_view::npos) {
    Text sequence = st.sequence;
    endSequence(st);
    execute(door, sequence.view());
  }
}

void writeTab(LocalScreen& screen) {
  do {
    screen.putByte(' ');
  } while (screen.cursorColumn() % 8 != 0);
}

}  // namespace

void localAnsiWrite(Door& door, std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<uint8_t>(c);
    if (door.ansi.inSequence) {
      collect(door, byte);
    } else if (byte == KEY_FORM_FEED) {
      door.screen.clearWindow();
    } else if (byte == KEY_TAB) {
      writeTab(door.screen);
    } else if (byte == KEY_ESCAPE) {
      door.ansi.inSequence = true;
      door.ansi.expectBracket = true;
      door.ansi.sequence = Text();
    } else {
      door.screen.putByte(byte);
    }
  }
}

void resetLocalAnsi(Door& door) {
  endSequence(door.ansi);
  door.ansi.bold = false;
  door.ansi.blink = false;
}

void hideCursor(Door& door) { door.screen.hideCursor(); }
void showCursor(Door& door) { door.screen.showCursor(); }

}  // namespace cdy
