/*
 * Drives the obstacle course menu with scripted keys and checks which runs it offers, how it marks
 * them and when it lets the caller go. A run is started by its number and sets its own flag in the
 * academy record, and the menu reads these flags to colour the keys and to refuse a second try.
 * Control returns to the menu after a run until the third is finished, when the course closes by
 * itself; before that, Q or Enter leaves it.
 */
#include "events/obstacle_course.h"

#include <gtest/gtest.h>

#include <string>

#include "course_fixture.h"
#include "door/local_screen.h"

namespace cdy::testing {
namespace {

class ObstacleCourseTest : public CourseTest {
 protected:
  // Column 31 holds the digit between the brackets. The mask keeps the foreground colour and drops
  // the background and blink bits.
  static Attribute keyColor(const LocalScreen& screen, int row) {
    return static_cast<Attribute>(screen.cellAt(31, row).attr & 0x0F);
  }
  // The key of a run still open; light red is the key of one already done.
  static constexpr Attribute LIGHT_CYAN = 11;
  static constexpr Attribute LIGHT_RED = 12;
};

// The mile run is done beforehand, so its key alone is red. Opening the menu is enough to set
// obstacleCourseEntered, even when no run is tried.
TEST_F(ObstacleCourseTest, ShowsTheMenuBelowThePromptAndLeavesWithQ) {
  s.visit.academy.mileRunDone = 1;
  press("Q");
  runObstacleCourse(s);
  EXPECT_EQ(rowAt(0, 16), "");
  EXPECT_EQ(rowAt(0, 17), "                             [1]  Barricade Hurtle");
  EXPECT_EQ(rowAt(0, 18), "                             [2]  Mile Run");
  EXPECT_EQ(rowAt(0, 19), "                             [3]  Rope Climb");
  EXPECT_EQ(rowAt(0, 20), "");
  EXPECT_EQ(rowAt(0, 21), centred("Your Choice [Q] :"));
  EXPECT_EQ(keyColor(screenAt(0), 17), LIGHT_CYAN);
  EXPECT_EQ(keyColor(screenAt(0), 18), LIGHT_RED);
  EXPECT_EQ(keyColor(screenAt(0), 19), LIGHT_CYAN);
  EXPECT_EQ(s.visit.academy.obstacleCourseEntered, 1);
  for (int r = 17; r <= 24; ++r) EXPECT_EQ(row(r), "") << "row " << r;
  EXPECT_EQ(s.door.screen().cursorRow(), 17);
  EXPECT_EQ(s.door.screen().cursorColumn(), 1);
}

TEST_F(ObstacleCourseTest, EnterLeavesToo) {
  press("\r");
  runObstacleCourse(s);
  EXPECT_EQ(prompts.size(), 1u);
  for (int r = 17; r <= 24; ++r) EXPECT_EQ(row(r), "") << "row " << r;
  EXPECT_EQ(s.door.screen().cursorRow(), 17);
  EXPECT_EQ(s.door.screen().cursorColumn(), 1);
}

// Keys 1 and 3 name finished runs and x names none, so the menu just waits again. No draws are
// scripted, so a run started by mistake would ask for one that is not there. The small q leaves
// like the capital.
TEST_F(ObstacleCourseTest, ARunAlreadyDoneIsPassedOverWithTheMenuLeftStanding) {
  s.visit.academy.barricadeDone = 1;
  s.visit.academy.ropeClimbDone = 1;
  press("1x3q");
  runObstacleCourse(s);
  // Stops the test here if a wait is missing, since the comparison below needs the fourth screen.
  ASSERT_EQ(prompts.size(), 4u);
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(rowAt(3, r), rowAt(0, r)) << "row " << r;
  EXPECT_EQ(screenAt(3).cursorRow(), 21);
  EXPECT_EQ(s.visit.academy.mileRunDone, 0);
}

// The course closes by itself only after a run that completes the three. Entered with all of them
// done, it still shows the menu and waits for a key to leave.
TEST_F(ObstacleCourseTest, WithAllThreeDoneOnlyQOrEnterLeaves) {
  s.visit.academy.barricadeDone = 1;
  s.visit.academy.mileRunDone = 1;
  s.visit.academy.ropeClimbDone = 1;
  press("123\r");
  runObstacleCourse(s);
  EXPECT_EQ(prompts.size(), 4u);
  EXPECT_EQ(keyColor(screenAt(0), 17), LIGHT_RED);
}

TEST_F(ObstacleCourseTest, TheMenuReturnsAfterEachRunAndClosesAfterTheThird) {
  s.visit.academy.mileRunBest = 4527;
  s.visit.academy.ropeClimbBest = 5432;
  // Keys and draws are separate queues; they are mixed here only to show which run uses which.
  press("2");  // the mile run
  draws({999});
  press(" ");  // its pause prompt
  press("1");  // the barricade hurdle
  draws({779});
  press("  ");  // the hurdle's own pause, then the course's
  press("3");   // the rope climb
  draws({999});
  press(" ");

  runObstacleCourse(s);

  // Three waits at the menu, one pause each for the mile run and the rope climb, and two for the
  // hurdle. No Q is among the keys, so the course must have closed itself.
  ASSERT_EQ(prompts.size(), 7u);
  // The mile run's pause comes a blank line after its last line.
  EXPECT_EQ(rowAt(1, 21), centred("You finish in 4 min. 59.9 sec."));
  EXPECT_EQ(rowAt(1, 22), "");
  EXPECT_EQ(rowAt(1, 23), pausePrompt(33));
  // Back on the menu, the mile run is marked done.
  EXPECT_EQ(rowAt(2, 17), "                             [1]  Barricade Hurtle");
  EXPECT_EQ(keyColor(screenAt(2), 18), LIGHT_RED);
  EXPECT_EQ(rowAt(2, 22), "");
  // Prompt 4 is the second pause after the hurdle, the course's own; its prompt is on row 24, one
  // lower than after the mile run.
  EXPECT_EQ(rowAt(4, 22), centred("You pass with a time of 55.01 seconds and gain 3 esteem."));
  EXPECT_EQ(rowAt(4, 24), pausePrompt(33));
  // The last menu: the hurdle has now turned red as well, and the rope climb is the one run still
  // open.
  EXPECT_EQ(keyColor(screenAt(5), 17), LIGHT_RED);
  EXPECT_EQ(keyColor(screenAt(5), 19), LIGHT_CYAN);
  const AcademyRecord& academy = s.visit.academy;
  EXPECT_EQ(academy.barricadeDone + academy.mileRunDone + academy.ropeClimbDone, 3);
  EXPECT_EQ(s.visit.player.selfEsteem, 23);
  for (int r = 17; r <= 24; ++r) EXPECT_EQ(row(r), "") << "row " << r;
  EXPECT_EQ(s.door.screen().cursorRow(), 17);
}

}  // namespace
}  // namespace cdy::testing
