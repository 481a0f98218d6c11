// The status screen: the record in its lattice frame and the best-times board, on the local
// screen model; the pocket order stored back; the board condition; the redraw after a chat.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "door/output.h"
#include "screens/status_screen.h"
#include "support/fakes.h"
#include "support/fresh_data_directory.h"
#include "support/system_call_faults.h"
#include "visit/session.h"

namespace cdy {
namespace {

using testing::DoorFixture;
using testing::FreshDataDirectory;
using testing::ScopedSystemCalls;

// Takes columns from through to inclusive, counted from 1, so the text has to - from + 1
// characters. It carries no colours, which the tests check apart through cellAt. The order differs
// between the two: row first here, column first in cellAt.
std::string cells(const LocalScreen& screen, int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column)
    text.push_back(static_cast<char>(screen.cellAt(column, row).ch));
  return text;
}

// The second argument ends up in the high four bits of the attribute, which is why the lattice
// test can read the panel's 3 back with a shift by four.
constexpr Attribute PANEL = makeAttribute(1, 3, false);
constexpr Attribute BOX_LINE = makeAttribute(4, 3, false);
constexpr Attribute HEADING = makeAttribute(15, 3, false);
constexpr Attribute SHADING = makeAttribute(3, 0, false);

// Members are built in the order they are declared, so f has to stand before s, which takes its
// ports from it.
class StatusScreen : public ::testing::Test {
 protected:
  FreshDataDirectory dir;  // the data directory of the visit
  DoorFixture f;
  Session s{f.ports()};

  void SetUp() override {
    f.wire(s.door, false);
    s.door.timer().setChecks(false);
    PlayerRecord& p = s.visit.player;
    p.alias = "Joe Cadet";
    p.rank = 3;
    p.weight = 180;
    p.health = 95;
    // The hours are chosen to overrun: 10 allowed and 2 bonus less 15 used leaves -3, so the
    // record row has to show a negative number.
    p.hoursAllowed = 10;
    p.bonusHours = 2;
    p.hoursUsed = 15;
    p.experienceHours = 1234;
    p.selfEsteem = 56;
    p.arrests = 7;
    p.mostWanted = 2;
    p.weapon = 1;
    p.gear = 8;
    p.pocketMoney = 12345;
    p.bankedMoney = 1000000;
    // The three items lie in slots 0, 3 and 7 with gaps between them, so listing them has to close
    // the gaps. Item 0 is a real item, so an empty slot must be marked with EMPTY_POCKET and not
    // with zero.
    p.pocketItems.fill(EMPTY_POCKET);
    p.pocketItems[0] = 0;
    p.pocketItemValues[0] = 5;
    p.pocketItems[3] = 6;
    p.pocketItemValues[3] = 30;
    p.pocketItems[7] = 60;
    p.pocketItemValues[7] = 500;
    // The best times are plain four-digit numbers, and each event puts the point elsewhere: 5123
    // is shown as 51.23 sec, 4527 as 4 min 52.7 sec and 2345 as 2.345 sec. The holders' times
    // below follow the same pattern, so 3200 reads 3:20.0.
    s.visit.academy.barricadeBest = 5123;
    s.visit.academy.mileRunBest = 4527;
    s.visit.academy.ropeClimbBest = 2345;
    s.visit.bestTimes.entries[0] = {4722, "`!Holder One", 0};
    s.visit.bestTimes.entries[1] = {3200, "Speedy Runner Longname", 0};
    s.visit.bestTimes.entries[2] = {2049, "Climber", 0};
  }

