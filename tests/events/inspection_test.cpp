// The inspection with scripted draws and keys: the trigger, the surprise and the warning, the
// preparation against the clock and the judgement with its record changes.

#include "events/inspection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "base/ending.h"
#include "support/endings.h"
#include "support/fakes.h"
#include "support/fresh_data_directory.h"
#include "visit/session.h"

namespace cdy {
namespace {

using testing::DoorFixture;
using testing::expectRangeError;
using testing::FreshDataDirectory;

// The byte that marks an item's condition. The expected rows below write it as \xFB, and the same
// byte is looked for in itemMarks.
constexpr char MARK = '\xFB';
// Row 20 after a failed inspection that cost no esteem: with no loss line to print, the pause
// prompt stands there instead.
constexpr const char* PAUSE_ROW = "                                  <10-4>";

// Runs checkInspectionTrigger against scripted draws and keys. The records in s live on between
// calls of inspect(), so a test that loops over cases has to set inspectionDone back to 0 before
// each run, or the trigger would not fire again.
class Inspection : public ::testing::Test {
 protected:
  DoorFixture f;
  Session s{f.ports()};
  // Indexed by screen row, 1 to 25; element 0 stays empty.
  std::array<std::string, 26> seen;  // the screen rows at the last key wait
  LocalScreen seenScreen;
  int seenColumn = 0;
  int seenRow = 0;

  void SetUp() override {
    f.wire(s.door, false);
    s.door.timer().setChecks(false);
    // Mode "0" would post a perfect score to Tnews.dat; "2" keeps these runs out of the news.
    s.visit.runMode = "2";
    PlayerRecord& p = s.visit.player;
    p.alias = "Joe";
    p.rank = 3;
    p.sex = 1;
    // Inside the 150 to 200 allowed for sex 1, so weight decides the result only where a test sets
    // another value.
    p.weight = 180;
    p.selfEsteem = 20;
    p.experienceHours = 100;
    p.standing = 50;
    // With 5 hours left the inspection comes with its sixty-minute warning; 0 would make it a
    // surprise.
    p.hoursAllowed = 5;
    // Day 3 is one of the inspection days, so the trigger goes on to its match draw.
    s.visit.inspection.inspectionDayDraw = 3;
    s.visit.inspection.inspectionMatchDraw = 4;
    for (auto& marks : s.visit.inspection.itemMarks) marks.fill(' ');
  }

  // The trigger's match draw, the nine conditions, then `more` draws. `keys` are typed at once;
  // at the first wait after them the screen is noted and `lastKeys` typed.
  void inspect(std::array<int, 9> conditions, std::initializer_list<int> more,
               const std::string& keys, const std::string& lastKeys = " ") {
    // Equal to the inspectionMatchDraw from SetUp, so the inspection starts. Draws are handed out
    // in the order they are queued, so the match has to come before the conditions.
    f.random.script({4});
    for (int c : conditions) f.random.draws.push_back(c);
    f.random.script(more);
    f.keyboard.type(keys);
    bool noted = false;
    f.idler.onIdle = [this, &noted, lastKeys] {
      // Later waits type nothing, so lastKeys must hold each key the rest of the run needs. With
      // keys " " and lastKeys "Q ", the snapshot shows the preparation screen, then Q ends it and
      // the blank answers the pause after the judgement.
      if (noted) return;
      noted = true;
      for (int row = 1; row <= 25; ++row)
        seen[static_cast<std::size_t>(row)] = s.door.screen().rowText(row);
      // The rows above keep text alone; this copy keeps the attributes for the colour checks.
      seenScreen = s.door.screen();
      seenColumn = s.door.screen().cursorColumn();
      seenRow = s.door.screen().cursorRow();
      f.keyboard.type(lastKeys);
    };
    checkInspectionTrigger(s);
    // A leftover draw means the event took a path with fewer draws than the case expects, such as
    // a pass where a loss draw was scripted.
    EXPECT_TRUE(f.random.draws.empty()) << "draws left over";
  }

