#include "door/local_screen.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cdy {
namespace {

static_assert(sizeof(Cell) == 2, "a cell is its character, then its attribute");

// The bytes the console acts on instead of showing them.
bool actsOn(uint8_t byte) { return byte == 7 || byte == 8 || byte == 10 || byte == 13; }

// `count` cells from `to` on, blank in `attr`. Each is copied whole from one blank cell: made field
// by field, the compiler builds every block of cells through memory first.
void fillBlank(Cell* to, std::size_t count, Attribute attr) {
  const Cell blank{' ', attr};
  for (std::size_t i = 0; i < count; ++i) std::memcpy(to + i, &blank, sizeof blank);
}

// Shows up to `room` bytes in the cells from `to` on, in `attr`, and stops before a byte the
// console acts on; returns how many were shown. Every byte of the game's text goes through here
// on its way to the sysop's screen, so it takes sixteen at a time while none of them is 13 or
// below, where the acted-on bytes are.
std::size_t showRun(Cell* to, const uint8_t* from, std::size_t room, Attribute attr) {
  std::size_t run = 0;
#if defined(__SSE2__)
  const __m128i attrs = _mm_set1_epi8(static_cast<char>(attr));
  const __m128i lastActedOn = _mm_set1_epi8(13);
  for (; run + 16 <= room; run += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + run));
    __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(block, lastActedOn), block);  // byte <= 13
    if (_mm_movemask_epi8(low) != 0) break;
    // Each byte beside the attribute: eight cells from each half.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + run), _mm_unpacklo_epi8(block, attrs));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + run + 8), _mm_unpackhi_epi8(block, attrs));
  }
#endif
  for (; run < room; ++run) {
    uint8_t byte = from[run];
    if (byte <= 13 && actsOn(byte)) break;
    to[run] = Cell{byte, attr};
  }
  return run;
}

}  // namespace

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
  // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void LocalScreen::setForeground(int fg) {
  // Bit 4 of the colour moves to the blink bit: 20 over attribute 0x17 gives 0x94, with background
  // 1 kept.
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
  // Blank rows have no order: the window's rows are kept in order again, from the first cell.
  top_ = 0;
  fillBlank(cells_.data(), static_cast<std::size_t>(windowBottom_) * COLUMNS, attr_);
  column_ = 1;
  row_ = 1;
}

void LocalScreen::clearToLineEnd() {
  fillBlank(&cell(column_, row_), static_cast<std::size_t>(COLUMNS - column_ + 1), attr_);
}

void LocalScreen::scrollWindow() {
  // The first row's place becomes the new last row's, blank.
  top_ = (top_ + 1) % windowBottom_;
  fillBlank(&cells_[indexOf(1, windowBottom_)], COLUMNS, attr_);
}

void LocalScreen::newLine() {
  // The column is kept, so a bare LF goes straight down.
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
    // The wrap comes at once, so a character in column 80 of the window's last row already
    // scrolls.
    column_ = 1;
    newLine();
  }
}

void LocalScreen::write(std::string_view bytes) {
  // Runs of shown bytes go into the row at once; what the console acts on, and the wrap at
  // column 80, go byte by byte.
  const auto* from = reinterpret_cast<const uint8_t*>(bytes.data());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t room = std::min(static_cast<std::size_t>(COLUMNS - column_), bytes.size() - i);
    std::size_t run = showRun(&cell(column_, row_), from + i, room, attr_);
    column_ += static_cast<int>(run);
    i += run;
    if (run < room || run == 0) putByte(from[i++]);
  }
}

}  // namespace cdy
