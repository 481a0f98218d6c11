// The two standard prompts: press a key to go on, and the academy's command prompt.
#include <string>

#include "door/input.h"
#include "door/output.h"

namespace cdy {
namespace {

constexpr std::string_view PAUSE_MARK = "`9<`!10-4`9>";
constexpr uint8_t MENU_CONTEXT = 6;
constexpr int MENU_PAUSE_COLUMN = 16;
constexpr int MENU_PAUSE_ROW = 18;

constexpr std::string_view LONG_LEAD = "`5                   `3Your Command `!";
constexpr std::string_view SHORT_LEAD = "`5  `3Your Command `!";

Text promptText(int style, const Text& alias, const Text& money) {
  switch (style) {
    case 2:
      return LONG_LEAD + alias + "`3 : ";
    case 3:
      return LONG_LEAD + alias + "`9 [`!Q`9]`3 : ";
    case 4:
      return SHORT_LEAD + alias + "`9 [`!Q`9]`3 : ";
    case 5:
      return LONG_LEAD + alias + " `7V`9 [`!Q`9]`3 : ";
    case 6:
      return LONG_LEAD + alias + " `7V`9 [`0$" + money + "`9]`3 : ";
    default:
      return Text();
  }
}

}  // namespace

void pauseForKey(Door& door, std::string_view text, int mode) {
  if (mode >= 1) printLine(door, "");
  printColor(door, Text("  ") + text + PAUSE_MARK);
  do {
    door.in.lastKey = readKey(door);
    if (door.in.redrawContext == MENU_CONTEXT) moveCursor(door, MENU_PAUSE_COLUMN, MENU_PAUSE_ROW);
  } while (door.in.lastKey == REDRAW_KEY);
  door.in.redrawContext = 0;
  if (mode < 2) printLine(door, "");
}

void commandPrompt(Door& door, int style, int keyMode) {
  door.out.localAnsi = false;
  if (keyMode == 0) printLine(door, "");
  const CallerTexts& caller = door.caller;
  Text alias = caller.alias ? caller.alias() : Text();
  Text money = formatNumber(caller.pocketMoney ? caller.pocketMoney() : 0);
  Text prompt = promptText(style, alias, money);
  if (!prompt.empty()) printColor(door, prompt);
  if (keyMode == 1) door.in.lastKey = readKey(door);
}

}  // namespace cdy
