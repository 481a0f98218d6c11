/*
 * Plays the martial arts workout with scripted keys and draws and checks the screen, the player's
 * record and the returned flag. A style key starts the workout, and the first draw sends it to a
 * success or an injury. The second draw picks the style that went well or the part that was hurt,
 * and a third, where one is needed, sets the size of the gain or loss. Keys and draws are queued
 * before runMartialArts is called, and the fixture's TearDown fails a test that leaves one unread.
 */
#include "events/martial_arts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event_fixture.h"

namespace cdy::testing {
namespace {

class MartialArtsTest : public EventTest {};

// Of the four waits, three are at the menu, for 4, x and 2, and the last is the pause after the
// result.
TEST_F(MartialArtsTest, ShowsTheThreeStylesAndWaitsOnRow21) {
  press("4x2");  // keys outside 1..3 are ignored
  press(" ");
  draws({0, 0, 1});
  runMartialArts(s);
  EXPECT_EQ(rowAt(0, 17), "                               [1]  Tai Kwon Do");
  EXPECT_EQ(rowAt(0, 18), "                               [2]  Judo");
  EXPECT_EQ(rowAt(0, 19), "                               [3]  Kung Fu");
  EXPECT_EQ(rowAt(0, 20), "");
  EXPECT_EQ(rowAt(0, 21), centred("Your Choice :"));
  EXPECT_EQ(prompts.size(), 4u);
}

// One row of the table: the style key, the draws and the health going in, then what the screen and
// the records must show.
struct Workout {
  const char* what;
  char style;
  // Two draws when the workout hits the chosen style, otherwise three.
  std::vector<int> drawn;
  int health;
  const char* line;  // row 22 at the pause prompt
  int healthAfter;
  int esteemAfter;    // from 20
  int hoursAfter;     // from 50
  int standingAfter;  // from 10
  bool passed;
  bool seriouslyInjured;
};

// After a first draw of 0, the second is a style counted from 0: with key 2, a draw of 1 is the
// chosen style and gives experience. Another style gives the third draw plus 2 in esteem. After a
// first draw of 1, the health loss is the third draw plus 3, cut so that 1 health remains: at
// health 5 a loss of 12 becomes 4. Ending at 1 is what makes the call return true.
const Workout WORKOUTS[] = {
    {"the chosen style's technique",
     '2',
     {0, 1},
     100,
     "You master that technique you've been working on and gain 10 experience!",
     100,
     20,
     60,
     11,
     true,
     false},
    {"another style: esteem 2",
     '1',
     {0, 2, 0},
     100,
     "Wow! Your body and mind are as one!  You gain 2 esteem!",
     100,
     22,
     50,
     11,
     true,
     false},
    {"another style: esteem 5",
     '3',
     {0, 0, 3},
     100,
     "Wow! Your body and mind are as one!  You gain 5 esteem!",
     100,
     25,
     50,
     11,
     true,
     false},
    {"a pulled leg muscle",
     '1',
     {1, 0, 0},
     100,
     "You pulled a leg muscle and lose 3% health!",
     97,
     20,
     50,
     9,
     false,
     false},
    {"a wrenched back",
     '1',
     {1, 1, 5},
     100,
     "You wrenched your back and lose 8% health!",
     92,
     20,
     50,
     9,
     false,
     false},
    {"health 14 loses the full 12 and goes on",
     '2',
     {1, 2, 9},
     14,
     "You got chopped in the throat and lose 12% health!",
     2,
     20,
     50,
     9,
     false,
     false},
    {"health 5 and a loss of 4 ends the visit at 1",
     '2',
     {1, 0, 1},
     5,
     "You pulled a leg muscle and lose 4% health!",
     1,
     20,
     50,
     9,
     false,
     true},
    {"health 5 and a loss of 12 is cut to 4",
     '2',
     {1, 0, 9},
     5,
     "You pulled a leg muscle and lose 4% health!",
     1,
     20,
     50,
     9,
     false,
     true},
    {"health 2 always loses 1 and ends the visit",
     '3',
     {1, 1, 0},
     2,
     "You wrenched your back and lose 1% health!",
     1,
     20,
     50,
     9,
     false,
     true},
};

TEST_F(MartialArtsTest, AWorkoutGoesWellOrEndsInAnInjury) {
  for (const Workout& c : WORKOUTS) {
    SCOPED_TRACE(c.what);
    // Also empties prompts, so that index 1 is the pause in each case and not just in the first.
    startAtCommandPrompt();
    s.visit.academy = AcademyRecord::newRecord();
    auto& player = s.visit.player;
    player.health = static_cast<int16_t>(c.health);
    player.selfEsteem = 20;
    player.experienceHours = 50;
    player.standing = 10;
    for (int d : c.drawn) fakes.random.draws.push_back(d);
    press(std::string(1, c.style));
    press(" ");

    bool seriouslyInjured = runMartialArts(s);

    EXPECT_EQ(player.health, c.healthAfter);
    EXPECT_EQ(player.selfEsteem, c.esteemAfter);
    EXPECT_EQ(player.experienceHours, c.hoursAfter);
    EXPECT_EQ(player.standing, c.standingAfter);
    EXPECT_EQ(s.visit.academy.martialArtsDone, 1);
    EXPECT_EQ(s.visit.academy.martialArtsPassed, c.passed ? 1 : 0);
    EXPECT_EQ(seriouslyInjured, c.seriouslyInjured);
    EXPECT_EQ(rowAt(1, 22), centred(c.line));
    EXPECT_EQ(rowAt(1, 23), pausePrompt(32));
    // TearDown checks this too, but only here does a failure name the case.
    EXPECT_TRUE(fakes.random.draws.empty());
    // Rows 17 to 23 are cleared; the pause prompt's line end left the cursor on row 24.
    for (int r = 17; r <= 23; ++r) EXPECT_EQ(row(r), "") << "row " << r;
  }
}

// Reads the bytes sent to the caller, since row text carries no colour. The draw of 4 plus 3 gives
// the 7%, and the colour change must enclose the figure alone.
TEST_F(MartialArtsTest, TheCallerSeesTheLossInLightRed) {
  press("1 ");
  draws({1, 0, 4});
  runMartialArts(s);
  EXPECT_NE(fakes.port.sent.find("You pulled a leg muscle and lose \x1b[1;31m"
                                 "7% \x1b[0;36mhealth!"),
            std::string::npos);
}

// A good workout adds 1 to standing, which 32767 cannot take. One draw and no pause key are
// enough, because the error comes before either the second draw or the pause.
TEST_F(MartialArtsTest, StandingThatWouldOverflowIsARunTimeError) {
  s.visit.player.standing = 32767;
  press("1");
  draws({0});
  expectRangeError([&] { runMartialArts(s); });
}

}  // namespace
}  // namespace cdy::testing
