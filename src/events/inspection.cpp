// The inspection: a hidden draw calls it at most once a day; the player is warned an hour ahead
// (or surprised with no time at all), improves items against the clock, and is judged on the
// items and on the weight range for the player's sex.

#include "events/inspection.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "base/color_text.h"
#include "base/ending.h"
#include "data/newspaper.h"
#include "door/input.h"
#include "door/output.h"
#include "door/prompts.h"
#include "screens/academy_menu_screen.h"

namespace cdy {

namespace {

// The mark is both the stored state and the character printed: has() compares with it and the
// preparation screen prints the cells as they are. improveItem prints the same byte from its own
// literal, so the two must change together.
constexpr char CHECK_MARK = '\xFB';
constexpr char NO_MARK = ' ';
constexpr std::size_t POOR = 0;
constexpr std::size_t GOOD = 1;
constexpr std::size_t EXCELLENT = 2;
// These columns must agree with the spacing in drawPreparationScreen: an item line ends at column
// 51, so Poor lands on 52, five blanks put Good on 58, and eight more put Excellent on 67.
constexpr std::array<int, 3> MARK_COLUMNS = {52, 58, 67};  // Poor, Good, Excellent

constexpr int WIDTH = 76;
// Improving all nine items costs 93 minutes, so an hour can't pay for everything and the player
// has to choose.
constexpr int WARNING_MINUTES = 60;
// These are values of the hidden inspectionDayDraw, not dates of the calendar.
constexpr std::array<uint8_t, 5> INSPECTION_DAYS = {1, 3, 4, 7, 9};

// Minutes to improve each item, items 1 to 9.
constexpr std::array<uint8_t, 9> ITEM_MINUTES = {20, 5, 7, 10, 3, 8, 5, 15, 20};

// The minutes here are only text; the cost charged comes from ITEM_MINUTES, so a change belongs in
// both. The closing colour code colours the Poor mark printed next.
constexpr std::array<std::string_view, 9> ITEM_LINES = {
    "       `9[`!1`9] `3Uniform                  `!20 min.        `@",
    "       `9[`!2`9] `3Handcuffs                 `!5 min.        `@",
    "       `9[`!3`9] `3Gunbelt                   `!7 min.        `@",
    "       `9[`!4`9] `3Brass Shined             `!10 min.        `@",
    "       `9[`!5`9] `3Badge Shined              `!3 min.        `@",
    "       `9[`!6`9] `3Shoes Shined              `!8 min.        `@",
    "       `9[`!7`9] `3Nightstick Polished       `!5 min.        `@",
    "       `9[`!8`9] `3Weapon Clean             `!15 min.        `@",
    "       `9[`!9`9] `3Regulation Haircut       `!20 min.        `@",
};

constexpr std::string_view SURPRISE_TEXT = "`PSurprise Inspection!!!";
constexpr std::string_view WARNING_TEXT = "`PInspection in 1 hour!!!";
constexpr std::string_view CONDITION_HEADING =
    "                                                        `%Condition";
constexpr std::string_view CONDITION_NAMES =
    "                                                  `%Poor  Good  Excellent";
constexpr std::string_view WEIGHT_LABEL = "           `3Regulation Weight      `!";
constexpr std::string_view QUIT_LINE = "       `9[`!Q`9] `3Quit To Inspection";
constexpr std::string_view NO_TIME_PROMPT =
    "       `3You Don't Have Any Time To Improve :            `%Inspection In :    min.";
// The gap before "min." is filled by showMinutesLeft at columns 72 and 73. Both prompts put
// "Inspection In" at the same column so that one position serves either.
constexpr std::string_view CHOICE_PROMPT =
    "       `3Which Item Would You Like To Improve? :         `%Inspection In :    min.";

// Both ends belong to the range: a man of exactly 150 or 200 passes.
struct WeightRange {
  int lowest;
  int highest;
};
constexpr WeightRange FEMALE_WEIGHTS = {100, 150};
constexpr WeightRange MALE_WEIGHTS = {150, 200};

using Marks = std::array<char, 3>;

// The item must be 1 to 9, since it is not checked here. The reference lets callers change the
// visit's own marks.
Marks& marksOf(InspectionState& inspection, int item) {
  return inspection.itemMarks[static_cast<std::size_t>(item - 1)];
}

bool has(const Marks& marks, std::size_t condition) { return marks[condition] == CHECK_MARK; }

// This one ends the line, unlike the function of the same name in event_steps.h.
void printCentred(DoorOutput& out, std::string_view text) {
  out.printColorLine(centerText(text, WIDTH));
}

// Every item is found in a drawn condition: 0 Poor, 1 Good, 2 Excellent.
void drawConditions(Random& random, InspectionState& inspection) {
  // Clearing the marks before setting one leaves each item with exactly one condition, which the
  // later steps keep true.
  for (int item = 1; item <= 9; ++item) {
    Marks& marks = marksOf(inspection, item);
    marks.fill(NO_MARK);
    marks[static_cast<std::size_t>(random.draw(3))] = CHECK_MARK;
  }
}

// Leaves the cursor on row 9, where the preparation screen must start: its two headings then take
// rows 9 and 10, the items 11 to 19, and the prompt row 23. improveItem and prepare rely on those
// rows.
void announce(Session& s, std::string_view text, std::size_t leadIn) {
  Door& door = s.door;
  printCentred(door.output(), text);
  pauseForKey(door, PAUSE_BLANKS.substr(0, leadIn), PauseMode::BlankAround);
  door.output().clearRows(1, 10, 19);
  door.output().moveCursor(1, 9);
}

// A surprise finds the first two Poor items, walking up (0) or down (1), already fixed.
void fixTwoPoorItems(Random& random, InspectionState& inspection) {
  // With items 2, 5 and 8 Poor, a draw of 1 fixes 8 and 5, and item 2 stays Poor. As a surprise
  // leaves no minutes to improve anything, three or more Poor items mean a failed inspection.
  bool downwards = random.draw(2) == 1;
  int fixed = 0;
  for (int step = 0; step < 9 && fixed < 2; ++step) {
    Marks& marks = marksOf(inspection, downwards ? 9 - step : 1 + step);
    if (!has(marks, POOR)) continue;
    marks[POOR] = NO_MARK;
    marks[EXCELLENT] = CHECK_MARK;
    ++fixed;
  }
}

void runInspection(Session& s);

void surpriseInspection(Session& s) {
  s.door.output().printTwoBlankLines();
  s.visit.inspection.surpriseInspection = true;
  s.visit.inspection.inspectionMinutes = 0;
  announce(s, SURPRISE_TEXT, 32);
  fixTwoPoorItems(s.door.random(), s.visit.inspection);
  runInspection(s);
}

void warnedInspection(Session& s) {
  s.door.output().printTwoBlankLines();
  // The hour is a budget: only improveItem takes from it, and waiting at the prompt costs nothing.
  s.visit.inspection.inspectionMinutes = WARNING_MINUTES;
  announce(s, WARNING_TEXT, 31);
  runInspection(s);
}

Text paddedWeight(int16_t weight) {
  Text text = numberToText(weight);
  while (text.size() < 4) text = " " + text;
  return text;
}

void drawPreparationScreen(Session& s) {
  Door& door = s.door;
  door.output().printColorLine(CONDITION_HEADING);
  door.output().printColorLine(CONDITION_NAMES);
  for (int item = 1; item <= 9; ++item) {
    const Marks& marks = marksOf(s.visit.inspection, item);
    door.output().printColorLine(Text(ITEM_LINES[static_cast<std::size_t>(item - 1)]) +
                                 marks[POOR] + "     `%" + marks[GOOD] + "        " +
                                 marks[EXCELLENT]);
  }
  door.output().printColorLine(Text(WEIGHT_LABEL) + paddedWeight(s.visit.player.weight) +
                               " `!lbs.");
  door.output().printColorLine(QUIT_LINE);
  door.output().printColorLine("");
  door.output().printColor(s.visit.inspection.surpriseInspection ? NO_TIME_PROMPT : CHOICE_PROMPT);
}

void showMinutesLeft(DoorOutput& out, uint8_t minutes) {
  out.moveCursor(72, 23);
  // A single digit gets a leading blank to wipe the old tens digit: going from 15 to 7 would
  // otherwise leave "17" on the screen.
  if (minutes < 10) out.printText(" ");
  out.printColor("`$" + numberToText(minutes));
}

// Clears the screen and the stored mark together, and does nothing when the mark is absent, so
// improveItem can call it for both lower conditions without asking which one is set.
void eraseMark(DoorOutput& out, Marks& marks, std::size_t condition, int row) {
  if (!has(marks, condition)) return;
  out.moveCursor(MARK_COLUMNS[condition], row);
  out.printText(" ");
  marks[condition] = NO_MARK;
}

// An item is improved to Excellent when the minutes it costs are left and it is not Excellent yet.
void improveItem(Session& s, int item) {
  Door& door = s.door;
  uint8_t& minutes = s.visit.inspection.inspectionMinutes;
  uint8_t cost = ITEM_MINUTES[static_cast<std::size_t>(item - 1)];
  Marks& marks = marksOf(s.visit.inspection, item);
  // The check keeps the unsigned subtraction below from wrapping. A cost equal to the minutes left
  // is allowed: 20 minutes buy the uniform and leave 0. In a surprise the minutes are 0 and the
  // cheapest item costs 3, so every choice is refused.
  if (minutes < cost || has(marks, EXCELLENT)) return;
  minutes = static_cast<uint8_t>(minutes - cost);
  marks[EXCELLENT] = CHECK_MARK;
  int row = item + 10;
  eraseMark(door.output(), marks, POOR, row);
  eraseMark(door.output(), marks, GOOD, row);
  door.output().moveCursor(MARK_COLUMNS[EXCELLENT], row);
  door.output().printColor("`%\xFB");
}

void prepare(Session& s) {
  Door& door = s.door;
  // Two columns after the prompt's colon, which sits at 43 in the surprise prompt and at 46 in the
  // other.
  int keyColumn = s.visit.inspection.surpriseInspection ? 45 : 48;
  for (;;) {
    showMinutesLeft(door.output(), s.visit.inspection.inspectionMinutes);
    door.output().moveCursor(keyColumn, 23);
    char key = readHotkey(door, "123456789Q");
    if (key == 'Q') return;
    // Relies on readHotkey returning one of the listed keys; with Q handled above, the digit gives
    // an item from 1 to 9.
    improveItem(s, key - '0');
  }
}

bool anyMarked(InspectionState& inspection, std::size_t condition) {
  for (int item = 1; item <= 9; ++item)
    if (has(marksOf(inspection, item), condition)) return true;
  return false;
}

void addEsteem(PlayerRecord& p, int amount) {
  p.selfEsteem = fitField<int16_t>(p.selfEsteem + amount);
}

void addStanding(PlayerRecord& p, int amount) {
  p.standing = fitField<int16_t>(p.standing + amount);
}

// Called only when no item is Poor and the weight is in range, so one Good item decides between a
// plain pass and a perfect one. The result codes 5 and 10 are looked up in the Director's table,
// where they earn 1 and 2 points; a new code needs a row there.
void passed(Session& s) {
  Door& door = s.door;
  PlayerRecord& p = s.visit.player;
  if (anyMarked(s.visit.inspection, GOOD)) {
    printCentred(door.output(), "`%Congratulations!  `3You pass, but need improvement.");
    door.output().printLine("");
    printCentred(door.output(), "`3You gain `!3 `3esteem!");
    addEsteem(p, 3);
    s.visit.academy.inspectionResult = 5;
    return;
  }
  printCentred(door.output(), "`%Congratulations!  `!You pass with a perfect score!");
  door.output().printLine("");
  printCentred(door.output(), "`3You gain `!10 `3esteem and `!10 `3experience!");
  addEsteem(p, 10);
  p.experienceHours = fitField<int16_t>(p.experienceHours + 10);
  addStanding(p, 2);
  if (s.visit.live())
    postNews(s, "`!" + rankName(p.rank) + " " + p.alias.text() +
                    " `3scores `PPERFECT `3at the `$Acadamey Inspection");
  s.visit.academy.inspectionResult = 10;
}

void failed(Session& s, const WeightRange& range) {
  Door& door = s.door;
  PlayerRecord& p = s.visit.player;
  // Weight is tested before the items, so an underweight player with Poor items hears only about
  // the weight.
  if (p.weight < range.lowest) {
    printCentred(door.output(), "`%You are under weight regulations.");
    printCentred(door.output(), "You should eat more!");
    s.visit.academy.inspectionResult = 3;
  } else if (p.weight > range.highest) {
    printCentred(door.output(), "`%You are over weight regulations.");
    printCentred(door.output(), "You should eat less and go to the gym!");
    s.visit.academy.inspectionResult = 4;
  } else {
    printCentred(door.output(), "`3Your performance is unacceptable!");
    printCentred(door.output(), "`3You have `@FAILED `3Inspection");
    s.visit.academy.inspectionResult = 1;
  }
  addStanding(p, -1);
  int loss = door.random().draw(5) + 4;
  // The loss is 4 to 8 but stops at the esteem held: with 6 esteem and a loss of 7, 6 is taken and
  // 0 remains. Esteem of 0 or less is left alone by the next test.
  if (p.selfEsteem - loss < 0) loss = p.selfEsteem;
  if (p.selfEsteem > 0) {
    door.output().printLine("");
    printCentred(door.output(), "`3You lose `@" + numberToText(loss) + " `3esteem!");
    addEsteem(p, -loss);
  }
}

void judge(Session& s) {
  Door& door = s.door;
  door.output().clearRows(1, 9, 24);
  door.output().moveCursor(1, 9);
  showAcademyMenu(s, PromptStyle::View, PromptKeys::BlankLine);
  door.output().moveCursor(1, 17);
  const PlayerRecord& p = s.visit.player;
  const WeightRange& range = p.sex == 1 ? MALE_WEIGHTS : FEMALE_WEIGHTS;
  bool weightInRange = p.weight >= range.lowest && p.weight <= range.highest;
  if (anyMarked(s.visit.inspection, POOR) || !weightInRange) {
    failed(s, range);
  } else {
    passed(s);
  }
  pauseForKey(door, PAUSE_BLANKS, PauseMode::BlankAround);
  door.output().clearRows(1, 17, 22);
  door.output().moveCursor(visibleAliasColumns(s.visit.player) + 42, 15);
}

void runInspection(Session& s) {
  // Set before the screens are drawn; checkInspectionTrigger tests it, so no second inspection
  // starts while it stands.
  s.visit.academy.inspectionDone = 1;
  drawPreparationScreen(s);
  prepare(s);
  judge(s);
}

bool isInspectionDay(uint8_t dayDraw) {
  for (uint8_t day : INSPECTION_DAYS)
    if (day == dayDraw) return true;
  return false;
}

}  // namespace

void checkInspectionTrigger(Session& s) {
  const AcademyRecord& a = s.visit.academy;
  const InspectionState& state = s.visit.inspection;
  // Once the Director's evaluation is done its report has already used the inspection result, so
  // no inspection may follow.
  if (a.inspectionDone || a.evaluationDone) return;
  if (!isInspectionDay(state.inspectionDayDraw)) return;
  // Each call that gets this far draws again from 0 to 8, so an inspection may come at a later
  // call even when this one misses.
  if (s.door.random().draw(9) != state.inspectionMatchDraw) return;
  // The conditions must be drawn before either path, because the surprise fixes Poor items among
  // them.
  drawConditions(s.door.random(), s.visit.inspection);
  if (s.visit.player.hoursLeft() == 0) {
    surpriseInspection(s);
  } else {
    warnedInspection(s);
  }
}

}  // namespace cdy
