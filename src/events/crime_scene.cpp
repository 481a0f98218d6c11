/*
 * Runs the training question about evidence: it shows six items, reads one key and compares it
 * with the answer kept in the player record. runCrimeScene marks the event done, asks, makes sure
 * an answer exists, and then hands over to the right or the wrong outcome, which changes
 * experience and standing. The done and passed marks left in the academy record are what the
 * Director's evaluation reads.
 */
#include "events/crime_scene.h"

#include <array>
#include <string_view>

#include "door/input.h"
#include "door/output.h"
#include "door/prompts.h"
#include "events/event_steps.h"

namespace cdy {
namespace {

constexpr std::array<std::string_view, 2> INTRO_LINES = {
    "`3You must choose the item that will help solve the case.",
    "`3Wasn't there something somewhere, where you saw this clue?",
};

constexpr std::array<std::string_view, 3> ITEM_LINES = {
    "            `9[`!1`9] `3A bloody glove               `9[`!4`9] `3A torn piece of paper",
    "            `9[`!2`9] `3A shoe                       `9[`!5`9] `3A piece of chewed gum",
    "            `9[`!3`9] `3A bloody sock                `9[`!6`9] `3A cigarette butt",
};

constexpr std::string_view CHOICE_PROMPT = "`3Your Choice : ";
constexpr std::string_view RIGHT_LINE =
    "`!Wow!  `3Right on the nose!  You gain `$5 `3hours experience!";
constexpr std::string_view WRONG_LINE =
    "`3Shucks!  You need more practice or to get out more often.";
constexpr std::string_view LOSE_ONE_LINE =
    "`3You don't feel so good and lose `@1 `3hour experience.";
constexpr std::string_view LOSE_TWO_LINE =
    "`3You don't feel so good and lose `@2 `3hours experience.";

// The number of possible right answers: item 6 is offered but never right.
constexpr int ANSWER_COUNT = 5;

char askForItem(Door& door) {
  door.output().printTwoBlankLines();
  for (auto line : INTRO_LINES) printCentredLine(door.output(), line);
  door.output().printLine("");
  for (auto line : ITEM_LINES) door.output().printColorLine(line);
  door.output().printLine("");
  printCentred(door.output(), CHOICE_PROMPT);
  return readHotkey(door, "123456");
}

// The right item is drawn once per player, at the first attempt, and kept in the player record.
void drawAnswerIfNeeded(Random& random, PlayerRecord& player) {
  // 0 stands for no answer yet. The draw gives 0 to 4, so adding 1 stores 1 to 5, and a stored
  // answer is never mistaken for a missing one.
  if (player.crimeSceneAnswer == 0)
    player.crimeSceneAnswer = static_cast<uint8_t>(random.draw(ANSWER_COUNT) + 1);
}

void rightAnswer(DoorOutput& out, PlayerRecord& player, AcademyRecord& academy) {
  printCentredLine(out, RIGHT_LINE);
  addToField(player.experienceHours, 5);
  // This mark earns PASSED and one point in the Director's report.
  academy.crimeScenePassed = 1;
  addToField(player.standing, 1);
}

void wrongAnswer(DoorOutput& out, PlayerRecord& player) {
  addToField(player.standing, -1);
  printCentredLine(out, WRONG_LINE);
  // The one-hour case has to come first: it leaves 0, which the next test refuses. In the other
  // order 3 hours would fall to 1 and then to 0, with both lines shown. A player with no hours
  // loses standing only.
  if (player.experienceHours == 1) {
    printCentredLine(out, LOSE_ONE_LINE);
    player.experienceHours = 0;
  }
  if (player.experienceHours > 1) {
    printCentredLine(out, LOSE_TWO_LINE);
    player.experienceHours = static_cast<int16_t>(player.experienceHours - 2);
  }
}

}  // namespace

void runCrimeScene(Session& s) {
  s.visit.academy.crimeSceneDone = 1;
  char key = askForItem(s.door);
  drawAnswerIfNeeded(s.door.random(), s.visit.player);
  s.door.output().clearRows(1, 17, 24);
  s.door.output().moveCursor(1, 17);
  // The key is a character and the answer a number, so they are compared as text: key '3' matches
  // a stored 3.
  if (Text(1, key) == numberToText(s.visit.player.crimeSceneAnswer))
    rightAnswer(s.door.output(), s.visit.player, s.visit.academy);
  else
    wrongAnswer(s.door.output(), s.visit.player);
  pauseForKey(s.door, PAUSE_BLANKS, PauseMode::BlankAround);
  s.door.output().clearRows(1, 17, 24);
}

}  // namespace cdy
