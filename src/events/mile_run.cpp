// The mile run: a time drawn from a band chosen by the personal best, never much better than it,
// so a runner improves slowly from day to day down to 3 min. 20.0 sec.

#include <array>
#include <string_view>

#include "data/newspaper.h"
#include "door/output.h"
#include "events/course_steps.h"
#include "events/event_steps.h"
#include "events/obstacle_course.h"

namespace cdy {
namespace {

constexpr std::string_view BEST_LEAD = "`3Your Best Time : `!";
constexpr std::string_view SHOES_LINE = "`3You put on your track shoes and prepare for your run.";
constexpr std::string_view FINISH_LEAD = "`3You finish in `!";
constexpr std::string_view FOUR_MINUTE_NEWS = " `3breaks the `!4 minute mile!  `PCongratulations";

// A code whose seconds part is 60..99 is not a proper time: taking 400 off makes it one
// (4:60.0 becomes 4:20.0, and 3:99.5, one second off 4:00.5, becomes 3:59.5).
constexpr int SECONDS_REPAIR = 400;

// Bands by the personal best. Inside a band both the best and the drawn time are repaired when
// they lie above `properUpTo`.
struct MileBand {
  int highestBest;
  int properUpTo;
  int drawBase;
  int drawSpread;
};

constexpr std::array<MileBand, 4> MILE_BANDS = {{
    {3999, 3599, 3600, 400},
    {4999, 4599, 4000, 1000},
    {5999, 5599, 5000, 1000},
    {7000, 6599, 6000, 1000},
}};

// Under four minutes a run is at most 0.5 second better than the best, otherwise 2.0 seconds.
constexpr int FOUR_MINUTES = 4000;
constexpr int SHORT_STEP = 5;
constexpr int LONG_STEP = 20;

int secondsPart(int code) { return code / 10 % 100; }

// A best on the full minute drops by one second; reaching under four minutes makes the news.
void minuteStep(Session& s) {
  auto& best = s.visit.academy.mileRunBest;
  if (secondsPart(best) != 0) return;
  if (best >= 4000 && best <= 4009)
    postNews(s, Text("`!") + s.visit.player.alias.text() + FOUR_MINUTE_NEWS);
  addToField(best, -10);
}

// A best outside every band (only a damaged record holds one) runs in the nearest band.
const MileBand& bandFor(int best) {
  for (const auto& band : MILE_BANDS)
    if (best <= band.highestBest) return band;
  return MILE_BANDS.back();
}

int drawRunTime(Random& random, AcademyRecord& academy) {
  auto& best = academy.mileRunBest;
  const MileBand& band = bandFor(best);
  if (best > band.properUpTo) addToField(best, -SECONDS_REPAIR);
  int time = random.draw(band.drawSpread) + band.drawBase;
  if (time > band.properUpTo) time -= SECONDS_REPAIR;
  int step = best < FOUR_MINUTES ? SHORT_STEP : LONG_STEP;
  if (time < best - step) time = best - (random.draw(step) + 1);
  return time;
}

}  // namespace

void runMileRun(Session& s) {
  auto& academy = s.visit.academy;
  academy.mileRunDone = 1;
  startRunRows(s.door.output());
  printCentredLine(s.door.output(), Text(BEST_LEAD) + mileTimeText(academy.mileRunBest));
  s.door.output().printLine("");
  printCentredLine(s.door.output(), SHOES_LINE);
  s.door.output().printLine("");
  minuteStep(s);
  int time = drawRunTime(s.door.random(), s.visit.academy);
  printCentredLine(s.door.output(), Text(FINISH_LEAD) + mileTimeText(time));
  if (time < academy.mileRunBest)
    beatBest(s.door.output(), s.door.random(), s.visit.player, academy.mileRunBest, time);
  checkAcademyRecord(s, s.visit, CourseEvent::MileRun, academy.mileRunBest);
}

}  // namespace cdy
