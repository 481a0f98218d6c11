/*
 * Feeds caller-side ANSI bytes to LocalAnsi and checks what they make of the door's local screen:
 * cell attributes, cursor position and text. LocalAnsi keeps state between writes, namely a
 * half-collected sequence, the bold and blink flags and the saved cursor, so each table case
 * builds a new Door and interpreter. Some tests write a sequence in pieces or break it off on
 * purpose to pin down what of that state survives.
 */
#include "door/local_ansi.h"

#include <gtest/gtest.h>

#include <string>

#include "door/door.h"

namespace cdy {
namespace {

// ANSI and screen attributes number the colours differently: ANSI 31 is attribute 4, 33 is 6, 34
// is 1. Bold adds 8, so 1;33 gives 6 + 8 = 14. Numbers act from left to right: in 31;1 the colour
// is set before bold and stays 4, while a sequence of bold alone brightens the colour already
// there, 5 to 13.
TEST(LocalAnsi, Renditions) {
  struct {
    const char* name;
    std::string before;  // written first, from light grey on black
    std::string sequence;
    Attribute expected;
  } const CASES[] = {
      {"bold yellow", "", "\x1B[1;33m", makeAttribute(14, 0, false)},
      {"blinking light red", "", "\x1B[0;1;5;31m", makeAttribute(12, 0, true)},
      {"normal colours", "", "\x1B[32;44m", makeAttribute(2, 1, false)},
      {"bold is kept to the next sequence", "\x1B[1m", "\x1B[34m", makeAttribute(9, 0, false)},
      {"reset alone is light grey on black", "\x1B[1;5;33;41m", "\x1B[0m",
       makeAttribute(7, 0, false)},
      {"reset keeps a background given with it", "\x1B[33m", "\x1B[0;42m",
       makeAttribute(7, 2, false)},
      {"reset with a foreground gives black background", "\x1B[44m", "\x1B[0;36m",
       makeAttribute(3, 0, false)},
      {"bold alone brightens the last colour", "\x1B[0;35m", "\x1B[1m",
       makeAttribute(13, 0, false)},
      {"blink alone blinks the last colour", "\x1B[32m", "\x1B[5m", makeAttribute(2, 0, true)},
      {"reset then bold is white", "\x1B[31m", "\x1B[0;1m", makeAttribute(15, 0, false)},
      {"a colour before bold stays normal", "", "\x1B[31;1m", makeAttribute(4, 0, false)},
      {"unknown numbers are ignored", "\x1B[36m", "\x1B[7;38m", makeAttribute(3, 0, false)},
      {"an empty sequence resets", "\x1B[1;33;44m", "\x1B[m", makeAttribute(7, 0, false)},
  };
  for (const auto& c : CASES) {
    Door door;
    LocalAnsi ansi{door.screen()};
    ansi.write(c.before);
    // A rendition shows in the next cell written, hence the X. Finding it alone on the row also
    // proves that no byte of the sequence was printed.
    ansi.write(c.sequence + "X");
    EXPECT_EQ(int{door.screen().cellAt(1, 1).attr}, int{c.expected}) << c.name;
    EXPECT_EQ(door.screen().rowText(1), "X") << c.name;
  }
}

// A move that would cross an edge is dropped whole, not cut short: from row 5, 4A reaches row 1
// but 10A stays on row 5; from column 10, 70C reaches 80 but 71C stays. Missing numbers count as
// 1. The sequences give row;column, while moveCursor takes the column first.
TEST(LocalAnsi, CursorMovement) {
  struct {
    const char* name;
    int column;
    int row;
    std::string sequence;
    int expectedColumn;
    int expectedRow;
  } const CASES[] = {
      {"up past row 1 stays", 10, 5, "\x1B[10A", 10, 5},
      {"up", 10, 5, "\x1B[4A", 10, 1},
      {"up by one when missing", 10, 5, "\x1B[A", 10, 4},
      {"down", 10, 5, "\x1B[3B", 10, 8},
      {"down past row 25 stays", 10, 20, "\x1B[6B", 10, 20},
      {"right", 10, 5, "\x1B[70C", 80, 5},
      {"right past column 80 stays", 10, 5, "\x1B[71C", 10, 5},
      {"left", 10, 5, "\x1B[9D", 1, 5},
      {"left past column 1 stays", 10, 5, "\x1B[10D", 10, 5},
      {"position row;column", 1, 1, "\x1B[12;27H", 27, 12},
      {"position with f", 1, 1, "\x1B[3;4f", 4, 3},
      {"position defaults to 1;1", 30, 9, "\x1B[H", 1, 1},
      {"position with only a row", 30, 9, "\x1B[7H", 1, 7},
      {"position with only a column", 30, 9, "\x1B[;7H", 7, 1},
      {"save and return", 1, 1, "\x1B[5;6H\x1B[s\x1B[20;30H\x1B[u", 6, 5},
  };
  for (const auto& c : CASES) {
    Door door;
    LocalAnsi ansi{door.screen()};
    door.screen().moveCursor(c.column, c.row);
    ansi.write(c.sequence);
    EXPECT_EQ(door.screen().cursorColumn(), c.expectedColumn) << c.name;
    EXPECT_EQ(door.screen().cursorRow(), c.expectedRow) << c.name;
  }
}

TEST(LocalAnsi, Clearing) {
  Door door;
  LocalAnsi ansi{door.screen()};
  // The window is opened to row 25 just to write the status text, then closed to 24 so that the
  // clears below must leave that row alone.
  door.screen().setWindowBottom(25);
  door.screen().moveCursor(1, 25);
  door.screen().write("status");
  door.screen().setWindowBottom(24);
  // K blanks from the cursor on: column 7 is the blank after "second", so the six letters stay.
  // The lower-case k further down acts the same way.
  ansi.write("\x1B[1;1Hfirst line\x1B[2;1Hsecond line\x1B[2;7H\x1B[K");
  EXPECT_EQ(door.screen().rowText(1), "first line");
  EXPECT_EQ(door.screen().rowText(2), "second");
  ansi.write("\x1B[1;7H\x1B[k");
  EXPECT_EQ(door.screen().rowText(1), "first");

  ansi.write("\x1B[44m\x1B[2J");
  EXPECT_EQ(door.screen().rowText(1), "");
  EXPECT_EQ(door.screen().rowText(2), "");
  // The cleared cells take the current background, blue, with a light grey foreground, and the
  // clear also moves the cursor to 1;1.
  EXPECT_EQ(door.screen().cellAt(80, 24).attr, makeAttribute(7, 1, false));
  EXPECT_EQ(door.screen().rowText(25), "status");
  EXPECT_EQ(door.screen().cursorColumn(), 1);
  EXPECT_EQ(door.screen().cursorRow(), 1);

  ansi.write("abc\x0C");  // form feed clears too
  EXPECT_EQ(door.screen().rowText(1), "");
  EXPECT_EQ(door.screen().cursorColumn(), 1);
}

TEST(LocalAnsi, Tabs) {
  struct {
    int column;
    int expectedColumn;
  } const CASES[] = {{8, 16}, {15, 16}, {1, 8}, {16, 24}};
  for (const auto& c : CASES) {
    Door door;
    LocalAnsi ansi{door.screen()};
    door.screen().setBackground(1);
    door.screen().moveCursor(c.column, 3);
    ansi.write("\tx");
    EXPECT_EQ(door.screen().cursorColumn(), c.expectedColumn + 1) << c.column;
    EXPECT_EQ(door.screen().cellAt(c.expectedColumn, 3).ch, 'x') << c.column;
    // The cells passed over, the starting one included, are written as blanks in the current
    // attribute rather than skipped.
    for (int col = c.column; col < c.expectedColumn; ++col)
      EXPECT_EQ(door.screen().cellAt(col, 3), (Cell{' ', makeAttribute(7, 1, false)})) << col;
  }
}

// The carriage return that breaks off a sequence is used up by it: "b" lands in column 2, behind
// "a", not in column 1. The numbers collected so far go too, so 5 and then 3C moves three columns,
// not 53.
TEST(LocalAnsi, DroppedAndBrokenSequences) {
  struct {
    const char* name;
    std::string bytes;
    std::string row1;
  } const CASES[] = {
      {"ESC and a letter: the ESC glyph, the letter swallowed", "a\x1BXb",
       "a\x1B"
       "b"},
      {"a carriage return ends collecting", "a\x1B[12\rb", "ab"},
      {"after a carriage return the next sequence is whole", "\x1B[5\r\x1B[3Cx", "   x"},
      {"final byte 14 writes the collected text and a line end", "\x1B[ab\x0E", "[ab\x0E"},
  };
  for (const auto& c : CASES) {
    Door door;
    LocalAnsi ansi{door.screen()};
    ansi.write(c.bytes);
    EXPECT_EQ(door.screen().rowText(1), c.row1) << c.name;
  }
  // Repeats the last case to see the line end, which the row text cannot show: the cursor is at
  // the start of row 2.
  Door door;
  LocalAnsi ansi{door.screen()};
  ansi.write("\x1B[ab\x0E");
  EXPECT_EQ(door.screen().cursorColumn(), 1);
  EXPECT_EQ(door.screen().cursorRow(), 2);
}

TEST(LocalAnsi, SequencesSplitOverWrites) {
  Door door;
  LocalAnsi ansi{door.screen()};
  // Nothing is acted on until the final C arrives in the third write; the cursor then moves four
  // columns and "y" lands in column 5.
  for (const char* part : {"\x1B", "[", "4C", "y"}) ansi.write(part);
  EXPECT_EQ(door.screen().rowText(1), "    y");
}

TEST(LocalAnsi, DroppedEscClearsTheRenditionFlags) {
  Door door;
  LocalAnsi ansi{door.screen()};
  // The ESC before '?' is shown as a glyph in column 1 and drops bold and blink, so 34 gives plain
  // blue, 1, and not 1 + 8 = 9 with blink.
  ansi.write("\x1B[1;5;32m\x1B?\x1B[34mx");
  EXPECT_EQ(door.screen().cellAt(2, 1).attr, makeAttribute(1, 0, false));
  EXPECT_EQ(door.screen().cellAt(1, 1).ch, 27);
}

TEST(LocalAnsi, ResetForgetsAHalfSequence) {
  Door door;
  LocalAnsi ansi{door.screen()};
  ansi.write("\x1B[1;3");
  ansi.reset();
  // With the collected "1;3" forgotten, these bytes are plain text; had it been kept, they would
  // have completed 1;33m and shown a bold yellow x.
  ansi.write("3mx");
  EXPECT_EQ(door.screen().rowText(1), "3mx");
  EXPECT_EQ(door.screen().cellAt(1, 1).attr, makeAttribute(7, 0, false));
}

TEST(LocalAnsi, CursorVisibility) {
  Door door;
  LocalAnsi ansi{door.screen()};
  door.screen().hideCursor();
  EXPECT_FALSE(door.screen().cursorVisible());
  door.screen().showCursor();
  EXPECT_TRUE(door.screen().cursorVisible());
}

}  // namespace
}  // namespace cdy
