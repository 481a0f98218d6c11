// The art screens: the ATM and banknote reach the caller byte for byte; the title picture's
// layout on the local screen.

#include "screens/art_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "door/output.h"
#include "support/fakes.h"
#include "visit/session.h"

namespace cdy {
namespace {

using testing::DoorFixture;

// Eight rows, 16 to 23, each beginning with its own cursor move to column 2, so no row relies on
// where the last one ended. In row 18 a blank is drawn first, then ESC[D steps back and the arrow
// goes over it.
const std::string ATM_BYTES =
    "\x1B[16;2H\x1B[40m\x1B[0m\xDB\x1B[1;34;47m\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC"
    "\xDC\xDC\xDC\xDC\xDC\xDC\x1B[0m\xDB\x1B[1;30m\xDC"
    "\x1B[17;2H\x1B[0m\xDB\x1B[1;34;47m\xDB\x1B[44m       \x1B[33mATM      \x1B[34;47m\xDB\x1B[0m"
    "\xDB\x1B[1;30m\xDB"
    "\x1B[18;2H\x1B[0m\xDB\x1B[1;34;47m\xDB\x1B[44m \x1B[33m1 2 3   \x1B[0;31;44m \x1B[D\x10\x1B[1;"
    "37m\xCD\xCD\xCD\xCD\x1B[0;31;44m \x1B[D\x11 \x1B[1;34;47m\xDB\x1B[0m\xDB\x1B[1;30m\xDB"
    "\x1B[19;2H\x1B[0m\xDB\x1B[1;34;47m\xDB\x1B[44m \x1B[33m4 5 6    CARD  \x1B[34;47m\xDB\x1B[0m"
    "\xDB\x1B[1;30m\xDB"
    "\x1B[20;2H\x1B[0m\xDB\x1B[1;34;47m\xDB\x1B[44m \x1B[33m7 8 9   \x1B[37m\xD5\xCD\xCD\xCD\xCD"
    "\xCD\xB8\x1B[34;47m\xDB\x1B[0m\xDB\x1B[1;30m\xDB"
    "\x1B[21;2H\x1B[0m\xDB\x1B[1;34;47m\xDB\x1B[44m   \x1B[33m0     \x1B[37m\xD4\xCD\xCD\xCD\xCD"
    "\xCD\xBE\x1B[34;47m\xDB\x1B[0m\xDB\x1B[1;30m\xDB"
    "\x1B[22;2H\x1B[0m\xDB\x1B[1;34;47m\xDB\x1B[44m\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC"
    "\xDC\xDC\xDC\xDC\x1B[47m\xDB \x1B[30;40m\xDB"
    "\x1B[23;2H\x1B[0m\xDF\x1B[1;30;47m\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC"
    "\xDC\xDC\xDC\xDC\x1B[40m\xDB\x1B[0m";
// "$" and two blanks fill columns 14 to 16, the step back puts \x02 over column 16, and " $" ends
// at column 18. Five cells in all.
const std::string BANKNOTE_BYTES = "\x1B[21;14H\x1B[0;1;42m$  \x1B[D\x02 $\x1B[40m\x1B[0m";
// "`!" and the line end after every picture. The pictures end in a reset, so light cyan is sent
// even when the door had light cyan in force before the picture.
const std::string LIGHT_CYAN_LINE = "\x1B[1;36m\r\n";

// The ports must exist before the session built from them, so `f` has to stay declared ahead of
// `s`.
struct ArtFixture {
  DoorFixture f;
  Session s{f.ports()};
  ArtFixture() {
    f.wire(s.door);
    // Tells the output that light cyan on black is already in force, the case in which it could
    // wrongly leave the colour out after a picture.
    s.door.output().noteColors(11, 0);
  }
};

TEST(ArtScreens, AtmAndBanknoteReachTheCallerExactly) {
  struct Case {
    int kind;
    std::string bytes;
  };
  const Case cases[] = {{1, ATM_BYTES + LIGHT_CYAN_LINE}, {2, BANKNOTE_BYTES + LIGHT_CYAN_LINE}};
  for (const auto& c : cases) {
    // A new door for each kind, so no colour or cursor position carries over into the bytes
    // compared.
    ArtFixture a;
    showArtScreen(a.s, c.kind);
    EXPECT_EQ(a.f.port.take(), c.bytes) << "kind " << c.kind;
    // The mode for sending a picture must be off again, or later text would go out under it.
    EXPECT_FALSE(a.s.door.output().ansiArt());
  }
}

// Both pictures go to one screen. The slot's edges are at columns 13 and 19 of row 21, and the
// note covers exactly the 14 to 18 between them.
TEST(ArtScreens, BanknoteLiesInTheAtmCashSlot) {
  ArtFixture a;
  showArtScreen(a.s, 1);
  showArtScreen(a.s, 2);
  const LocalScreen& screen = a.s.door.screen();
  EXPECT_EQ(screen.cellAt(13, 21).ch, 0xD4);  // the slot's left edge stays
  EXPECT_EQ(screen.cellAt(14, 21), (Cell{'$', makeAttribute(15, 2, false)}));
  EXPECT_EQ(screen.cellAt(16, 21), (Cell{0x02, makeAttribute(15, 2, false)}));
  EXPECT_EQ(screen.cellAt(18, 21), (Cell{'$', makeAttribute(15, 2, false)}));
  EXPECT_EQ(screen.cellAt(19, 21).ch, 0xBE);
  // Columns 2 to 21 of a row the note does not touch; the dark block in column 22 is left out.
  EXPECT_EQ(screen.rowText(17).substr(1, 20), "\xDB\xDB       ATM      \xDB\xDB");
}

TEST(ArtScreens, AnUnknownKindDrawsNothing) {
  ArtFixture a;
  // Replaces the fixture's light cyan: with no picture to reset the colours, the colour change is
  // sent only because another colour was in force.
  a.s.door.output().noteColors(7, 0);
  showArtScreen(a.s, 3);
  EXPECT_EQ(a.f.port.take(), LIGHT_CYAN_LINE);
}

// Reads the characters from column `from` to column `to`, both included, whatever their colours.
std::string cells(const LocalScreen& screen, int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column)
    text.push_back(static_cast<char>(screen.cellAt(column, row).ch));
  return text;
}

TEST(TitlePicture, ClearsTheScreenAndDrawsTheFiringRange) {
  ArtFixture a;
  // Row 12 lies below the picture, so only clearing the whole screen can remove this text.
  a.s.door.output().moveCursor(1, 12);
  a.s.door.output().printText("left over");
  showArtScreen(a.s, 4);
  const LocalScreen& screen = a.s.door.screen();
  const Attribute yellow = makeAttribute(14, 0, false);
  const Attribute sign = makeAttribute(5, 7, false);

  EXPECT_EQ(screen.rowText(12), "");
  EXPECT_EQ(cells(screen, 1, 7, 16), std::string(10, '\xDC'));
  EXPECT_EQ(cells(screen, 2, 7, 16), "\xDB Firing \xDB");
  EXPECT_EQ(cells(screen, 3, 7, 16), "\xDB Range! \xDB");
  EXPECT_EQ(cells(screen, 4, 7, 16), std::string(10, '\xDF'));
  // The frame and the sign inside it have different colours, so each is checked over its own
  // columns.
  for (int column : {7, 16}) EXPECT_EQ(screen.cellAt(column, 2).attr, yellow);
  for (int column = 8; column <= 15; ++column) EXPECT_EQ(screen.cellAt(column, 3).attr, sign);

  // The dividers leave 15 columns between them: lanes 23 to 37 and 39 to 53.
  for (int column : {22, 38, 54})
    for (int row = 1; row <= 7; ++row)
      EXPECT_EQ(screen.cellAt(column, row), (Cell{0xB1, makeAttribute(8, 0, false)}))
          << column << "," << row;

  // A paper target in each lane, rows 2 to 6, shot through with holes.
  for (int lane : {23, 39}) {
    // Counted over the whole target, while `paper` starts again on each row: every row needs
    // paper, but the holes may lie anywhere.
    int holes = 0;
    for (int row = 2; row <= 6; ++row) {
      int paper = 0;
      for (int column = lane; column < lane + 15; ++column) {
        const Cell& c = screen.cellAt(column, row);
        // The background is in the high four bits; 7, light grey, marks the paper, and a hole
        // keeps that background.
        if ((c.attr >> 4) == 7) ++paper;
        if (c == Cell{0xF8, makeAttribute(8, 7, false)}) ++holes;
      }
      EXPECT_GT(paper, 0) << "lane " << lane << " row " << row;
    }
    EXPECT_GE(holes, 3) << "lane " << lane;
    // No paper directly above or below, which pins the target to rows 2 to 6.
    for (int row : {1, 7})
      for (int column = lane; column < lane + 15; ++column)
        EXPECT_NE(screen.cellAt(column, row).attr >> 4, 7);
    for (int column = lane; column < lane + 15; ++column)
      EXPECT_EQ(screen.cellAt(column, 7), (Cell{0xDC, makeAttribute(14, 6, false)}));
  }
}

TEST(TitlePicture, TitleBarFillsSeventyEightColumnsOfRowEight) {
  ArtFixture a;
  showArtScreen(a.s, 4);
  const LocalScreen& screen = a.s.door.screen();
  // 28 + 4 + 13 + 4 + 29 = 78 columns, with the name in 33 to 45. The literal breaks before
  // "Cadetry" because C is a hex digit and would be read as part of \xDB.
  EXPECT_EQ(screen.rowText(8), std::string(28, '\xCD') +
                                   "\xB0\xB1\xB2\xDB"
                                   "Cadetry v2.56" +
                                   "\xDB\xB2\xB1\xB0" + std::string(29, '\xCD'));
  for (int column = 33; column <= 45; ++column)
    EXPECT_EQ(screen.cellAt(column, 8).attr, makeAttribute(1, 7, false)) << column;
  // The picture ends its line: the menu follows from row 9 in light cyan.
  EXPECT_EQ(screen.cursorRow(), 9);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.attribute(), makeAttribute(11, 0, false));
}

}  // namespace
}  // namespace cdy
