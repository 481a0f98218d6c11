/*
 * A coin toss decides whether a training session helps or hurts the player. The style key is read
 * before the toss, yet it matters only in a good workout, where it is compared with a randomly
 * drawn technique. Both outcomes write straight to the player record, and only the injury branch
 * can make the result true. A pause keeps the outcome on screen until the rows are cleared.
 */
#include "events/martial_arts.h"

#include <array>
#include <string_view>

#include "door/input.h"
#include "door/output.h"
#include "door/prompts.h"
#include "events/event_steps.h"

namespace cdy {
namespace {

constexpr std::array<std::string_view, 3> STYLE_LINES = {
    "                               `9[`!1`9]  `3Tai Kwon Do",
    "                               `9[`!2`9]  `3Judo",
    "                               `9[`!3`9]  `3Kung Fu",
};

constexpr std::string_view CHOICE_PROMPT = "`3Your Choice : ";
constexpr std::string_view TECHNIQUE_LINE =
    "`3You master that technique you've been working on and gain `$10 `3experience!";
constexpr std::string_view AS_ONE_LINE = "`3Wow! Your body and mind are as one!  You gain `$";
constexpr std::string_view AS_ONE_END = " `3esteem!";

// The injury lines by kind, each followed by the loss and INJURY_END.
constexpr std::array<std::string_view, 3> INJURY_LINES = {
    "`3You pulled a leg muscle and lose `@",
    "`3You wrenched your back and lose `@",
    "`3You got chopped in the throat and lose `@",
};
constexpr std::string_view INJURY_END = "% `3health!";

// An injury never takes health below this; one that would is a serious injury.
constexpr int LOWEST_HEALTH = 2;

char askForStyle(Door& door) {
  door.output().printTwoBlankLines();
  for (auto line : STYLE_LINES) door.output().printColorLine(line);
  door.output().printLine("");
  printCentred(door.output(), CHOICE_PROMPT);
  char key = readHotkey(door, "123");
  door.output().printLine("");
  return key;
}

void goodWorkout(DoorOutput& out, Random& random, PlayerRecord& player, AcademyRecord& academy,
                 char style) {
  addToField(player.standing, 1);
  academy.martialArtsPassed = 1;
  // The technique is 1 to 3, like the keys offered, so a draw of 1 gives technique 2 and matches
  // key '2'. A match earns experience; otherwise the workout gives 2 to 5 esteem.
  int technique = random.draw(3) + 1;
  if (style == '0' + technique) {
    printCentredLine(out, TECHNIQUE_LINE);
    addToField(player.experienceHours, 10);
    return;
  }
  int esteem = random.draw(4) + 2;
  printCentredLine(out, Text(AS_ONE_LINE) + formatNumber(esteem) + AS_ONE_END);
  addToField(player.selfEsteem, esteem);
}

// True for a serious injury.
bool injury(DoorOutput& out, Random& random, PlayerRecord& player) {
  addToField(player.standing, -1);
  int kind = random.draw(3);
  int loss = random.draw(10) + 3;
  // The loss is cut before it is printed, so the message shows what is really taken. With health 8
  // and a drawn loss of 11, it becomes 7 and leaves 1.
  if (player.health - loss < LOWEST_HEALTH) loss = player.health - 1;
  printCentredLine(out, Text(INJURY_LINES[kind]) + formatNumber(loss) + INJURY_END);
  // A cut loss leaves exactly 1, so this holds just when the cut was made. Health 14 less 12
  // leaves 2, which is not serious.
  if (player.health - loss < LOWEST_HEALTH) {
    player.health = 1;
    return true;
  }
  player.health = static_cast<int16_t>(player.health - loss);
  return false;
}

}  // namespace

bool runMartialArts(Session& s) {
  // Set before the key is read, so the session counts as used whatever follows.
  s.visit.academy.martialArtsDone = 1;
  char style = askForStyle(s.door);
  bool seriouslyInjured = false;
  if (s.door.random().draw(2) == 0)
    goodWorkout(s.door.output(), s.door.random(), s.visit.player, s.visit.academy, style);
  else
    seriouslyInjured = injury(s.door.output(), s.door.random(), s.visit.player);
  pauseForKey(s.door, PAUSE_BLANKS, PauseMode::BlankAfter);
  s.door.output().clearRows(1, 17, 23);
  return seriouslyInjured;
}

}  // namespace cdy
