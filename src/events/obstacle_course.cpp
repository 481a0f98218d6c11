/*
 * Runs the menu of three timed runs and holds the helpers that the runs share. One table links
 * each key to its done flag, label and function, and the menu, the key filter and the
 * end-of-course test all read it. The loop goes on until the player leaves or no run is open. A
 * run formats its times here, stores a beaten best through beatBest, and then has that best
 * compared with the academy record.
 */
#include "events/obstacle_course.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/keys.h"
#include "door/input.h"
#include "door/output.h"
#include "door/prompts.h"
#include "events/best_time_holders.h"
#include "events/course_steps.h"
#include "events/event_steps.h"
#include "visit/visit_files.h"

namespace cdy {
namespace {

struct CourseChoice {
  char key;
  // Points to the flag inside AcademyRecord, so one loop can test any run. The menu only reads it;
  // runMileRun and runRopeClimb set their own as they start.
  uint8_t AcademyRecord::*done;
  std::string_view label;  // after the key's colour code
  void (*run)(Session&);
};

constexpr std::array<CourseChoice, 3> COURSE_CHOICES = {{
    {'1', &AcademyRecord::barricadeDone, "1`9]  `3Barricade Hurtle", runBarricadeHurdle},
    {'2', &AcademyRecord::mileRunDone, "2`9]  `3Mile Run", runMileRun},
    {'3', &AcademyRecord::ropeClimbDone, "3`9]  `3Rope Climb", runRopeClimb},
}};

constexpr std::string_view CHOICE_LEAD = "                             `9[";
constexpr std::string_view DONE_COLOR = "`@";
constexpr std::string_view OPEN_COLOR = "`!";
constexpr std::string_view CHOICE_PROMPT = "`3Your Choice `9[`!Q`9] `3: ";
// A key in COURSE_CHOICES must also be listed here, or it cannot be picked.
constexpr std::string_view COURSE_KEYS = "\r123Q";
constexpr std::string_view BEAT_LEAD = "`!Great job!  `3You beat your best time and gain `!";
constexpr std::string_view BEAT_END = " `3esteem!";

const CourseChoice* choiceFor(char key) {
  for (const auto& choice : COURSE_CHOICES)
    if (choice.key == key) return &choice;
  return nullptr;
}

bool allRunsDone(const AcademyRecord& academy) {
  for (const auto& choice : COURSE_CHOICES)
    if (!(academy.*choice.done)) return false;
  return true;
}

void showCourseMenu(DoorOutput& out, AcademyRecord& academy) {
  for (const auto& choice : COURSE_CHOICES) {
    bool done = academy.*choice.done != 0;
    out.printColorLine(Text(CHOICE_LEAD) + (done ? DONE_COLOR : OPEN_COLOR) + choice.label);
  }
  out.printLine("");
  printCentred(out, CHOICE_PROMPT);
}

// A key naming a run already done today is passed over without a word.
char readCourseKey(Session& s) {
  for (;;) {
    char key = readHotkey(s.door, COURSE_KEYS);
    const CourseChoice* choice = choiceFor(key);
    // Enter and Q have no table entry and return at once; the null test must come first because
    // the flag is reached through the pointer.
    if (choice == nullptr || !(s.visit.academy.*choice->done)) return key;
  }
}

void clearCourseRows(DoorOutput& out) {
  out.clearRows(1, 17, 24);
  out.moveCursor(1, 17);
}

// The digits of a time code, at least four of them.
std::string timeDigits(int value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // Padding lets the formatters cut digits off the end without running short: 50 becomes 0050,
  // shown as 0.050 for the rope. The sign is added afterwards, so it never counts as a digit.
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  if (value < 0) digits.insert(0, 1, '-');
  return digits;
}

}  // namespace

void runObstacleCourse(Session& s) {
  s.visit.academy.obstacleCourseEntered = 1;
  s.door.output().printTwoBlankLines();
  char key = 0;
  // The menu is shown at least once, so with every run already done only Enter or Q gets out.
  do {
    showCourseMenu(s.door.output(), s.visit.academy);
    key = readCourseKey(s);
    if (const CourseChoice* choice = choiceFor(key)) {
      choice->run(s);
      pauseForKey(s.door, COURSE_PAUSE_BLANKS, PauseMode::BlankBefore);
    }
    // Enter is left to the clearing after the loop; other keys clear here, ready for the next
    // menu.
    if (key != KEY_ENTER) clearCourseRows(s.door.output());
  } while (key != 'Q' && key != KEY_ENTER && !allRunsDone(s.visit.academy));
  if (allRunsDone(s.visit.academy) || key == KEY_ENTER) clearCourseRows(s.door.output());
}

void startRunRows(DoorOutput& out) {
  out.clearRows(10, 17, 22);
  out.moveCursor(1, 17);
}

// The last two digits are hundredths: 1234 gives 12.34.
Text barricadeTimeText(int value) {
  std::string d = timeDigits(value);
  return Text(d.substr(0, d.size() - 2) + "." + d.substr(d.size() - 2));
}

// The code is minutes, two digits of seconds, then tenths: 3595 gives "3 min. 59.5 sec."
Text mileTimeText(int value) {
  std::string d = timeDigits(value);
  std::size_t n = d.size();
  return Text(d.substr(0, n - 3) + " min. " + d.substr(n - 3, 2) + "." + d.substr(n - 1) + " sec.");
}

Text ropeTimeText(int value) {
  std::string d = timeDigits(value);
  return Text(d.substr(0, d.size() - 3) + "." + d.substr(d.size() - 3));
}

// The caller must already have found time below best, since it is stored unchecked. The reference
// is to the academy record's own field, so the new best is there when checkAcademyRecord saves.
// Esteem gained is 2 to 6.
void beatBest(DoorOutput& out, Random& random, PlayerRecord& player, int16_t& best, int time) {
  best = fitField<int16_t>(time);
  int esteem = random.draw(5) + 2;
  printCentredLine(out, Text(BEAT_LEAD) + formatNumber(esteem) + BEAT_END);
  addToField(player.selfEsteem, esteem);
  addToField(player.standing, 1);
}

void checkAcademyRecord(Console& console, Visit& v, CourseEvent event, int16_t best) {
  // The event's numeric value is the index, so CourseEvent and the entries must keep the same
  // order.
  const auto& record = v.bestTimes.entries[static_cast<std::size_t>(event)];
  // Lower is better, and a tie leaves the record standing.
  if (best >= record.time) return;
  const RunMode& mode = v.mode();
  if (!mode.keepsRecords) return;
  // Saving comes first because the recompute is given the same academy file.
  saveAcademyRecord(console, v, mode.files->academyFile);
  recomputeBestTimes(console, v, mode.files->academyFile);
}

}  // namespace cdy
