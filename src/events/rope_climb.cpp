// The rope climb: a time drawn from the band of a thousandth-second thousand the best lies in,
// never more than 0.100 second better than it. A best under 2.050 seconds completes the ropes
// course, and the next climb starts a new course at 9.999.

#include <algorithm>
#include <array>
#include <string_view>

#include "data/newspaper.h"
#include "door/output.h"
#include "door/prompts.h"
#include "events/course_steps.h"
#include "events/event_steps.h"
#include "events/obstacle_course.h"

namespace cdy {
namespace {

constexpr std::array<std::string_view, 3> COURSE_DONE_LINES = {
    "`3You have scored the best you can on the previous rope climb.",
    "`3You gain `!10 `3experience and",
    "`3move on to the next ropes course.",
};
constexpr std::string_view COURSE_NEWS = " `3has beaten the ropes course in a time of `!";
constexpr std::string_view NEWS_END = " `3seconds";
constexpr std::string_view BEST_LEAD = "`3Your Best Time : `!";
constexpr std::string_view BEST_END = " `3seconds";
constexpr std::string_view GRIP_LINE = "`3You rub on some sure grip and grab onto the rope.";
constexpr std::string_view TOP_LEAD = "`3You are up to the top in `!";
constexpr std::string_view TOP_END = " `3seconds.";

constexpr int COURSE_COMPLETE_BELOW = 2050;
constexpr int NEW_COURSE_BEST = 9999;
constexpr int FRACTION_BELOW = 50;
constexpr int MOST_STEP = 100;

void completeCourse(Session& s) {
  auto& best = s.visit.academy.ropeClimbBest;
  startRunRows(s.door.output());
  for (auto line : COURSE_DONE_LINES) printCentredLine(s.door.output(), line);
  postNews(s,
           Text("`!") + s.visit.player.alias.text() + COURSE_NEWS + ropeTimeText(best) + NEWS_END);
  addToField(s.visit.player.experienceHours, 10);
  best = NEW_COURSE_BEST;
  pauseForKey(s.door, PAUSE_BLANKS, PauseMode::BlankAround);
}

// Bands of a thousand: 2000..3000 draws 2.000..2.999, 3001..4000 draws 3.000..3.999, and so on
// up to 9001..9999. A best outside them (only a damaged record holds one) uses the nearest.
int bandBase(int best) { return std::clamp((best - 1) / 1000 * 1000, 2000, 9000); }

int drawClimbTime(Random& random, AcademyRecord& academy) {
  auto& best = academy.ropeClimbBest;
  if (best % 1000 < FRACTION_BELOW) addToField(best, -FRACTION_BELOW);
  int time = random.draw(1000) + bandBase(best);
  if (time < best - MOST_STEP) time = best - (random.draw(MOST_STEP) + 1);
  return time;
}

}  // namespace

void runRopeClimb(Session& s) {
  auto& academy = s.visit.academy;
  academy.ropeClimbDone = 1;
  if (academy.ropeClimbBest < COURSE_COMPLETE_BELOW) completeCourse(s);
  startRunRows(s.door.output());
  printCentredLine(s.door.output(),
                   Text(BEST_LEAD) + ropeTimeText(academy.ropeClimbBest) + BEST_END);
  s.door.output().printLine("");
  printCentredLine(s.door.output(), GRIP_LINE);
  s.door.output().printLine("");
  int time = drawClimbTime(s.door.random(), s.visit.academy);
  printCentredLine(s.door.output(), Text(TOP_LEAD) + ropeTimeText(time) + TOP_END);
  if (time < academy.ropeClimbBest)
    beatBest(s.door.output(), s.door.random(), s.visit.player, academy.ropeClimbBest, time);
  checkAcademyRecord(s, s.visit, CourseEvent::RopeClimb, academy.ropeClimbBest);
}

}  // namespace cdy
