/*
 * Runs runBarricadeHurdle with scripted random draws and a queued key, then reads the outcome off
 * the screen rows, the player and the academy record. The first draw is the time above 47.22
 * seconds in hundredths, and slower runs use further draws to pick the barricades hit. A table
 * carries the grade limits, while two single tests cover the screen layout and a gain too large
 * for the esteem field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "course_fixture.h"
#include "events/obstacle_course.h"

namespace cdy::testing {
namespace {

class BarricadeTest : public CourseTest {};

// The old text starts in column 1, so the nine digits that survive show that clearing begins at
// column 10. The 47.21 in the expected row is not read from the fixture's board, whose times are
// all 1.
TEST_F(BarricadeTest, ClearsTheRunRowsFromColumn10AndGivesTheTask) {
  s.door.screen().moveCursor(1, 19);
  s.door.screen().write("123456789 the course menu");
  startAtCommandPrompt();
  press(" ");
  draws({0});
  runBarricadeHurdle(s);
  EXPECT_EQ(rowAt(0, 17), centred("Your are given 60 sec.  to clear 12 hurtles"));
  EXPECT_EQ(rowAt(0, 18), centred("The Chief has the record of 47.21 sec. set in 1966!"));
  EXPECT_EQ(rowAt(0, 19), "123456789");  // a blank line writes nothing
  EXPECT_EQ(rowAt(0, 20), pausePrompt(33));
  EXPECT_EQ(s.visit.academy.barricadeDone, 1);
}

struct Hurdle {
  std::vector<int> drawn;
  int esteem;
  int bestBefore;
  const char* line;  // row 22
  int esteemAfter;
  int standingAfter;  // from 10
  int bestAfter;
};

// The limits are inclusive: draw 278 gives 47.22 + 2.78 = 50.00 and still earns 10 esteem, while
// 279 gives 50.01 and earns 6. For one trip, draw n names barricade n + 1; for two, the second is
// n + 7, so draws 5 and 5 name 6 and 12.
const Hurdle HURDLES[] = {
    {{0}, 20, 7722, "Super time! 47.22 seconds.  You gain 10 esteem.", 30, 12, 4722},
    {{278}, 20, 4722, "Super time! 50.00 seconds.  You gain 10 esteem.", 30, 12, 4722},
    {{279}, 20, 7722, "Great time! 50.01 seconds.  You gain 6 esteem.", 26, 11, 5001},
    {{778}, 20, 7722, "Great time! 55.00 seconds.  You gain 6 esteem.", 26, 11, 5500},
    {{779}, 20, 7722, "You pass with a time of 55.01 seconds and gain 3 esteem.", 23, 10, 5501},
    {{1278}, 20, 5000, "You pass with a time of 60.00 seconds and gain 3 esteem.", 23, 10, 5000},
    // Trips over one barricade: esteem 2 or more loses 3.
    {{1279, 0},
     20,
     7722,
     "You trip over barricade 1.  Time : 60.01 sec.  You lose 3 esteem.",
     17,
     10,
     6001},
    {{2078, 11},
     2,
     7722,
     "You trip over barricade 12.  Time : 68.00 sec.  You lose 3 esteem.",
     -1,
     10,
     6800},
    {{1500, 4}, 1, 7722, "You trip over barricade 5.  Time : 62.22 sec.", 1, 10, 6222},
    {{1500, 4}, -4, 6000, "You trip over barricade 5.  Time : 62.22 sec.", -4, 10, 6000},
    // Over two: esteem 5 or more loses 5.
    {{2079, 0, 0},
     5,
     7722,
     "You trip over barricade 1 and 7.  Time : 68.01 sec.  You lose 5 esteem.",
     0,
     10,
     6801},
    {{2999, 5, 5}, 4, 7722, "You trip over barricade 6 and 12.  Time : 77.21 sec.", 4, 10, 7721},
    {{2999, 5, 5}, 4, 7500, "You trip over barricade 6 and 12.  Time : 77.21 sec.", 4, 10, 7500},
};

TEST_F(BarricadeTest, GradesTheDrawnTimeAndKeepsABetterBestOnEveryOutcome) {
  for (const Hurdle& c : HURDLES) {
    SCOPED_TRACE(c.line);
    startAtCommandPrompt();
    auto& player = s.visit.player;
    player.selfEsteem = static_cast<int16_t>(c.esteem);
    player.standing = 10;
    s.visit.academy.barricadeBest = static_cast<int16_t>(c.bestBefore);
    for (int d : c.drawn) fakes.random.draws.push_back(d);
    press(" ");

    runBarricadeHurdle(s);

    EXPECT_EQ(row(21), "");
    EXPECT_EQ(row(22), centred(c.line));
    EXPECT_EQ(player.selfEsteem, c.esteemAfter);
    EXPECT_EQ(player.standing, c.standingAfter);
    EXPECT_EQ(player.experienceHours, 50);
    EXPECT_EQ(s.visit.academy.barricadeBest, c.bestAfter);
    EXPECT_EQ(fakes.random.asked.front(), 3000);
    // Emptied so that front() is the first request of the next row's run and not one left from
    // this row.
    fakes.random.asked.clear();
    // An empty queue shows that a clean run draws once and a trip draws once more for each
    // barricade named.
    EXPECT_TRUE(fakes.random.draws.empty());
  }
}

TEST_F(BarricadeTest, EsteemThatWouldOverflowIsARunTimeError) {
  s.visit.player.selfEsteem = 32760;
  press(" ");
  // Draw 0 earns 10 esteem, and 32760 + 10 = 32770 is beyond the 32767 a 16-bit field can hold.
  draws({0});
  expectRangeError([&] { runBarricadeHurdle(s); });
}

}  // namespace
}  // namespace cdy::testing
