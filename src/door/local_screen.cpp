#include "door/local_screen.h"

#include <algorithm>

namespace cdy {

LocalScreen::LocalScreen() { cells_.fill(Cell{}); }

std::size_t LocalScreen::indexOf(int column, int row) const {
  int kept = row <= windowBottom_ ? (row - 1 + top_) % windowBottom_ : row - 1;
  return static_cast<std::size_t>(kept * COLUMNS + (column - 1));
}

void LocalScreen::putRowsInOrder() const {
  if (top_ == 0) return;
  auto window = cells_.begin();
  std::rotate(window, window + static_cast<std::ptrdiff_t>(top_ * COLUMNS),
              window + static_cast<std::ptrdiff_t>(windowBottom_ * COLUMNS));
  top_ = 0;
}

Cell& LocalScreen::cell(int column, int row) { return cells_[indexOf(column, row)]; }

const Cell& LocalScreen::cellAt(int column, int row) const {
  column = std::clamp(column, 1, COLUMNS);
  row = std::clamp(row, 1, ROWS);
  return cells_[indexOf(column, row)];
}

std::string LocalScreen::rowText(int row) const {
  std::string text;
  for (int column = 1; column <= COLUMNS; ++column)
    text.push_back(static_cast<char>(cellAt(column, row).ch));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void LocalScreen::setForeground(int fg) {
  attr_ = static_cast<Attribute>((attr_ & 0x70) | (fg & 0x0F) | ((fg & 0x10) ? 0x80 : 0));
}

void LocalScreen::setBackground(int bg) {
  attr_ = static_cast<Attribute>((attr_ & 0x8F) | ((bg & 0x07) << 4));
}

void LocalScreen::moveCursor(int column, int row) {
  column_ = std::clamp(column, 1, COLUMNS);
  row_ = std::clamp(row, 1, windowBottom_);
}

void LocalScreen::setWindowBottom(int lastRow) {
  putRowsInOrder();
  windowBottom_ = std::clamp(lastRow, 1, ROWS);
  row_ = std::min(row_, windowBottom_);
}

void LocalScreen::clearWindow() {
  for (int row = 1; row <= windowBottom_; ++row)
    for (int column = 1; column <= COLUMNS; ++column) cell(column, row) = Cell{' ', attr_};
  column_ = 1;
  row_ = 1;
}

void LocalScreen::clearToLineEnd() {
  for (int column = column_; column <= COLUMNS; ++column) cell(column, row_) = Cell{' ', attr_};
}

void LocalScreen::scrollWindow() {
  // The first row's place becomes the new last row's, blank.
  top_ = (top_ + 1) % windowBottom_;
  auto bottom = cells_.begin() + static_cast<std::ptrdiff_t>(indexOf(1, windowBottom_));
  std::fill(bottom, bottom + COLUMNS, Cell{' ', attr_});
}

void LocalScreen::newLine() {
  if (row_ < windowBottom_) {
    ++row_;
  } else {
    scrollWindow();
  }
}

void LocalScreen::putByte(uint8_t byte) {
  switch (byte) {
    case 7:  // BEL
      ++bells_;
      return;
    case 8:  // BS: cursor left, never past column 1
      if (column_ > 1) --column_;
      return;
    case 10:  // LF
      newLine();
      return;
    case 13:  // CR
      column_ = 1;
      return;
    default:
      break;
  }
  cell(column_, row_) = Cell{byte, attr_};
  if (column_ < COLUMNS) {
    ++column_;
  } else {
    column_ = 1;
    newLine();
  }
}

namespace {

// The bytes the console acts on instead of showing them.
bool actsOn(uint8_t byte) { return byte == 7 || byte == 8 || byte == 10 || byte == 13; }

}  // namespace

void LocalScreen::write(std::string_view bytes) {
  // Runs of shown bytes go into the row at once; what the console acts on, and the wrap at
  // column 80, go byte by byte. The attribute is held in a local: a cell's bytes could alias it.
  const Attribute attr = attr_;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t room = std::min(static_cast<std::size_t>(COLUMNS - column_), bytes.size() - i);
    Cell* to = &cell(column_, row_);
    std::size_t run = 0;
    for (; run < room; ++run) {
      auto byte = static_cast<uint8_t>(bytes[i + run]);
      if (byte <= 13 && actsOn(byte)) break;
      to[run] = Cell{byte, attr};
    }
    column_ += static_cast<int>(run);
    i += run;
    if (run < room || run == 0) putByte(static_cast<uint8_t>(bytes[i++]));
  }
}

}  // namespace cdy
