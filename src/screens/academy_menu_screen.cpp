/*
 * Prints the menu from the top down, fixed lines first and the one line that depends on the visit
 * last, then hands over to the prompt; no choice is returned to the caller.
 */
#include "screens/academy_menu_screen.h"

#include <array>

#include "base/ascii.h"
#include "door/output.h"
#include "door/prompts.h"

namespace cdy {
namespace {

constexpr std::array<const char*, 3> MENU_LINES = {
    "            `9[`!A`9]`3 ATM                          `9[`!P`9]`3 Parade",
    "            `9[`!C`9]`3 Crime Scene Training         `9[`!S`9]`3 See Director",
    "            `9[`!M`9]`3 Martial Arts Training        `9[`!T`9]`3 Take Test",
};
// Ends in a blank because the module's name is appended directly to it.
constexpr const char* MENU_QUIT_LINE =
    "            `9[`!O`9]`3 Obstacle Course Training     `9[`!Q`9]`3 Quit To ";

}  // namespace

void showAcademyMenu(Session& s, PromptStyle style, PromptKeys keys) {
  Door& door = s.door;
  door.output().printLine("");
  for (const char* line : MENU_LINES) door.output().printColorLine(line);
  // The remainder wraps a slot number past the table: a returnSlot equal to MODULE_SLOTS reads
  // slot 0.
  Text returnName = s.visit.registry.displayName[s.visit.returnSlot % MODULE_SLOTS].text();
  door.output().printColorLine(Text(MENU_QUIT_LINE) + properCase(returnName));
  commandPrompt(door, style, keys);
}

}  // namespace cdy
