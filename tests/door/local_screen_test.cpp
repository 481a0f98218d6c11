#include "door/local_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace cdy {
namespace {

// Writes "row N" on every row of the window, each followed by a console line end.
void fillWindow(LocalScreen& screen) {
  // Each row is reached with moveCursor, so filling never scrolls, and the cursor ends just past
  // the text of the last row.
  for (int row = 1; row <= screen.windowBottom(); ++row) {
    screen.moveCursor(1, row);
    screen.write("row " + std::to_string(row));
  }
}

TEST(LocalScreen, OutputNeverScrollsTheStatusRow) {
  LocalScreen screen;
  screen.setWindowBottom(25);
  screen.moveCursor(1, 25);
  screen.write("status");
  screen.setWindowBottom(24);
  fillWindow(screen);
  screen.moveCursor(1, 24);
  // Four scrolls happen here: one for each line end and one after each full run of 80 x. Row 5
  // therefore reaches the top, and the last 40 x leave the cursor in column 41.
  screen.write("\r\nnew last line\r\n" + std::string(200, 'x'));
  EXPECT_EQ(screen.rowText(25), "status");
  EXPECT_EQ(screen.rowText(1), "row 5");
  EXPECT_EQ(screen.rowText(21), "new last line");
  EXPECT_EQ(screen.rowText(22), std::string(80, 'x'));
  EXPECT_EQ(screen.rowText(24), std::string(40, 'x'));
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 41);
}

TEST(LocalScreen, WritingColumn80WrapsAndTheLastRowScrolls) {
  LocalScreen screen;
  fillWindow(screen);
  screen.moveCursor(79, 24);
  screen.setAttribute(makeAttribute(14, 1, false));
  // The b fills column 80 and wraps at once, without waiting for another character, so the pair is
  // already on row 23 when it is checked.
  screen.write("ab");
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.rowText(23).substr(78), "ab");
  EXPECT_EQ(screen.rowText(1), "row 2");
  // The row brought in by the scroll is blank in the current attribute.
  EXPECT_EQ(screen.rowText(24), "");
  EXPECT_EQ(screen.cellAt(1, 24).attr, makeAttribute(14, 1, false));
  EXPECT_EQ(screen.cellAt(1, 23).attr, makeAttribute(7, 0, false));
}

TEST(LocalScreen, ConsoleControlBytes) {
  struct {
    const char* name;
    int startColumn;
    std::string bytes;
    std::string row5;
    int column;
    int row;
    int bells;
  } const CASES[] = {
      {"backspace moves left without erasing", 10, "ab\x08\x08", "         ab", 10, 5, 0},
      {"backspace stops at column 1", 1, "\x08\x08x", "x", 2, 5, 0},
      {"carriage return goes to column 1", 10, "ab\rc", "c        ab", 2, 5, 0},
      {"line feed goes down only", 10, "ab\n", "         ab", 12, 6, 0},
      {"bell rings and shows nothing", 3,
       "a\x07"
       "b",
       "  ab", 5, 5, 1},
      {"other control bytes are glyphs", 1, "\x01\x1B", "\x01\x1B", 3, 5, 0},
  };
  for (const auto& c : CASES) {
    LocalScreen screen;
    screen.moveCursor(c.startColumn, 5);
    // Escape is drawn as a glyph here, since the screen itself interprets no sequences. A line
    // feed keeps the column: two letters from column 10 leave it at 12 on row 6.
    screen.write(c.bytes);
    EXPECT_EQ(screen.rowText(5), c.row5) << c.name;
    EXPECT_EQ(screen.cursorColumn(), c.column) << c.name;
    EXPECT_EQ(screen.cursorRow(), c.row) << c.name;
    EXPECT_EQ(screen.bellCount(), c.bells) << c.name;
  }
}

