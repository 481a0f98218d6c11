// The barricade hurdle: one time drawn from a fixed range, graded by bands.

#include <array>
#include <string_view>

#include "door/output.h"
#include "door/prompts.h"
#include "events/course_steps.h"
#include "events/event_steps.h"
#include "events/obstacle_course.h"

namespace cdy {
namespace {

constexpr std::string_view GIVEN_LINE = "`3Your are given `!60 sec. `3 to clear `!12 `3hurtles";
constexpr std::string_view CHIEF_LINE = "`3The Chief has the record of `!47.21 sec. `3set in 1966!";

// Times run from 47.22 to 77.21 seconds.
constexpr int FASTEST_TIME = 4722;
constexpr int TIME_SPREAD = 3000;

// Clean runs, by the slowest time of each grade.
struct CleanGrade {
  int slowest;
  std::string_view before;  // the text before the time
  std::string_view after;   // and after it
  int esteem;
  int standing;
};

constexpr std::array<CleanGrade, 3> CLEAN_GRADES = {{
    {5000, "`!Super time! `3`!", " `3seconds.  You gain `!10 `3esteem.", 10, 2},
    {5500, "`!Great time! `3`!", " `3seconds.  You gain `!6 `3esteem.", 6, 1},
    {6000, "`3You pass with a time of `!", " `3seconds and gain `!3 `3esteem.", 3, 0},
}};

// Trips: over one barricade up to 68.00 seconds, over two after that. The esteem is lost only by
// a player who has at least `minimumEsteem`.
struct TripGrade {
  int slowest;
  int minimumEsteem;
  int loss;
  std::string_view lossEnding;
};

constexpr TripGrade ONE_TRIP = {6800, 2, 3, " `3sec.  You lose `@3 `3esteem."};
constexpr TripGrade TWO_TRIPS = {7721, 5, 5, " `3sec.  You lose `@5 `3esteem."};
constexpr std::string_view TRIP_LEAD = "`3You trip over barricade `!";
constexpr std::string_view TRIP_TIME = "`3.  Time : `!";
constexpr std::string_view PLAIN_ENDING = " `3sec.";

void tripOutcome(DoorOutput& out, PlayerRecord& player, const Text& barricades, const Text& time,
                 const TripGrade& grade) {
  bool loses = player.selfEsteem >= grade.minimumEsteem;
  Text line = Text(TRIP_LEAD) + barricades + TRIP_TIME + time;
  printCentredLine(out, line + (loses ? grade.lossEnding : PLAIN_ENDING));
  if (loses) addToField(player.selfEsteem, -grade.loss);
}

void gradeTime(DoorOutput& out, Random& random, PlayerRecord& player, int time) {
  Text shown = barricadeTimeText(time);
  for (const auto& grade : CLEAN_GRADES) {
    if (time > grade.slowest) continue;
    printCentredLine(out, Text(grade.before) + shown + grade.after);
    addToField(player.selfEsteem, grade.esteem);
    addToField(player.standing, grade.standing);
    return;
  }
  if (time <= ONE_TRIP.slowest) {
    Text barricade = formatNumber(random.draw(12) + 1);
    tripOutcome(out, player, barricade, shown, ONE_TRIP);
    return;
  }
  Text first = formatNumber(random.draw(6) + 1);
  Text second = formatNumber(random.draw(6) + 7);
  tripOutcome(out, player, first + " `3and `!" + second, shown, TWO_TRIPS);
}

}  // namespace

void runBarricadeHurdle(Session& s) {
  auto& academy = s.visit.academy;
  academy.barricadeDone = 1;
  startRunRows(s.door.output());
  printCentredLine(s.door.output(), GIVEN_LINE);
  printCentredLine(s.door.output(), CHIEF_LINE);
  pauseForKey(s.door, COURSE_PAUSE_BLANKS, PauseMode::BlankAround);
  int time = s.door.random().draw(TIME_SPREAD) + FASTEST_TIME;
  // A better time counts even when the run ends in a trip.
  if (time < academy.barricadeBest) academy.barricadeBest = fitField<int16_t>(time);
  s.door.output().printLine("");
  gradeTime(s.door.output(), s.door.random(), s.visit.player, time);
  checkAcademyRecord(s, s.visit, CourseEvent::Barricade, academy.barricadeBest);
}

}  // namespace cdy
