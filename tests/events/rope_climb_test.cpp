/*
 * Plays rope climbs with scripted random draws and checks the screen rows, the stored best, the
 * esteem and the experience. Times are whole thousandths of a second, so 9999 is shown as 9.999. A
 * climb draws its time within one band of a thousand chosen from the best; a time too far under
 * the best is replaced by a second draw just below it, and beating the best takes one more draw
 * for the esteem. A best under 2050 first closes the old course and starts again from 9999.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "course_fixture.h"
#include "data/newspaper.h"
#include "events/obstacle_course.h"

namespace cdy::testing {
namespace {

class RopeClimbTest : public CourseTest {};

struct Climb {
  const char* what;
  int bestBefore;
  // Draws in order: the time within the band, the step under the best if needed, the esteem if
  // beaten. With 9999 and {0, 99, 3}, 9000 is too low, so the time is 9999 - 1 - 99 = 9899 and the
  // gain 3 + 2 = 5.
  std::vector<int> drawn;
  const char* bestShown;  // row 17: "Your Best Time : " + this + " seconds"
  const char* top;        // row 21: "You are up to the top in " + this + " seconds."
  // Can differ from bestBefore without a gain: 3040 drops to 2990, and a climb of 2999 does not
  // beat that.
  int bestAfter;
  int gain;  // esteem gained by beating the best; 0 when not beaten
};

const Climb CLIMBS[] = {
    {"a new course, slowest draw", 9999, {999}, "9.999", "9.999", 9999, 0},
    {"a fast draw is held to 0.100 second under the best",
     9999,
     {0, 99, 3},
     "9.999",
     "9.899",
     9899,
     5},
    {"a draw within the step beats the best", 5432, {400, 0}, "5.432", "5.400", 5400, 2},
    {"a best of x.000 to x.049 drops 0.050 into the band below",
     3040,
     {950, 4},
     "3.040",
     "2.950",
     2950,
     6},
    {"the dropped best is kept when the climb is slower", 3040, {999}, "3.040", "2.999", 2990, 0},
    {"x.050 is not dropped", 3050, {0, 1}, "3.050", "3.000", 3000, 3},
    {"4.000 drops to 3.950 and climbs in the 3.000 band", 4000, {999}, "4.000", "3.999", 3950, 0},
    {"2.050 still climbs on the old course", 2050, {0, 0}, "2.050", "2.000", 2000, 2},
};

TEST_F(RopeClimbTest, DrawsFromTheThousandOfTheBestAndNeverMuchBetter) {
  for (const Climb& c : CLIMBS) {
    SCOPED_TRACE(c.what);
    startTimedRun(s.visit.academy.ropeClimbBest, c.bestBefore, c.drawn);

    runRopeClimb(s);

    EXPECT_EQ(row(17), centred(std::string("Your Best Time : ") + c.bestShown + " seconds"));
    EXPECT_EQ(row(19), centred("You rub on some sure grip and grab onto the rope."));
    EXPECT_EQ(row(21), centred(std::string("You are up to the top in ") + c.top + " seconds."));
    EXPECT_EQ(s.visit.academy.ropeClimbBest, c.bestAfter);
    expectBestTimeGain(c.gain);
    EXPECT_EQ(s.visit.player.experienceHours, 50);
    EXPECT_EQ(s.visit.academy.ropeClimbDone, 1);
    // A leftover draw would mean the climb skipped a step the case expects.
    EXPECT_TRUE(fakes.random.draws.empty());
    EXPECT_TRUE(prompts.empty());
  }
}

TEST_F(RopeClimbTest, ABestUnder2050CompletesTheCourseAndTheClimbOpensANewOne) {
  startNewspaper(s, "Tnews.dat");
  const std::string before = readFile("Tnews.dat");
  s.visit.academy.ropeClimbBest = 2049;
  press(" ");
  draws({0, 99, 0});

  runRopeClimb(s);

  EXPECT_EQ(rowAt(0, 17), centred("You have scored the best you can on the previous rope climb."));
  EXPECT_EQ(rowAt(0, 18), centred("You gain 10 experience and"));
  EXPECT_EQ(rowAt(0, 19), centred("move on to the next ropes course."));
  EXPECT_EQ(rowAt(0, 20), "");
  EXPECT_EQ(rowAt(0, 21), pausePrompt(32));
  std::string after = readFile("Tnews.dat");
  ASSERT_GT(after.size(), before.size());
  // rfind from position 0 matches only at the start, so the notice must be the first text
  // appended.
  EXPECT_EQ(
      after.substr(before.size())
          .rfind("`3  `!Rookie `3has beaten the ropes course in a time of `!2.049 `3seconds!\r\n",
                 0),
      0u);
  EXPECT_EQ(s.visit.player.experienceHours, 60);
  // The climb itself starts at 9.999 in the 9.000 band.
  EXPECT_EQ(row(17), centred("Your Best Time : 9.999 seconds"));
  EXPECT_EQ(row(21), centred("You are up to the top in 9.899 seconds."));
  EXPECT_EQ(fakes.random.asked, (std::vector<int>{1000, 100, 5}));
  EXPECT_EQ(s.visit.academy.ropeClimbBest, 9899);
}

// Only a damaged record holds a best above 9.999; it climbs in the 9.000 band.
TEST_F(RopeClimbTest, ABestAboveEveryBandClimbsInTheHighest) {
  s.visit.academy.ropeClimbBest = 12345;
  draws({999, 0, 0});
  runRopeClimb(s);
  EXPECT_EQ(row(17), centred("Your Best Time : 12.345 seconds"));
  // 9999 is far under 12345, so the second draw of 0 gives 12345 - 1 - 0 = 12344.
  EXPECT_EQ(row(21), centred("You are up to the top in 12.344 seconds."));
  EXPECT_EQ(fakes.random.asked, (std::vector<int>{1000, 100, 5}));
  EXPECT_EQ(s.visit.academy.ropeClimbBest, 12344);
}

}  // namespace
}  // namespace cdy::testing