// A write puts its runs of shown bytes into the row at once: whatever the text, the screen and the
// cursor are what the bytes one by one make of them (wraps, control bytes, scrolling included).
TEST(LocalScreen, AWriteIsItsBytesOneByOne) {
  const std::string CASES[] = {
      std::string(79, 'a') + "bc",                          // the wrap at column 80
      std::string(80, 'x') + "\r\n" + std::string(5, 'y'),  // a full row, then a line end
      "ab\x07c\x08d\re\nf",                                 // bell, backspace, CR, LF
      std::string(30 * 81, 'z') + "tail",                   // many rows: the window scrolls
      "",
      // Acted-on bytes at the edges of a run taken sixteen at a time, and bytes at or below 13
      // that are shown (CP437 glyphs) inside one; the high half of the code page.
      std::string(15, 'a') + "\x07" + std::string(20, 'b') + "\n" + std::string(16, 'c'),
      std::string(16, 'a') + "\r" + std::string(33, 'd') + "\x08" + std::string(3, 'e'),
      std::string("\x01\x02\x03\x04\x05\x06\x09\x0B\x0C\x0E") + std::string(40, 'f') + "\x00",
      std::string(200, '\xDB') + "\xB0\xB1\xB2",
  };
  for (const std::string& text : CASES) {
    LocalScreen whole;
    LocalScreen byByte;
    for (LocalScreen* screen : {&whole, &byByte}) {
      screen->moveCursor(40, 23);
      screen->setForeground(14);
    }
    whole.write(text);
    for (char c : text) byByte.putByte(static_cast<uint8_t>(c));
    EXPECT_EQ(whole.cells(), byByte.cells()) << text.substr(0, 20);
    EXPECT_EQ(whole.cursorColumn(), byByte.cursorColumn()) << text.substr(0, 20);
    EXPECT_EQ(whole.cursorRow(), byByte.cursorRow()) << text.substr(0, 20);
    EXPECT_EQ(whole.bellCount(), byByte.bellCount());
  }
}

TEST(LocalScreen, ColoursAndBlink) {
  LocalScreen screen;
  screen.setBackground(1);
  // 28 is 16 for blink plus 12 for the colour; the plain 14 that follows turns blink off and
  // leaves background 1.
  screen.setForeground(28);  // blinking light red
  EXPECT_EQ(screen.attribute(), makeAttribute(12, 1, true));
  screen.setForeground(14);
  EXPECT_EQ(screen.attribute(), makeAttribute(14, 1, false));
  screen.setBackground(9);  // only the low three bits count
  EXPECT_EQ(screen.attribute(), makeAttribute(14, 1, false));
}

TEST(LocalScreen, ClearingTheWindowKeepsTheStatusRow) {
  LocalScreen screen;
  screen.setWindowBottom(25);
  screen.moveCursor(1, 25);
  screen.write("status");
  screen.setWindowBottom(24);
  fillWindow(screen);
  screen.setBackground(4);
  screen.clearWindow();
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(screen.rowText(row), "") << row;
  EXPECT_EQ(screen.cellAt(80, 24).attr, makeAttribute(7, 4, false));
  EXPECT_EQ(screen.rowText(25), "status");
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 1);
  screen.moveCursor(3, 40);  // rows past the window are out of reach
  EXPECT_EQ(screen.cursorRow(), 24);
}

// A clear after the window has scrolled: the rows written after it, and scrolled again, are in
// their places.
TEST(LocalScreen, AClearAfterScrollingKeepsTheRowsInOrder) {
  LocalScreen screen;
  for (int line = 0; line < 30; ++line) screen.write("line " + std::to_string(line) + "\r\n");
  screen.clearWindow();
  for (int line = 1; line <= 26; ++line) screen.write("again " + std::to_string(line) + "\r\n");
  EXPECT_EQ(screen.rowText(1), "again 4");
  EXPECT_EQ(screen.rowText(23), "again 26");
  EXPECT_EQ(screen.rowText(24), "");
  EXPECT_EQ(screen.cells()[22 * LocalScreen::COLUMNS].ch, 'a');  // row 23 in the whole frame
}

}  // namespace
}  // namespace cdy
