/*
 * Runs the hub loop of a visit: each pass reads a live visitor's messages, checks for an
 * inspection, then waits for one key and runs its table entry. The entry decides whether the key
 * is refused today and whether the prompt row is redrawn afterwards. Quit works through its key
 * being returned to the loop, since its handler does nothing.
 */
#include "frame/academy_menu.h"

#include <algorithm>
#include <array>

#include "bank/atm.h"
#include "base/color_text.h"
#include "door/input.h"
#include "door/output.h"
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

bool never(const Session&) { return false; }
bool crimeSceneDone(const Session& s) { return s.visit.academy.crimeSceneDone != 0; }
bool martialArtsDone(const Session& s) { return s.visit.academy.martialArtsDone != 0; }
bool paradeDone(const Session& s) { return s.visit.academy.paradeDone != 0; }
bool testTaken(const Session& s) { return s.visit.academy.testTaken != 0; }

void viewStatus(Session& s) {
  showStatusScreen(s);
  showArtScreen(s, TITLE_ART);
  showAcademyMenu(s, PromptStyle::Money, PromptKeys::BlankLine);
}
void quit(Session&) {}

struct MenuCommand {
  char key;
  bool (*refused)(const Session&);  // done today: the key does nothing
  void (*run)(Session&);
  bool rewritesPrompt;  // the prompt on row 15 is written anew afterwards
};

// V needs no rewrite because viewStatus redraws menu and prompt; Z either ends the program or
// leaves the screen untouched.
constexpr std::array<MenuCommand, 10> MENU_COMMANDS = {{
    {'A', never, useAtm, true},
    {'C', crimeSceneDone, runCrimeScene, true},
    {'M', martialArtsDone, runMartialArts, true},
    {'O', never, runObstacleCourse, true},
    {'P', paradeDone, runParade, true},
    {'S', never, seeDirector, true},
    {'T', testTaken, takeProficiencyTest, true},
    {'V', never, viewStatus, false},
    {'Z', never, handOff, false},
    {'Q', never, quit, false},
}};

const MenuCommand* findCommand(char key) {
  for (const MenuCommand& command : MENU_COMMANDS) {
    if (command.key == key) return &command;
  }
  return nullptr;
}

void rewritePrompt(Door& door) {
  moveCursor(door, 1, PROMPT_ROW);
  clearToLineEnd(door);
  moveCursor(door, 1, PROMPT_ROW);
  commandPrompt(door, PromptStyle::Money, PromptKeys::Bare);
}

bool visitOver(const Session& s) { return s.visit.seriouslyInjured || s.visit.player.health < 2; }

// One pass of the loop; returns the command that ran (NO_COMMAND for a refused key).
char menuPass(Session& s) {
  char key = readHotkey(s.door, MENU_KEYS);
  const MenuCommand* command = findCommand(key);
  if (command == nullptr || command->refused(s)) return NO_COMMAND;
  command->run(s);
  if (command->rewritesPrompt) rewritePrompt(s.door);
  return key;
}

}  // namespace

void measureAlias(Session& s) {
  // The max keeps a negative width from wrapping in the unsigned field, where -1 would become 255.
  s.visit.aliasWidth = static_cast<uint8_t>(std::max(0, visibleWidth(s.visit.player.alias.text())));
}

void runAcademyMenu(Session& s) {
  char menuCommand = NO_COMMAND;
  do {
    if (s.visit.live()) readMessages(s);
    s.door.in.redrawContext = ACADEMY_MENU_CONTEXT;
    // Health that a command brings below 2 ends the visit here on the next pass, since the loop
    // condition tests only the injury flag.
    if (visitOver(s)) break;
    checkInspectionTrigger(s);
    menuCommand = menuPass(s);
  } while (menuCommand != 'Q' && !s.visit.seriouslyInjured);
}

}  // namespace cdy
