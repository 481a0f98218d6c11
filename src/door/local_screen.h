#pragma once
// The sysop's local screen: an 80x25 text screen of CP437 characters and PC attributes. Output
// writes inside the window of rows 1..24 (widened to 1..25 only while the status line is drawn),
// so it never scrolls the status row 25. Coordinates are 1-based columns and rows. A renderer
// paints this model on the local terminal; tests read it as their oracle.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cdy {

// PC text attribute: bits 0..3 foreground, 4..6 background, 7 blink.
using Attribute = uint8_t;
inline constexpr Attribute makeAttribute(int fg, int bg, bool blink) {
  return static_cast<Attribute>((fg & 0x0F) | ((bg & 0x07) << 4) | (blink ? 0x80 : 0));
}

struct Cell {
  uint8_t ch = ' ';
  Attribute attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class LocalScreen {
 public:
  static constexpr int COLUMNS = 80;
  static constexpr int ROWS = 25;

  LocalScreen();

  // Console output at the cursor in the current attribute. CR, LF, backspace and bell act as on
  // the PC console; writing past column 80 wraps; a line end on the window's last row scrolls
  // the window.
  void write(std::string_view bytes);
  void putByte(uint8_t byte);

  // Colours of later writes. Foreground 0..15, 16..31 blinking; background 0..7.
  void setForeground(int fg);
  void setBackground(int bg);
  Attribute attribute() const { return attr_; }
  void setAttribute(Attribute attr) { attr_ = attr; }

  void moveCursor(int column, int row);  // clamped to the window
  int cursorColumn() const { return column_; }
  int cursorRow() const { return row_; }

  void setWindowBottom(int lastRow);  // 24 normally, 25 while the status line is drawn
  int windowBottom() const { return windowBottom_; }
  void clearWindow();     // the window in the current attribute; cursor to 1,1
  void clearToLineEnd();  // from the cursor to column 80, in the current attribute
  void hideCursor() { cursorVisible_ = false; }
  void showCursor() { cursorVisible_ = true; }
  bool cursorVisible() const { return cursorVisible_; }

  const Cell& cellAt(int column, int row) const;
  // All cells, row by row from the top left (a renderer compares whole frames).
  const std::array<Cell, COLUMNS * ROWS>& cells() const {
    putRowsInOrder();
    return cells_;
  }
  std::string rowText(int row) const;  // the row's 80 characters, trailing blanks removed
  int bellCount() const { return bells_; }

 private:
  void newLine();
  void scrollWindow();
  Cell& cell(int column, int row);
  std::size_t indexOf(int column, int row) const;
  void putRowsInOrder() const;

  // The window's rows are kept as a ring: a scroll moves where its first row is kept (`top_`,
  // among the window's rows) instead of copying the rows, and the rows are put back in order when
  // the whole frame is asked for, or the window changes.
  mutable std::array<Cell, COLUMNS * ROWS> cells_{};
  mutable int top_ = 0;
  Attribute attr_ = 0x07;
  int column_ = 1;
  int row_ = 1;
  int windowBottom_ = 24;
  bool cursorVisible_ = true;
  int bells_ = 0;
};

}  // namespace cdy
