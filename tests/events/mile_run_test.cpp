/*
 * Checks the mile run against scripted draws: the time shown, the stored best, the esteem gained
 * and the newspaper line. Times are packed as minute, two digits of seconds and a tenth, so 4527
 * is 4:52.7, and a seconds part of 60 or more is improper. A run prepares the best, draws a time
 * from that best's band, limits how far it may beat the best, and on an improvement draws the
 * esteem. The stored best matters most in the cases, since it selects both the band and the
 * largest step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "course_fixture.h"
#include "data/newspaper.h"
#include "events/obstacle_course.h"

namespace cdy::testing {
namespace {

class MileRunTest : public CourseTest {};

struct Mile {
  const char* what;
  int bestBefore;
  // One draw for a run that does not beat the best. Beating it adds an esteem draw, and a time
  // that is held back needs a step draw between the two.
  std::vector<int> drawn;
  const char* bestShown;  // row 17, after "Your Best Time : "
  const char* finish;     // row 21, after "You finish in "
  int bestAfter;
  // Two plus the last draw, so a draw of 4 gives 6.
  int gain;  // esteem gained by beating the best; 0 when not beaten
};

// The band starts at the prepared best's whole minute and spans 1000 values, or at 3200 with 400
// values under four minutes. Repair takes 400 off: 6990 becomes 6590. Best 7000 is first lowered
// to 6590; draw 0 gives 6000, too fast, so step draw 19 allows 19 + 1 = 20 tenths and the result
// is 6570. Draw 575 gives 6575, only 15 under, and needs no step draw. Under four minutes the step
// is at most 5: 3400 - 5 = 3395.
const Mile MILES[] = {
    {"from the starting best: the full minute drops a second and 6:99.0 is repaired to 6:59.0",
     7000,
     {990},
     "7 min. 00.0 sec.",
     "6 min. 59.0 sec.",
     6590,
     0},
    {"a fast draw is held to 2.0 seconds under the best",
     7000,
     {0, 19, 0},
     "7 min. 00.0 sec.",
     "6 min. 57.0 sec.",
     6570,
     2},
    {"a draw within the step beats the best",
     7000,
     {575, 4},
     "7 min. 00.0 sec.",
     "6 min. 57.5 sec.",
     6575,
     6},
    {"an improper draw in the five-minute band is repaired",
     5432,
     {820, 0},
     "5 min. 43.2 sec.",
     "5 min. 42.0 sec.",
     5420,
     2},
    {"a proper draw in the four-minute band",
     4527,
     {510, 1},
     "4 min. 52.7 sec.",
     "4 min. 51.0 sec.",
     4510,
     3},
    {"a slow draw does not beat the best",
     4527,
     {999},
     "4 min. 52.7 sec.",
     "4 min. 59.9 sec.",
     4527,
     0},
    {"an improper best is repaired before the run",
     4650,
     {100, 19, 4},
     "4 min. 65.0 sec.",
     "4 min. 23.0 sec.",
     4230,
     6},
    {"under four minutes a run is held to 0.5 second under the best",
     3400,
     {0, 4, 2},
     "3 min. 40.0 sec.",
     "3 min. 39.5 sec.",
     3395,
     4},
    {"under four minutes the band runs 3:20.0 to 3:59.9",
     3599,
     {399},
     "3 min. 59.9 sec.",
     "3 min. 59.9 sec.",
     3599,
     0},
    {"3:20.0 cannot be beaten: the fastest draw",
     3200,
     {0},
     "3 min. 20.0 sec.",
     "3 min. 20.0 sec.",
     3200,
     0},
    {"3:20.0 cannot be beaten: a slow draw",
     3200,
     {250},
     "3 min. 20.0 sec.",
     "3 min. 45.0 sec.",
     3200,
     0},
};

TEST_F(MileRunTest, DrawsFromTheBandOfTheBestAndNeverMuchBetter) {
  for (const Mile& c : MILES) {
    SCOPED_TRACE(c.what);
    startTimedRun(s.visit.academy.mileRunBest, c.bestBefore, c.drawn);

    runMileRun(s);

    // Shows the best as stored, before it is lowered or repaired: 4650 appears as 4:65.0 though
    // the run is measured against 4:25.0.
    EXPECT_EQ(row(17), centred(std::string("Your Best Time : ") + c.bestShown));
    EXPECT_EQ(row(19), centred("You put on your track shoes and prepare for your run."));
    EXPECT_EQ(row(21), centred(std::string("You finish in ") + c.finish));
    EXPECT_EQ(s.visit.academy.mileRunBest, c.bestAfter);
    expectBestTimeGain(c.gain);
    EXPECT_EQ(s.visit.academy.mileRunDone, 1);
    EXPECT_TRUE(fakes.random.draws.empty());
    // The pause belongs to the course menu, so a run called directly asks for no key.
    EXPECT_TRUE(prompts.empty());
  }
}

TEST_F(MileRunTest, BreakingFourMinutesMakesTheNews) {
  startNewspaper(s, "Tnews.dat");
  const std::string before = readFile("Tnews.dat");
  // 4:00.5 loses a full second as well: 4005 - 10 = 3995, repaired to 3595. That puts the run in
  // the band under four minutes, with its step of 5.
  s.visit.academy.mileRunBest = 4005;
  draws({0, 4, 4});  // 3:20.0 is held to 3:59.0, one step under the best 3:59.5
  runMileRun(s);
  EXPECT_EQ(row(17), centred("Your Best Time : 4 min. 00.5 sec."));
  EXPECT_EQ(row(21), centred("You finish in 3 min. 59.0 sec."));
  EXPECT_EQ(s.visit.academy.mileRunBest, 3590);
  EXPECT_EQ(s.visit.player.selfEsteem, 26);
  std::string after = readFile("Tnews.dat");
  // Stops the test before substr, which throws when its start lies past the end of the string.
  ASSERT_GT(after.size(), before.size());
  EXPECT_EQ(after.substr(before.size())
                .rfind("`3  `!Rookie `3breaks the `!4 minute mile!  `PCongratulations!\r\n", 0),
            0u);
}

TEST_F(MileRunTest, AboveFourMinutesNoNewsAndTheFullMinuteStillDrops) {
  startNewspaper(s, "Tnews.dat");
  const std::string before = readFile("Tnews.dat");
  s.visit.academy.mileRunBest = 5000;
  draws({999});
  runMileRun(s);
  // The best falls to 4990, repaired to 4590, although 4:59.9 did not beat it.
  EXPECT_EQ(s.visit.academy.mileRunBest, 4590);
  EXPECT_EQ(row(21), centred("You finish in 4 min. 59.9 sec."));
  EXPECT_EQ(readFile("Tnews.dat"), before);
}

// Only a damaged record holds a best outside 3:00.1 .. 7:00.0; it runs in the nearest band.
TEST_F(MileRunTest, ABestOutsideEveryBandRunsInTheNearest) {
  s.visit.academy.mileRunBest = 7500;
  draws({999, 19, 0});  // the best is repaired to 7:10.0; 6:59.9 is held to 7:08.0
  runMileRun(s);
  EXPECT_EQ(row(21), centred("You finish in 7 min. 08.0 sec."));
  EXPECT_EQ(fakes.random.asked, (std::vector<int>{1000, 20, 5}));
  EXPECT_EQ(s.visit.academy.mileRunBest, 7080);
  // The list of asked ranges grows from run to run, so it is emptied before the second.
  fakes.random.asked.clear();

  s.visit.academy.mileRunBest = 2800;
  draws({0});
  runMileRun(s);
  EXPECT_EQ(row(21), centred("You finish in 3 min. 20.0 sec."));
  // 3200 is slower than 2800, so neither a step nor an esteem draw follows and the stored best
  // stays.
  EXPECT_EQ(fakes.random.asked, (std::vector<int>{400}));
  EXPECT_EQ(s.visit.academy.mileRunBest, 2800);
}

}  // namespace
}  // namespace cdy::testing
