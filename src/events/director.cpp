// The Director's evaluation: once the day's five required activities are done, a report of one
// line per activity built from the results the events stored, scored in points; the total decides
// a closing remark that raises or lowers self-esteem, and a perfect report makes the newspaper.

#include "events/director.h"

#include <algorithm>
#include <array>

#include "base/color_text.h"
#include "base/ending.h"
#include "data/newspaper.h"
#include "door/input.h"
#include "door/output.h"
#include "events/event_steps.h"
#include "screens/status_screen.h"

namespace cdy {
namespace {

constexpr std::string_view PASSED = "`!PASSED";
constexpr std::string_view FAILED = "`@FAILED";
constexpr std::string_view LEADER = "`!LEADER";
constexpr std::string_view NOT_AVAILABLE = "`!N/A";

struct ResultText {
  int code;
  std::string_view text;
  int points;
};
constexpr std::array<ResultText, 11> PARADE_RESULTS = {{
    {0, "N/A SNOW", 1},
    {1, "`@BABY HURLED - FAILED", 0},
    {2, "`@OUT OF STEP - FAILED", 0},
    {3, "`@LATE - FAILED", 0},
    {4, "`@UNIFORM - FAILED", 0},
    {5, "`!OK PERFORMANCE", 1},
    {6, "`!EXCELLENT PERFORMANCE", 1},
    {7, "`!SUPERB PERFORMANCE", 1},
    {8, "`!OUTSTANDING PERFORMANCE", 1},
    {9, "`!UNEQUALED PERFORMANCE", 2},
    {RESULT_NONE, NOT_AVAILABLE, 0},
}};
// The test's texts follow the score in percent; "N/A" stands alone.
constexpr std::array<ResultText, 7> TEST_RESULTS = {{
    {0, "% - FAILED", 0},
    {1, "% - BARELY PASSED", 0},
    {2, "% - NEEDS TO IMPROVE", 0},
    {4, "% - NEEDS TO IMPROVE", 1},
    {6, "% - TOP 10%", 1},
    {8, "% - TOP 4%", 2},
    {10, "% - PERFECT", 3},
}};
constexpr std::array<ResultText, 6> INSPECTION_RESULTS = {{
    {1, "`@FAILED", 0},
    {3, "`@UNDER WEIGHT - FAILED", 0},
    {4, "`@OVER WEIGHT - FAILED", 0},
    {5, "`!PASSED - IMPROVEMENT", 1},
    {10, "`!PASSED - PERFECT", 2},
    {RESULT_NONE, NOT_AVAILABLE, 1},  // a day without an inspection
}};

constexpr std::string_view INDENT = "            ";  // 12 blanks
constexpr std::string_view PAUSE_PROMPT = "                                   `9<`!10-4`9>";
constexpr int PERFECT_TOTAL = 11;

template <std::size_t N>
const ResultText* findResult(const std::array<ResultText, N>& table, int code) {
  for (const ResultText& r : table) {
    if (r.code == code) return &r;
  }
  return nullptr;
}

bool readyForEvaluation(const AcademyRecord& a) {
  return !a.evaluationDone && a.crimeSceneDone && a.martialArtsDone && a.obstacleCourseEntered &&
         a.paradeDone && a.testTaken;
}

constexpr std::size_t BOARD_NAME_KEPT = 17;  // the board shows a holder's first 17 characters

Text withoutTrailingBlanks(Text name) {
  while (!name.empty() && name[name.size() - 1] == ' ') name.popBack();
  return name;
}

// Whether a holder's name names the player: the alias without its colour codes must be the
// holder's name without its colour codes and the board's blank padding, matched whole (a player
// whose name is only part of a holder's name is not the holder). A best-times file written by a
// visit that stored the board's shown names holds names cut to 17 characters and a blank; a longer
// alias is then matched on those 17 characters.
bool namesPlayer(const Text& holderName, const Text& alias) {
  Text shown = stripColorCodes(holderName);
  Text holder = withoutTrailingBlanks(shown);
  if (alias.empty()) return false;
  if (holder == alias) return true;
  bool cutByBoard = shown.size() == BOARD_NAME_KEPT + 1 && holder.size() == BOARD_NAME_KEPT;
  return cutByBoard && alias.size() > BOARD_NAME_KEPT && alias.substr(0, BOARD_NAME_KEPT) == holder;
}

// The player holds a record when one of the three record holders' names (barricade hurdle, mile
// run, rope climb) names the player. The names are read in full, as the best times keep them, so a
// long name is still recognised.
bool holdsRecord(const Visit& v) {
  Text alias = withoutTrailingBlanks(stripColorCodes(v.player.alias.text()));
  const auto& entries = v.bestTimes.entries;
  return std::any_of(entries.begin(), entries.end(),
                     [&](const BestTime& entry) { return namesPlayer(entry.holderName, alias); });
}

struct Report {
  Text crimeScene, martialArts, obstacleCourse, parade, test, inspection;
  int points = 0;
};

Report buildReport(Visit& v, int16_t testScore) {
  AcademyRecord& a = v.academy;
  Report r;
  r.crimeScene = a.crimeScenePassed ? PASSED : FAILED;
  r.martialArts = a.martialArtsPassed ? PASSED : FAILED;
  r.points += (a.crimeScenePassed ? 1 : 0) + (a.martialArtsPassed ? 1 : 0);

  bool holder = holdsRecord(v);
  if (holder) a.recordHolderToday = 1;
  r.obstacleCourse = holder ? LEADER : FAILED;
  r.points += holder ? 2 : 1;

  if (const ResultText* p = findResult(PARADE_RESULTS, a.paradeResult)) {
    r.parade = p->text;
    r.points += p->points;
  }
  if (a.testGrade == RESULT_NONE) {
    r.test = NOT_AVAILABLE;
  } else if (const ResultText* t = findResult(TEST_RESULTS, a.testGrade)) {
    r.test = (a.testGrade == 0 ? "`@" : "`!") + formatNumber(testScore) + t->text;
    r.points += t->points;
  }
  if (const ResultText* i = findResult(INSPECTION_RESULTS, a.inspectionResult)) {
    r.inspection = i->text;
    r.points += i->points;
  }
  return r;
}

void printReport(DoorOutput& out, const Report& r) {
  out.printLine("");
  out.printColorLine(INDENT + Text("`3Crime Scene      ") + r.crimeScene +
                     "         `3Parade      " + r.parade);
  out.printColorLine(INDENT + Text("`3Martial Arts     ") + r.martialArts +
                     "         `3Test        " + r.test);
  out.printColorLine(INDENT + Text("`3Obstacle Course  ") + r.obstacleCourse +
                     "         `3Inspection  " + r.inspection);
}

// The esteem a poor report takes: up to `most`, never more than the player has, and nothing
// from a player with none left.
int esteemLoss(const PlayerRecord& p, int most) { return std::clamp<int>(p.selfEsteem, 0, most); }

void changeRecord(PlayerRecord& p, int esteem, int standing) {
  addToField(p.selfEsteem, esteem);
  addToField(p.standing, standing);
}

void closingRemark(Session& s, int total) {
  Door& door = s.door;
  PlayerRecord& p = s.visit.player;
  if (total <= 3) {
    int loss = esteemLoss(p, 8);
    Text remark = INDENT + Text("`@Totally unacceptable!  You sure you want to be a cop?");
    if (loss > 0) remark += "  -" + formatNumber(loss) + " esteem.";
    door.output().printColorLine(remark);
    changeRecord(p, -loss, -1);
  } else if (total <= 5) {
    int loss = esteemLoss(p, 5);
    Text remark = INDENT + Text("`3You really need to improve.  Borderline!");
    if (loss > 0) remark += "  You lose `@" + formatNumber(loss) + " `3esteem.";
    door.output().printColorLine(remark);
    changeRecord(p, -loss, 0);
  } else if (total <= 7) {
    door.output().printColorLine(INDENT +
                                 Text("`!Average performance.  `3You still feel pretty good and "
                                      "gain `!3 `3esteem."));
    changeRecord(p, 3, 0);
  } else if (total < PERFECT_TOTAL) {
    door.output().printColorLine(INDENT +
                                 Text("`!Very good performance!  `3You feel great and gain `!5 "
                                      "`3esteem!"));
    changeRecord(p, 5, 1);
  } else {
    std::string_view child = p.sex == 0 ? "son" : "daughter";
    printCentredLine(door.output(), "`!OUTSTANDING EVALUATION!  Would like for you to meet my " +
                                        Text(child) + "?  `!+10 esteem.");
    changeRecord(p, 10, 2);
    postNews(s, p.alias.text() + " `3- `!PERFECT PERFORMANCE EVALUATION `3at `!The Academy");
  }
}

void giveEvaluation(Session& s, int16_t testScore) {
  s.visit.academy.evaluationDone = 1;
  s.door.output().printColorLine(INDENT +
                                 Text("`!The Director `3hands you a copy of your performance "
                                      "evaluation."));
  Report report = buildReport(s.visit, testScore);
  printReport(s.door.output(), report);
  s.door.output().printLine("");
  closingRemark(s, report.points);
}

}  // namespace

void seeDirector(Session& s, int16_t testScore) {
  s.door.output().printTwoBlankLines();
  if (readyForEvaluation(s.visit.academy)) {
    giveEvaluation(s, testScore);
  } else {
    printCentredLine(s.door.output(), "`!The Director `3is much too busy to see you now.");
    printCentredLine(s.door.output(), "`3Come back later.");
  }
  s.door.output().printColor(PAUSE_PROMPT);
  readKey(s.door);
  s.door.output().clearRows(1, 16, 24);
  s.door.output().moveCursor(visibleAliasColumns(s.visit.player) + 42, 15);
}

}  // namespace cdy
