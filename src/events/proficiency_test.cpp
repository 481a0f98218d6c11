// The proficiency test: the score is worked out from the player record (standing above the
// rank's requirements, health, equipment, partner, most-wanted arrests, pocket items), graded in
// bands, and then the test paper drawn may overturn it: papers 1 and 2 are always perfect, paper
// 13 always fails. The grade is kept for the Director's evaluation.

#include "events/proficiency_test.h"

#include <algorithm>
#include <array>

#include "base/ending.h"
#include "door/output.h"
#include "door/prompts.h"
#include "events/event_steps.h"

namespace cdy {
namespace {

// Requirements by rank - 1; the eleventh entry closes each table.
constexpr std::array<int, 11> ESTEEM_NEEDED = {0,   150,  300,  450,  600,  750,
                                               900, 1050, 1250, 1500, 32000};
constexpr std::array<int, 11> EXPERIENCE_NEEDED = {0,    200,  400,  600,  800,  1000,
                                                   1200, 1400, 1700, 2000, 32000};
constexpr std::array<int, 11> ARRESTS_NEEDED = {0,   100, 200, 300, 400,  500,
                                                600, 700, 800, 900, 32000};

struct HealthBand {
  int low;
  int high;
  int points;
};
constexpr std::array<HealthBand, 10> HEALTH_BANDS = {{
    {0, 10, -15},
    {11, 20, -12},
    {21, 30, -10},
    {31, 40, -8},
    {41, 50, -4},
    {51, 60, 0},
    {61, 75, 4},
    {76, 90, 8},
    {91, 100, 12},
    {101, 999, 15},
}};

// Bands from the top; a score below the last band's floor is graded with it.
struct GradeBand {
  int lowestScore;
  int grade;
  std::string_view text;
  int standing;
};
constexpr std::array<GradeBand, 7> GRADES = {{
    {100, 10, "scored `!PERFECT!  TOP OF YOUR CLASS!", 2},
    {95, 8, "did a `!FANTASTIC `3job!  Good work!", 1},
    {90, 6, "did a great job.  Top 10% of all students!", 1},
    {80, 4, "did pretty good!", 0},
    {70, 2, "passed but need great improvement!", 0},
    {60, 1, "barely passed!", 0},
    {0, 0, "failed miserably!", -1},
}};
const GradeBand& PERFECT = GRADES.front();
const GradeBand& FAILED = GRADES.back();

constexpr int PAPERS = 30;
constexpr int FAILING_PAPER = 13;
constexpr std::string_view PAUSE_LEAD = "                                ";  // 32 blanks

int needed(const std::array<int, 11>& table, int rank) {
  if (rank < 1 || rank > static_cast<int>(table.size())) raiseRuntimeError(ERROR_RANGE_CHECK);
  return table[static_cast<std::size_t>(rank - 1)];
}

// How far a field stands above the rank's requirement, a quarter of it, held to 15..25.
int rankComponent(int value, const std::array<int, 11>& table, int rank) {
  return std::clamp((value - needed(table, rank)) / 4, 15, 25);
}

int healthPoints(int health) {
  for (const HealthBand& band : HEALTH_BANDS) {
    if (health >= band.low && health <= band.high) return band.points;
  }
  return 0;
}

// Ordinary items count for the player, stolen goods and illegal weapons against.
int pocketPoints(const PlayerRecord& p) {
  int points = 0;
  for (uint8_t item : p.pocketItems) {
    if (item <= 40) {
      ++points;
    } else if (item <= 60) {
      --points;
    }
  }
  return points;
}

int computeScore(const PlayerRecord& p) {
  int score = rankComponent(p.selfEsteem, ESTEEM_NEEDED, p.rank) +
              rankComponent(p.experienceHours, EXPERIENCE_NEEDED, p.rank) +
              rankComponent(p.arrests, ARRESTS_NEEDED, p.rank) + p.mostWanted;
  if (p.partnerNumber < 250) score += 5;
  score += p.gear > p.rank ? 1 : p.gear;
  score += p.rank - p.weapon + 2;
  score += healthPoints(p.health);
  score += pocketPoints(p);
  return std::min(score, 100);
}

const GradeBand& gradeOf(int score) {
  for (const GradeBand& band : GRADES) {
    if (score >= band.lowestScore) return band;
  }
  return FAILED;
}

void addStanding(PlayerRecord& p, int change) { addToField(p.standing, change); }

// Papers 1 and 2 make the score perfect, paper 13 makes it fail; the standing given for the
// computed grade is corrected in the bands named here.
const GradeBand& applyPaper(Random& random, PlayerRecord& p, int paper, int& score,
                            const GradeBand& computed) {
  if (paper == 1 || paper == 2) {
    if (score < 60) addStanding(p, 3);
    if (score >= 90 && score <= 99) addStanding(p, 1);
    score = 100;
    return PERFECT;
  }
  if (paper == FAILING_PAPER) {
    if (score >= 90 && score <= 99) addStanding(p, -2);
    if (score == 100) addStanding(p, -3);
    score = random.draw(58) + 1;
    return FAILED;
  }
  return computed;
}

void showEsteemChange(DoorOutput& out, PlayerRecord& p, int grade) {
  if (grade == 0) {
    if (p.selfEsteem <= 2) return;
    printCentredLine(out, "`3And lose `@3 `3esteem!");
    addToField(p.selfEsteem, -3);
  } else if (grade >= 2) {
    printCentredLine(out, "`3And gain `!" + formatNumber(grade) + "`3 esteem!");
    addToField(p.selfEsteem, grade);
  }
}

}  // namespace

int16_t takeProficiencyTest(Session& s) {
  PlayerRecord& p = s.visit.player;
  s.visit.academy.testTaken = 1;
  int score = computeScore(p);
  const GradeBand& computed = gradeOf(score);
  addStanding(p, computed.standing);

  s.door.output().printTwoBlankLines();
  int paper = s.door.random().draw(PAPERS) + 1;
  printCentredLine(s.door.output(),
                   "`3You take proficiency test `!#" + formatNumber(paper) + "`3.");
  const GradeBand& result = applyPaper(s.door.random(), s.visit.player, paper, score, computed);

  printCentredLine(s.door.output(), "`3You scored `!" + formatNumber(score) + "%");
  printCentredLine(s.door.output(), "`3You " + Text(result.text));
  showEsteemChange(s.door.output(), s.visit.player, result.grade);

  s.visit.academy.testGrade = static_cast<int16_t>(result.grade);
  s.door.output().printLine("");
  pauseForKey(s.door, PAUSE_LEAD, PauseMode::BlankAfter);
  s.door.output().clearRows(1, 16, 24);
  return fitField<int16_t>(score);
}

}  // namespace cdy