  // Items are numbered from 1 as on the screen, the array from 0. The three characters stand for
  // Poor, Good and Excellent in that order.
  std::string marksOf(int item) const {
    const auto& m = s.visit.inspection.itemMarks[static_cast<std::size_t>(item - 1)];
    return std::string(m.begin(), m.end());
  }
};

// A condition draw of 0 is Poor, 1 is Good and 2 is Excellent, one draw for each item in the order
// of the item numbers.
constexpr std::array<int, 9> ALL_EXCELLENT = {2, 2, 2, 2, 2, 2, 2, 2, 2};
constexpr std::array<int, 9> ALL_POOR = {0, 0, 0, 0, 0, 0, 0, 0, 0};

// Either flag, or a day outside the inspection days, stops the trigger before it draws. The last
// two cases are inspection days whose draws, 3 and 8, miss the match value of 4: the draw is used
// up but nothing starts.
TEST_F(Inspection, TriggerNeedsAnOpenDayAnInspectionDayAndTheMatchingDraw) {
  const struct {
    bool inspectionDone, evaluationDone;
    uint8_t dayDraw;
    int draw;  // -1: no draw expected
  } cases[] = {
      {true, false, 3, -1},  {false, true, 3, -1},  {false, false, 0, -1},
      {false, false, 2, -1}, {false, false, 5, -1}, {false, false, 6, -1},
      {false, false, 8, -1}, {false, false, 1, 3},  {false, false, 9, 8},
  };
  for (const auto& c : cases) {
    // A new fixture for each case, so that asked holds this case's requests alone.
    DoorFixture cf;
    Session cs{cf.ports()};
    cf.wire(cs.door, false);
    cs.visit.academy.inspectionDone = c.inspectionDone;
    cs.visit.academy.evaluationDone = c.evaluationDone;
    cs.visit.inspection.inspectionDayDraw = c.dayDraw;
    cs.visit.inspection.inspectionMatchDraw = 4;
    if (c.draw >= 0) cf.random.script({c.draw});
    checkInspectionTrigger(cs);
    // Checks the bound of the draw, 9, as well as whether it was asked for.
    EXPECT_EQ(cf.random.asked, c.draw >= 0 ? std::vector<int>{9} : std::vector<int>{})
        << "day " << int{c.dayDraw};
    EXPECT_EQ(cs.visit.academy.inspectionDone, c.inspectionDone);
    // The cursor still on row 1 shows that no announcement was printed.
    EXPECT_EQ(cs.door.screen().cursorRow(), 1);
  }
}

// The other half of the trigger test: on each of these days a matching draw leads to a full
// inspection, which leaves inspectionDone at 1.
TEST_F(Inspection, InspectionDaysAreOneThreeFourSevenAndNine) {
  for (uint8_t day : {1, 3, 4, 7, 9}) {
    DoorFixture cf;
    Session cs{cf.ports()};
    cf.wire(cs.door, false);
    cs.door.timer().setChecks(false);
    cs.visit.runMode = "2";
    cs.visit.player.sex = 1;
    cs.visit.player.weight = 170;
    cs.visit.player.hoursAllowed = 1;
    cs.visit.inspection.inspectionDayDraw = day;
    cs.visit.inspection.inspectionMatchDraw = 0;
    // The match draw of 0, then nine excellent conditions. A perfect score takes no loss draw, so
    // ten draws are enough.
    cf.random.script({0, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    // The first blank answers the announcement, Q leaves the preparation and the last blank
    // answers the pause after the result.
    cf.keyboard.type(" Q ");
    checkInspectionTrigger(cs);
    EXPECT_EQ(cs.visit.academy.inspectionDone, 1) << int{day};
    EXPECT_EQ(cs.visit.academy.inspectionResult, 10) << int{day};
  }
}

// The conditions repeat Poor, Good, Excellent, so rows 11 to 13 show one mark in each column. The
// single extra draw is the esteem loss: the run is left with Q while items are still Poor, so it
// fails.
TEST_F(Inspection, WarningGivesSixtyMinutesOnThePreparationScreen) {
  inspect({0, 1, 2, 0, 1, 2, 0, 1, 2}, {0}, " ", "Q ");
  EXPECT_EQ(seen[9], std::string(56, ' ') + "Condition");
  EXPECT_EQ(seen[10], std::string(50, ' ') + "Poor  Good  Excellent");
  EXPECT_EQ(seen[11], "       [1] Uniform                  20 min.        \xFB");
  EXPECT_EQ(seen[12], "       [2] Handcuffs                 5 min.              \xFB");
  EXPECT_EQ(seen[13], "       [3] Gunbelt                   7 min.                       \xFB");
  // Cut to 43 characters, which ends the comparison before the condition marks.
  EXPECT_EQ(seen[14].substr(0, 43), "       [4] Brass Shined             10 min.");
  EXPECT_EQ(seen[18].substr(0, 43), "       [8] Weapon Clean             15 min.");
  EXPECT_EQ(seen[19].substr(0, 43), "       [9] Regulation Haircut       20 min.");
  // Weight is listed without a key or a mark, because it cannot be improved here.
  EXPECT_EQ(seen[20], "           Regulation Weight       180 lbs.");
  EXPECT_EQ(seen[21], "       [Q] Quit To Inspection");
  EXPECT_EQ(seen[22], "");
  EXPECT_EQ(seen[23],
            "       Which Item Would You Like To Improve? :         Inspection In : 60 min.");
  // The colon is in column 46, so the cursor waits after one blank.
  EXPECT_EQ(seenColumn, 48);
  EXPECT_EQ(seenRow, 23);
  EXPECT_EQ(seenScreen.cellAt(52, 11).attr, makeAttribute(12, 0, false));  // Poor: light red
  EXPECT_EQ(seenScreen.cellAt(58, 12).attr, makeAttribute(15, 0, false));  // Good: white
  EXPECT_EQ(seenScreen.cellAt(72, 23).attr, makeAttribute(14, 0, false));  // minutes: yellow
  EXPECT_EQ(s.visit.inspection.inspectionMinutes, 60);
  EXPECT_FALSE(s.visit.inspection.surpriseInspection);
}

// No keys are typed ahead, so the snapshot is taken at the announcement's own pause. The surprise
// takes one draw more, for its direction, even though no item is Poor and there is nothing to fix.
TEST_F(Inspection, TheCallIsAnnouncedUnderTheMenuAndItsRowsGiveWayToThePreparation) {
  const struct {
    int16_t hoursAllowed;
    std::initializer_list<int> surpriseDraw;
    const char* announcement;
    std::size_t leadIn;
  } cases[] = {
      {0, {0}, "Surprise Inspection!!!", 32},
      {5, {}, "Inspection in 1 hour!!!", 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.announcement);
    s.visit.academy.inspectionDone = 0;
    s.visit.player.hoursAllowed = c.hoursAllowed;
    s.door.screen().moveCursor(45, 15);
    inspect(ALL_EXCELLENT, c.surpriseDraw, "", " Q ");
    EXPECT_EQ(seen[16], "");
    std::string text = c.announcement;
    // Centred over 76 columns with the half rounded down: 22 characters get 27 blanks, and 23
    // characters get 26.
    EXPECT_EQ(seen[17], std::string((76 - text.size()) / 2, ' ') + text);
    // Columns count from 1, so the first letter is one past the blanks.
    EXPECT_EQ(seenScreen.cellAt(static_cast<int>((76 - text.size()) / 2 + 1), 17).attr,
              makeAttribute(15, 0, true));  // blinking white
    EXPECT_EQ(seen[18], "");
    EXPECT_EQ(seen[19], std::string(2 + c.leadIn, ' ') + "<10-4>");
    EXPECT_EQ(seenRow, 19);
    EXPECT_EQ(s.visit.academy.inspectionResult, 10);
  }
}

// Negative hours count as a warning, not a surprise: the test is for exactly 0, not for 0 or less.
TEST_F(Inspection, HoursLeftOfExactlyZeroGiveASurprise) {
  const struct {
    int16_t hoursAllowed;
    bool surprise;
  } cases[] = {{0, true}, {-2, false}, {3, false}};
  for (const auto& c : cases) {
    DoorFixture cf;
    Session cs{cf.ports()};
    cf.wire(cs.door, false);
    cs.door.timer().setChecks(false);
    cs.visit.runMode = "2";
    cs.visit.player.hoursAllowed = c.hoursAllowed;
    cs.visit.player.weight = 170;
    cs.visit.inspection.inspectionDayDraw = 1;
    cs.visit.inspection.inspectionMatchDraw = 0;
    cf.random.script({0, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    // The surprise asks for its direction after the nine conditions.
    if (c.surprise) cf.random.script({0});
    cf.keyboard.type(" Q ");
    checkInspectionTrigger(cs);
    EXPECT_EQ(cs.visit.inspection.surpriseInspection, c.surprise) << c.hoursAllowed;
    EXPECT_EQ(cs.visit.inspection.inspectionMinutes, c.surprise ? 0 : 60) << c.hoursAllowed;
    EXPECT_TRUE(cf.random.draws.empty());
  }
}

// The conditions leave items 1, 3, 5 and 8 Poor. Direction 0 works up from item 1 and fixes 1 and
// 3, leaving 5 and 8; direction 1 works down from item 9 and fixes 8 and 5, leaving 1 and 3.
TEST_F(Inspection, SurpriseFixesTheFirstTwoPoorItemsInTheDrawnDirection) {
  const struct {
    int direction;
    const char* poorLeft;
  } cases[] = {{0, "58"}, {1, "13"}};
  for (const auto& c : cases) {
    Session& cs = s;
    cs.visit.academy.inspectionDone = 0;
    cs.visit.player.hoursAllowed = 0;
    // The second draw is the esteem loss, since two items stay Poor. The digits typed at the
    // preparation prompt must change nothing, because a surprise leaves 0 minutes.
    inspect({0, 1, 0, 2, 0, 1, 1, 0, 2}, {c.direction, 0}, " ", "123456789Q ");
    std::string poor;
    for (int item = 1; item <= 9; ++item) {
      std::string m = marksOf(item);
      // A fixed item must lose its Poor mark as it gains the new one.
      EXPECT_EQ(std::count(m.begin(), m.end(), MARK), 1) << item;
      if (m[0] == MARK) poor += static_cast<char>('0' + item);
    }
    EXPECT_EQ(poor, c.poorLeft) << "direction " << c.direction;
    EXPECT_EQ(seen[23],
              "       You Don't Have Any Time To Improve :            Inspection In :  0 min.");
    EXPECT_EQ(seenColumn, 45);
    EXPECT_EQ(cs.visit.academy.inspectionResult, 1);
  }
}

// From 60 minutes, "111" pays the 20 for item 1 once and leaves 40. "1984" pays 20, 20 and 15, and
// the 5 left do not cover the 10 for item 4. In "198725" item 7 uses up exactly the last 5, so
// items 2 and 5 are refused. An item already excellent costs nothing, and x is ignored.
TEST_F(Inspection, ImprovingCostsTheItemsMinutesOnceAndOnlyWhileTheyLast) {
  const struct {
    std::array<int, 9> conditions;
    const char* keys;
    int minutesLeft;
    const char* excellent;
    const char* shown;  // the minutes on row 23
  } cases[] = {
      {ALL_POOR, "111", 40, "1", "40"},      {ALL_POOR, "1984", 5, "189", " 5"},
      {ALL_POOR, "198725", 0, "1789", " 0"}, {{0, 0, 2, 0, 0, 0, 0, 0, 0}, "3", 60, "3", "60"},
      {ALL_POOR, "1x", 40, "1", "40"},
  };
  for (const auto& c : cases) {
    Session& cs = s;
    cs.visit.academy.inspectionDone = 0;
    inspect(c.conditions, {0}, std::string(" ") + c.keys, "Q ");
    std::string excellent;
    for (int item = 1; item <= 9; ++item)
      if (marksOf(item) == "  \xFB") excellent += static_cast<char>('0' + item);
    EXPECT_EQ(cs.visit.inspection.inspectionMinutes, c.minutesLeft) << c.keys;
    EXPECT_EQ(excellent, c.excellent) << c.keys;
    // The minutes are right-aligned in columns 72 and 73, so 5 shows as " 5".
    EXPECT_EQ(seen[23].substr(71, 2), c.shown) << c.keys;
    // The Poor mark belongs in column 52 and the Excellent one in column 67, so an improved item 1
    // shows 15 blanks and then the mark.
    if (std::string(c.excellent).find('1') != std::string::npos) {
      EXPECT_EQ(seen[11].substr(51), std::string(15, ' ') + MARK) << c.keys;  // Poor mark gone
    }
  }
}

// Both ends of each range pass: 150 to 200 for sex 1, 100 to 150 for sex 0. One pound outside
// fails with result 3 for too light or 4 for too heavy, even with nine excellent items.
TEST_F(Inspection, WeightIsJudgedAgainstTheRangeForTheSex) {
  const struct {
    uint8_t sex;
    int16_t weight;
    int16_t result;
  } cases[] = {
      {1, 149, 3}, {1, 150, 10}, {1, 200, 10}, {1, 201, 4},
      {0, 99, 3},  {0, 100, 10}, {0, 150, 10}, {0, 151, 4},
  };
  for (const auto& c : cases) {
    s.visit.academy.inspectionDone = 0;
    s.visit.player.sex = c.sex;
    s.visit.player.weight = c.weight;
    // A failure draws its esteem loss and a perfect score draws nothing, so the script has to
    // differ or inspect() would report the mismatch.
    if (c.result == 10) {
      inspect(ALL_EXCELLENT, {}, " Q", " ");
    } else {
      inspect(ALL_EXCELLENT, {0}, " Q", " ");
    }
    EXPECT_EQ(s.visit.academy.inspectionResult, c.result)
        << "sex " << int{c.sex} << " weight " << c.weight;
  }
}

// A perfect score gives 10 esteem, 10 experience and 2 standing; a pass with a Good item gives 3
// esteem. A failure costs 1 standing and the draw plus 4 in esteem: a draw of 3 takes 20 to 13.
// The loss stops at zero, so 5 loses 5 and not 7. Esteem of 0 or below is left as it is, -3
// included. A wrong weight decides the result ahead of a Poor item.
TEST_F(Inspection, JudgementChangesTheRecords) {
  const struct {
    std::array<int, 9> conditions;
    int16_t weight;
    int16_t esteem;
    std::initializer_list<int> lossDraw;
    int16_t result, esteemAfter, experienceAfter, standingAfter;
    const char* line17;
    const char* line18;
    // The esteem line, or the pause prompt where nothing is lost. A pass prints it on row 19 and a
    // failure on row 20.
    const char* line20;
  } cases[] = {
      {ALL_EXCELLENT,
       180,
       20,
       {},
       10,
       30,
       110,
       52,
       "              Congratulations!  You pass with a perfect score!",
       "",
       "                   You gain 10 esteem and 10 experience!"},
      {{2, 2, 1, 2, 2, 2, 2, 2, 2},
       180,
       20,
       {},
       5,
       23,
       100,
       50,
       "             Congratulations!  You pass, but need improvement.",
       "",
       "                             You gain 3 esteem!"},
      {{2, 2, 0, 2, 2, 2, 2, 2, 2},
       180,
       20,
       {3},
       1,
       13,
       100,
       49,
       "                     Your performance is unacceptable!",
       "                         You have FAILED Inspection",
       "                             You lose 7 esteem!"},
      {{2, 2, 0, 2, 2, 2, 2, 2, 2},
       120,
       20,
       {0},
       3,
       16,
       100,
       49,
       "                     You are under weight regulations.",
       "                            You should eat more!",
       "                             You lose 4 esteem!"},
      {{0, 2, 2, 2, 2, 2, 2, 2, 2},
       230,
       5,
       {3},
       4,
       0,
       100,
       49,
       "                      You are over weight regulations.",
       "                   You should eat less and go to the gym!",
       "                             You lose 5 esteem!"},
      {ALL_POOR,
       180,
       0,
       {4},
       1,
       0,
       100,
       49,
       "                     Your performance is unacceptable!",
       "                         You have FAILED Inspection",
       PAUSE_ROW},
      {ALL_POOR,
       180,
       -3,
       {4},
       1,
       -3,
       100,
       49,
       "                     Your performance is unacceptable!",
       "                         You have FAILED Inspection",
       PAUSE_ROW},
  };
  for (const auto& c : cases) {
    s.visit.academy.inspectionDone = 0;
    s.visit.player.weight = c.weight;
    s.visit.player.selfEsteem = c.esteem;
    s.visit.player.experienceHours = 100;
    s.visit.player.standing = 50;
    s.visit.player.hoursAllowed = 5;
    // Both the announcement and the preparation are answered ahead, so the snapshot shows the
    // result at its pause.
    inspect(c.conditions, c.lossDraw, " Q", " ");
    const PlayerRecord& p = s.visit.player;
    EXPECT_EQ(s.visit.academy.inspectionResult, c.result) << c.line17;
    EXPECT_EQ(p.selfEsteem, c.esteemAfter) << c.line17;
    EXPECT_EQ(p.experienceHours, c.experienceAfter) << c.line17;
    EXPECT_EQ(p.standing, c.standingAfter) << c.line17;
    EXPECT_EQ(seen[17], c.line17);
    EXPECT_EQ(seen[18], c.line18);
    // A failure has a second sentence on row 18 and then a blank row, which moves its esteem line
    // down by one.
    EXPECT_EQ(seen[19], c.result == 5 || c.result == 10 ? c.line20 : "") << c.line17;
    if (c.result != 5 && c.result != 10) {
      EXPECT_EQ(seen[20], c.line20) << c.line17;
    }
    // The academy menu is drawn again above the result, its prompt on row 15.
    EXPECT_EQ(seen[10].substr(0, 19), "            [A] ATM");
    EXPECT_NE(seen[15].find("Your Command"), std::string::npos);
    // Afterwards the result rows are cleared and the cursor waits after the prompt.
    for (int row = 17; row <= 22; ++row) EXPECT_EQ(s.door.screen().rowText(row), "");
    EXPECT_EQ(s.door.screen().cursorColumn(), 45);
    EXPECT_EQ(s.door.screen().cursorRow(), 15);
  }
}

TEST_F(Inspection, EsteemPastItsFieldIsTheRangeError) {
  // A perfect score adds 10, which makes 32770 and passes the 32767 a signed 16-bit field can
  // hold.
  s.visit.player.selfEsteem = 32760;
  expectRangeError([&] { inspect(ALL_EXCELLENT, {}, " Q", " "); });
}

TEST_F(Inspection, PerfectScoreMakesTheNewsInLiveModeOnly) {
  // Has to match the posted text byte for byte, backquoted codes and spelling included. The alias
  // comes from SetUp.
  const char* item = "`3  `!Sergeant Joe `3scores `PPERFECT `3at the `$Acadamey Inspection!\r\n";
  for (const char* runMode : {"0", "2"}) {
    // Renewed for each mode, so an item posted in the first run cannot be found in the second.
    FreshDataDirectory dir;
    FreshDataDirectory::write("Tnews.dat", "old news\r\n");
    s.visit.academy.inspectionDone = 0;
    s.visit.runMode = runMode;
    inspect(ALL_EXCELLENT, {}, " Q", " ");
    bool posted = FreshDataDirectory::read("Tnews.dat").find(item) != std::string::npos;
    EXPECT_EQ(posted, std::string(runMode) == "0") << "run mode " << runMode;
  }
}

}  // namespace
}  // namespace cdy