  // Shows the screen; `atKeyWait` runs at the first key wait, then `keys` are typed.
  void show(const std::string& keys = "x", std::function<void()> atKeyWait = {}) {
    // The idle handler can run more than once, and the flag keeps the keys from being typed again.
    // Typing from inside the handler also means that atKeyWait sees the screen before any of these
    // keys can end the wait.
    bool waited = false;
    f.idler.onIdle = [this, &waited, &keys, &atKeyWait] {
      if (waited) return;
      waited = true;
      if (atKeyWait) atKeyWait();
      f.keyboard.type(keys);
    };
    showStatusScreen(s);
  }
  const LocalScreen& screen() const { return s.door.screen(); }
};

TEST_F(StatusScreen, RecordRowsStandInTheirColumns) {
  dir.touch("cdy.dat");
  show();
  const struct {
    int row;
    const char* text;
  } cases[] = {
      {5, " Rank:                Sergeant"},  {6, " Health:         180 lbs.  95%"},
      {7, " Hours Left:                -3"},  {8, " Total Hours:            1,234"},
      {9, " Self-Esteem:               56"},  {10, " Arrests:                    7"},
      {11, " Most Wanted:                2"}, {12, " Weapon:           .357 Magnum"},
      {13, " Gear:       Bullet Proof Vest"}, {14, " Pocket Money:          12,345"},
      {15, " Banked Money:       1,000,000"}, {16, " ATM Pin Number: None         "},
  };
  for (const auto& c : cases) {
    // Each text is 30 characters wide and the added blank fills column 42, the last before the
    // pocket box's border at 43.
    EXPECT_EQ(cells(screen(), c.row, 12, 42), std::string(c.text) + " ") << "row " << c.row;
    for (int column = 12; column <= 42; ++column)
      EXPECT_EQ(screen().cellAt(column, c.row).attr, PANEL) << column << "," << c.row;
  }
  // Columns 12 to 68 are 57 cells: 23 blanks, the 9 letters of the alias and 25 blanks. The name
  // therefore starts at 12 + 23 = 35, one column left of the exact middle.
  EXPECT_EQ(cells(screen(), 3, 12, 68), std::string(23, ' ') + "Joe Cadet" + std::string(25, ' '));
  EXPECT_EQ(screen().cellAt(35, 3), (Cell{'J', PANEL}));
}

// Money an intruder took waits in the visitor's message file until it is read: the balance shown
// is what the messages will leave (and what the ATM hands out).
TEST_F(StatusScreen, TheBalanceShownCountsTheDebitsWaitingInTheMessages) {
  // The waiting debit of 150 turns 1,000,000 into 999,850. The literal is split before EOM because
  // a hex escape takes in every hex digit after it, and E is one; Best Times and Climber are split
  // off below for the same reason.
  dir.write("OLM.0",
            "\xAETAMPERED\xAF\r\n3/5/97\r\nRita\r\n2\r\nSomeone took\r\n-150\r\n\xAE"
            "EOM\xAF\r\n");
  show();
  EXPECT_EQ(cells(screen(), 15, 12, 42), " Banked Money:         999,850 ");
  EXPECT_EQ(s.visit.player.bankedMoney, 1000000);  // the record is the visitor's as it stands
}

// The screen's first row is on its way before the rest is made and the message file is looked at
// for debits: a file another node holds delays the rest of the screen, not its start.
TEST_F(StatusScreen, TheFirstRowLeavesBeforeTheRestIsMadeAndTheMessageFileIsRead) {
  // Both the paint callback and the replaced open call append to this one string, so it shows
  // which came first.
  std::string order;
  s.door.output().paintWith([] {},
                            [&] {
                              EXPECT_NE(screen().rowText(1), "");
                              EXPECT_EQ(screen().rowText(2), "");
                              order += "first rows; ";
                            });
  ScopedSystemCalls scoped;
  // The call is noted and then passed on to the real open, so the screen still works on real
  // files.
  systemCalls().open = [&order](const char* path, int flags, mode_t mode) {
    order += std::string("open ") + path + "; ";
    return ::open(path, flags, mode);
  };
  show();
  // Cuts out the first entry with its separator: the semicolon of "first rows; " is at index 10,
  // and 10 + 2 takes all 12 characters. Any open noted earlier would stand here instead.
  EXPECT_EQ(order.substr(0, order.find(';') + 2), "first rows; ");
  // Shows that the open calls really were recorded; without it, a hook that was never reached
  // would pass too.
  EXPECT_NE(order.find("open cdy.lck"), std::string::npos);
}

TEST_F(StatusScreen, PocketBoxListsTheSlotsWithEmptyOnesLast) {
  dir.touch("cdy.dat");
  show();
  const struct {
    int row;
    const char* text;
  } cases[] = {
      {4,
       "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
       "\xC4\xC4\xC4\xBF"},
      {5, "\xB3     Items in Pocket    \xB3"},
      {6,
       "\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
       "\xCD\xCD\xCD\xB5"},
      {7, "\xB3(0) Twinkie             \xB3"},
      {8, "\xB3(1) Handcuffs           \xB3"},
      {9, "\xB3(2) Uzi 9mm             \xB3"},
      {10, "\xB3(3)                     \xB3"},
      {16, "\xB3(9)                     \xB3"},
      {17,
       "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
       "Best Times\xC4\xC4\xC4\xC4\xC4\xC4\xB4"},
  };
  for (const auto& c : cases) EXPECT_EQ(cells(screen(), c.row, 43, 68), c.text) << c.row;
  // Border cells keep the box colour while the slot numbers and item names between them have the
  // panel's. Columns 49 and 52 are the first letters of the two headings.
  EXPECT_EQ(screen().cellAt(43, 7).attr, BOX_LINE);
  EXPECT_EQ(screen().cellAt(68, 12).attr, BOX_LINE);
  EXPECT_EQ(screen().cellAt(44, 7).attr, PANEL);
  EXPECT_EQ(screen().cellAt(50, 7).attr, PANEL);
  EXPECT_EQ(screen().cellAt(49, 5).attr, HEADING);
  EXPECT_EQ(screen().cellAt(52, 17).attr, HEADING);

  const PlayerRecord& p = s.visit.player;
  // Showing the screen rewrites the record itself: items 0, 6 and 60 move up to slots 0, 1 and 2
  // in their old order, and each value moves along with its item.
  const std::array<uint8_t, 10> items = {0, 6, 60, 99, 99, 99, 99, 99, 99, 99};
  const std::array<int16_t, 10> values = {5, 30, 500, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(p.pocketItems, items);
  EXPECT_EQ(p.pocketItemValues, values);
}

TEST_F(StatusScreen, PinIsShownAsPlainDigits) {
  dir.touch("cdy.dat");
  s.visit.player.atmPin = 4321;
  show();
  // Four digits run together, unlike the hours and money rows, which group thousands with commas.
  EXPECT_EQ(cells(screen(), 16, 12, 41), " ATM Pin Number: 4321         ");
}

TEST_F(StatusScreen, LatticeFrameSurroundsTheShadedPanel) {
  dir.touch("cdy.dat");
  show();
  const struct {
    int column, row;
    uint8_t ch;
  } glyphs[] = {
      {1, 1, 0xDA},  {2, 1, 0xC4},  {4, 1, 0xC2},  {78, 1, 0xC4},  {79, 1, 0xBF},  {1, 2, 0xC3},
      {4, 2, 0xC5},  {79, 2, 0xB4}, {1, 12, 0xC3}, {7, 12, 0xC5},  {73, 12, 0xC5}, {79, 12, 0xB4},
      {4, 22, 0xC5}, {1, 23, 0xC0}, {4, 23, 0xC1}, {79, 23, 0xD9},
  };
  for (const auto& g : glyphs)
    EXPECT_EQ(screen().cellAt(g.column, g.row).ch, g.ch) << g.column << "," << g.row;
  for (int row = 3; row <= 21; ++row) {
    // The shading thickens towards the panel, so the right side is the mirror image of the left.
    EXPECT_EQ(cells(screen(), row, 9, 11), "\xB0\xB1\xB2") << row;
    EXPECT_EQ(cells(screen(), row, 69, 71), "\xB2\xB1\xB0") << row;
    EXPECT_EQ(screen().cellAt(9, row).attr, SHADING);
    EXPECT_EQ(screen().cellAt(71, row).attr, SHADING);
    EXPECT_EQ(screen().cellAt(12, row).attr >> 4, 3) << row;
    EXPECT_EQ(screen().cellAt(68, row).attr >> 4, 3) << row;
  }
  EXPECT_EQ(screen().rowText(1).size(), 79u);
  // Every frame cell is in one of the three greys, and neighbouring cells differ.
  auto grey = [&](int column, int row) { return screen().cellAt(column, row).attr; };
  for (int row : {1, 2, 12, 22, 23}) {
    for (int column = 1; column <= 79; ++column) {
      // Row 12 crosses the panel, so only its outer columns, 1 to 8 and 72 to 79, belong to the
      // lattice.
      if (row == 12 && column >= 9 && column <= 71) continue;
      Attribute a = grey(column, row);
      EXPECT_TRUE(a == 0x08 || a == 0x07 || a == 0x0F) << column << "," << row;
    }
    for (int column = 4; column + 3 <= 76; column += 3) {
      // On row 12 both columns of a pair must lie in the lattice: 4 with 7 and 73 with 76 are
      // compared, while 7 with 10 and 70 with 73 reach into the shading or panel and are left out.
      if (row != 12 || column + 3 < 9 || column > 71) {
        EXPECT_NE(grey(column, row), grey(column + 3, row)) << column << "," << row;
      }
    }
  }
  for (int column = 4; column <= 76; column += 3) EXPECT_NE(grey(column, 1), grey(column, 2));
}

TEST_F(StatusScreen, BoardShowsBestsBesideRecordsAndTheirHolders) {
  dir.touch("cdy.dat");
  show();
  const struct {
    int row;
    const char* text;
  } cases[] = {
      {18, " Barricade           51.23 sec \xB3Holder One         47.22\xB3"},
      {19, " Mile Run       4 min 52.7 sec \xB3Speedy Runner Lon 3:20.0\xB3"},
      {20,
       " Rope Climb          2.345 sec \xB3"
       "Climber            2.049\xB3"},
      {21,
       "                               \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
       "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"},
  };
  // Names fill columns 44 to 61, at most 17 letters and a blank, and times end at column 67
  // whatever their length. Speedy Runner Longname is therefore cut after Lon.
  for (const auto& c : cases) EXPECT_EQ(cells(screen(), c.row, 12, 68), c.text) << c.row;
  EXPECT_EQ(screen().cellAt(63, 18).attr, PANEL);  // the record time
  EXPECT_EQ(screen().cellAt(43, 19).attr, BOX_LINE);
  EXPECT_EQ(screen().rowText(24), "                                  <ANY KEY>");
  EXPECT_EQ(screen().cellAt(36, 24).attr, makeAttribute(11, 0, false));
  EXPECT_FALSE(s.door.output().ansiArt());
  EXPECT_EQ(s.door.input().context(), STATUS_SCREEN_CONTEXT);
}

TEST_F(StatusScreen, PromptWaitsBelowTheFrame) {
  dir.touch("cdy.dat");
  int column = 0, row = 0;
  // The cursor is read during the key wait, since that is the moment the test is about. Starting
  // from 0, both values fail the checks if the callback never runs.
  show("x", [&] {
    column = screen().cursorColumn();
    row = screen().cursorRow();
  });
  EXPECT_EQ(column, 43);
  EXPECT_EQ(row, 24);
}

TEST_F(StatusScreen, BoardNeedsTheRunModesAcademyFile) {
  const struct {
    const char* runMode;
    const char* file;
    bool board;
  } cases[] = {
      {"0", "cdy.dat", true},  {"0", "CDY.DAT", true},  {"0", "acdy.dat", false},
      {"1", "acdy.dat", true}, {"1", "cdy.dat", false}, {"2", "acdy.dat", false},
      {"0", nullptr, false},
  };
  for (const auto& c : cases) {
    // Each case gets its own directory, door and session, so that an academy file touched for one
    // case cannot bring up the board in the next.
    FreshDataDirectory caseDir;
    DoorFixture cf;
    Session cs{cf.ports()};
    cf.wire(cs.door, false);
    cs.door.timer().setChecks(false);
    cs.visit.runMode = c.runMode;
    cs.visit.player.pocketItems.fill(EMPTY_POCKET);
    cs.visit.bestTimes.entries[0].holderName = "`!Holder";
    if (c.file) caseDir.touch(c.file);
    // The key is typed ahead here, so no idle handler is needed to end the screen.
    cf.keyboard.type("x");
    showStatusScreen(cs);
    std::string where = std::string(c.runMode) + " " + (c.file ? c.file : "none");
    if (c.board) {
      EXPECT_EQ(cells(cs.door.screen(), 17, 52, 61), "Best Times") << where;
      EXPECT_EQ(cells(cs.door.screen(), 18, 44, 61), "Holder            ") << where;
    } else {
      // Without the board the pocket box closes at row 17, and the frame's last two rows and the
      // prompt move up four rows, from 22, 23 and 24 to 18, 19 and 20.
      EXPECT_EQ(cells(cs.door.screen(), 17, 43, 43), "\xC0") << where;
      EXPECT_EQ(cells(cs.door.screen(), 18, 1, 4), "\xC3\xC4\xC4\xC5") << where;
      EXPECT_EQ(cells(cs.door.screen(), 19, 1, 4), "\xC0\xC4\xC4\xC1") << where;
      EXPECT_EQ(cs.door.screen().rowText(20), "                                  <ANY KEY>")
          << where;
      EXPECT_EQ(cs.door.screen().rowText(21), "") << where;
      EXPECT_EQ(cs.visit.bestTimes.entries[0].holderName, "`!Holder") << where;
    }
  }
}

TEST_F(StatusScreen, ChatRedrawBringsTheBottomRowsBack) {
  for (bool board : {true, false}) {
    FreshDataDirectory caseDir;
    if (board) caseDir.touch("cdy.dat");
    std::array<std::string, 7> before, after;
    int waits = 0;
    auto rows = [&](std::array<std::string, 7>& into) {
      // Row 18 goes to index 0 and row 24 to index 6. Row 18 lies just above the cleared rows, so
      // the comparison also shows that the redraw leaves it as it was.
      for (int row = 18; row <= 24; ++row)
        into[static_cast<std::size_t>(row - 18)] = screen().rowText(row);
    };
    f.idler.onIdle = [&] {
      // The first wait saves the rows, wipes them and types the key that asks for the redraw; the
      // second saves the result and ends the screen.
      if (++waits == 1) {
        rows(before);
        s.door.output().clearRows(1, 19, 24);  // what a sysop chat leaves behind
        f.keyboard.type("\x03");
      } else if (waits == 2) {
        rows(after);
        f.keyboard.type("x");
      }
    };
    showStatusScreen(s);
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(after, before) << (board ? "board" : "no board");
    // Index 1 is row 19, which has text with and without the board. This keeps two blank captures
    // from counting as a match.
    EXPECT_NE(before[1], "");
    EXPECT_FALSE(s.door.output().ansiArt());
  }
}

}  // namespace
}  // namespace cdy
