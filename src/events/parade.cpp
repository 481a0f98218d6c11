// The parade: a coin toss between five mishaps, which cost experience hours, and five degrees of
// success, the better of which earn a vacation hour and standing. The outcome code is kept in the
// academy record for the Director's evaluation.

#include "events/parade.h"

#include <algorithm>
#include <array>

#include "base/ending.h"
#include "door/output.h"
#include "door/prompts.h"
#include "events/event_steps.h"

namespace cdy {
namespace {

// By outcome code: 0..4 the mishaps (code k costs k hours), 5..9 the successes.
constexpr std::array<std::string_view, 10> OUTCOME_LINES = {
    "`3It stars to snow and `!The Director `3cancels the Parade!",
    "`3A baby throws-up on you and you can't make the parade!",
    "`3You're noticably out of step with everyone else!",
    "`3You show up late and miss the whole thing!",
    "`3You're uniform is a mess.  `!The Director `3removes you from the parade!",
    "`3You do ok.  Nothing special.",
    "`!The Fire Chief `3expresses how professional you look!",
    "`!The Mayor `3is really impressed with your performance!",
    "`!The Mayor `3and `!The Fire Chief `3are impressed with your performance!",
    "`3You are the `!HIT`3 of the parade!",
};
constexpr std::string_view AWARD_LINE = "`!The Director `3awards you `!1 `3vacation hour!";
constexpr int VACATION_HOUR = 16;  // vacation credit of one hour
constexpr std::string_view PAUSE_LEAD = "                               ";  // 31 blanks

void marchWithMishap(DoorOutput& out, PlayerRecord& p, AcademyRecord& academy, int k) {
  printCentredLine(out, OUTCOME_LINES[k]);
  academy.paradeResult = static_cast<int16_t>(k);
  // The hours lost never exceed the hours the player holds.
  int loss = std::min<int>(k, p.experienceHours);
  if (loss <= 0) return;
  std::string_view unit = loss == 1 ? " `3hour experience." : " `3hours experience.";
  printCentredLine(out, "`3You lose `@" + formatNumber(loss) + unit);
  addToField(p.experienceHours, -loss);
}

void marchWithSuccess(DoorOutput& out, PlayerRecord& p, AcademyRecord& academy, int k) {
  printCentredLine(out, OUTCOME_LINES[k + 5]);
  academy.paradeResult = static_cast<int16_t>(k + 5);
  if (k == 0) return;
  out.printLine("");
  printCentredLine(out, AWARD_LINE);
  addToField(p.vacationTime, VACATION_HOUR);
  addToField(p.standing, (k + 1) / 2);
}

}  // namespace

void runParade(Session& s) {
  s.visit.academy.paradeDone = 1;
  s.door.output().printTwoBlankLines();
  int success = s.door.random().draw(2);
  int k = s.door.random().draw(5);
  if (success == 0) {
    marchWithMishap(s.door.output(), s.visit.player, s.visit.academy, k);
  } else {
    marchWithSuccess(s.door.output(), s.visit.player, s.visit.academy, k);
  }
  pauseForKey(s.door, PAUSE_LEAD, PauseMode::BlankAround);
  s.door.output().clearRows(1, 16, 21);
  s.door.output().moveCursor(visibleAliasColumns(s.visit.player) + 42, 15);
}

}  // namespace cdy
