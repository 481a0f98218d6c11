#include "frame/academy_menu.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "bank/atm.h"
#include "base/color_text.h"
#include "door/input.h"
#include "door/output.h"
#include "door/prompts.h"
#include "events/crime_scene.h"
#include "events/director.h"
#include "events/inspection.h"
#include "events/martial_arts.h"
#include "events/obstacle_course.h"
#include "events/parade.h"
#include "events/proficiency_test.h"
#include "frame/hand_off.h"
#include "messages/message_reader.h"
#include "screens/academy_menu_screen.h"
#include "screens/art_screens.h"
#include "screens/status_screen.h"

namespace cdy {
namespace {

// Holds the same ten letters as MENU_COMMANDS; a letter missing from the table would be read but
// find no command.
constexpr const char* MENU_KEYS = "ACMOPQSTVZ";
// Not a menu key, so a refused pass cannot be taken for 'Q' and the loop goes on.
constexpr char NO_COMMAND = 'x';
constexpr int PROMPT_ROW = 15;
constexpr int TITLE_ART = 4;

bool never(const AcademyRecord&) { return false; }
bool crimeSceneDone(const AcademyRecord& academy) { return academy.crimeSceneDone != 0; }
bool martialArtsDone(const AcademyRecord& academy) { return academy.martialArtsDone != 0; }
bool paradeDone(const AcademyRecord& academy) { return academy.paradeDone != 0; }
bool testTaken(const AcademyRecord& academy) { return academy.testTaken != 0; }

// What the menu keeps from one command to a later one: the score of the test taken this visit
// (the Director shows it), and whether the player came out of an event seriously injured.
struct MenuResults {
  int16_t testScore = 0;
  bool seriouslyInjured = false;
};

// What a menu key runs.
enum class MenuAction : uint8_t {
  Atm,
  CrimeScene,
  MartialArts,
  ObstacleCourse,
  Parade,
  Director,
  Test,
  ViewStatus,
  HandOff,
  Quit
};

struct MenuCommand {
  char key;
  bool (*refused)(const AcademyRecord&);  // done today: the key does nothing
  MenuAction action;
  bool rewritesPrompt;  // the prompt on row 15 is written anew afterwards
};

constexpr std::array<MenuCommand, 10> MENU_COMMANDS = {{
    {'A', never, MenuAction::Atm, true},
    {'C', crimeSceneDone, MenuAction::CrimeScene, true},
    {'M', martialArtsDone, MenuAction::MartialArts, true},
    {'O', never, MenuAction::ObstacleCourse, true},
    {'P', paradeDone, MenuAction::Parade, true},
    {'S', never, MenuAction::Director, true},
    {'T', testTaken, MenuAction::Test, true},
    {'V', never, MenuAction::ViewStatus, false},
    {'Z', never, MenuAction::HandOff, false},
    {'Q', never, MenuAction::Quit, false},
}};

// Runs a command; the results it leaves for later commands come back with what it changed.
MenuResults run(Session& s, MenuAction action, MenuResults results) {
  switch (action) {
    case MenuAction::Atm:
      useAtm(s);
      break;
    case MenuAction::CrimeScene:
      runCrimeScene(s);
      break;
    case MenuAction::MartialArts:
      results.seriouslyInjured = runMartialArts(s);
      break;
    case MenuAction::ObstacleCourse:
      runObstacleCourse(s);
      break;
    case MenuAction::Parade:
      runParade(s);
      break;
    case MenuAction::Director:
      seeDirector(s, results.testScore);
      break;
    case MenuAction::Test:
      results.testScore = takeProficiencyTest(s);
      break;
    case MenuAction::ViewStatus:
      showStatusScreen(s);
      showArtScreen(s, TITLE_ART);
      showAcademyMenu(s, PromptStyle::Money, PromptKeys::BlankLine);
      break;
    case MenuAction::HandOff:
      handOff(s.visit);
      break;
    case MenuAction::Quit:
      break;
  }
  return results;
}

const MenuCommand* findCommand(char key) {
  for (const MenuCommand& command : MENU_COMMANDS) {
    if (command.key == key) return &command;
  }
  return nullptr;
}

void rewritePrompt(Door& door) {
  door.output().moveCursor(1, PROMPT_ROW);
  door.output().clearToLineEnd();
  door.output().moveCursor(1, PROMPT_ROW);
  commandPrompt(door, PromptStyle::Money, PromptKeys::Bare);
}

// One pass of the loop: the command that ran (NO_COMMAND for a refused key) and the results.
std::pair<char, MenuResults> menuPass(Session& s, MenuResults results) {
  char key = readHotkey(s.door, MENU_KEYS);
  const MenuCommand* command = findCommand(key);
  if (command == nullptr || command->refused(s.visit.academy)) return {NO_COMMAND, results};
  results = run(s, command->action, results);
  if (command->rewritesPrompt) rewritePrompt(s.door);
  return {key, results};
}

}  // namespace

MenuEnd runAcademyMenu(Session& s) {
  MenuResults results;
  for (;;) {
    if (s.visit.live()) readMessages(s);
    enterScreen(s.door, ACADEMY_MENU_CONTEXT);
    if (s.visit.player.health < 2) return MenuEnd::WornOut;
    checkInspectionTrigger(s);
    char command = NO_COMMAND;
    std::tie(command, results) = menuPass(s, results);
    if (command == 'Q') return MenuEnd::Quit;
    if (results.seriouslyInjured) return MenuEnd::SeriouslyInjured;
  }
}

}  // namespace cdy
