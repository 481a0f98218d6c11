// The two standard prompts: press a key to go on, and the academy's command prompt.
#include <string>

#include "door/prompts.h"

#include "base/ascii.h"
#include "door/input.h"

namespace cdy {
namespace {

constexpr std::string_view PAUSE_MARK = "`9<`!10-4`9>";
constexpr int MENU_PAUSE_COLUMN = 16;
constexpr int MENU_PAUSE_ROW = 18;

// Both leads end in a colour code, so the alias joined on behind them takes that colour.
constexpr std::string_view LONG_LEAD = "`5                   `3Your Command `!";
constexpr std::string_view SHORT_LEAD = "`5  `3Your Command `!";

// Only Money uses `money`. None, or a value outside the enum, gives an empty text, which
// commandPrompt takes as nothing to print.
Text promptText(PromptStyle style, const Text& alias, const Text& money) {
  switch (style) {
    case PromptStyle::Plain:
      return LONG_LEAD + alias + "`3 : ";
    case PromptStyle::Quit:
      return LONG_LEAD + alias + "`9 [`!Q`9]`3 : ";
    case PromptStyle::ShortQuit:
      return SHORT_LEAD + alias + "`9 [`!Q`9]`3 : ";
    case PromptStyle::View:
      return LONG_LEAD + alias + " `7V`9 [`!Q`9]`3 : ";
    case PromptStyle::Money:
      return LONG_LEAD + alias + " `7V`9 [`0$" + money + "`9]`3 : ";
    case PromptStyle::None:
      break;
  }
  return Text();
}

}  // namespace

// The key is upper-cased before the test, so `allowed` must hold capitals: q matches "Q", but
// nothing matches "q". An empty `allowed` is never satisfied.
char readHotkey(Door& door, std::string_view allowed) {
  KeyInput& in = door.input();
  do {
    // Taken before each wait, because a repaint during it can leave the cursor elsewhere.
    int column = door.screen().cursorColumn();
    int row = door.screen().cursorRow();
    door.timer().noteActivity(door.clock().timeOfDay().minuteOfDay());
    KeyEvent event = readKeyEvent(door, in.context());
    in.keep(event.key);
    if (event.repaint()) {
      // BlankLine reads no key, so the prompt is redrawn without a second wait inside this one.
      if (in.context() == STATUS_SCREEN_CONTEXT)
        commandPrompt(door, PromptStyle::Plain, PromptKeys::BlankLine);
      door.output().moveCursor(column, row);
    } else {
      // Only an ordinary key drops the redraw context; after a repaint it stays, so a further
      // repaint in this wait is handled the same way.
      in.enter(NO_REDRAW_CONTEXT);
    }
    in.keep(toUpperAscii(in.lastKey()));
  } while (allowed.find(in.lastKey()) == std::string_view::npos);
  return in.lastKey();
}

void pauseForKey(Door& door, std::string_view text, PauseMode mode) {
  if (mode != PauseMode::BlankAfter) door.output().printLine("");
  door.output().printColor(Text("  ") + text + PAUSE_MARK);
  KeyInput& in = door.input();
  // Any key ends the pause; a repaint event only starts another wait.
  for (bool again = true; again;) {
    KeyEvent event = readKeyEvent(door, in.context());
    in.keep(event.key);
    if (in.context() == ACADEMY_MENU_CONTEXT)
      door.output().moveCursor(MENU_PAUSE_COLUMN, MENU_PAUSE_ROW);
    again = event.repaint();
  }
  // Left until after the loop, since each pass still reads the context.
  door.input().enter(NO_REDRAW_CONTEXT);
  if (mode == PauseMode::BlankAfter || mode == PauseMode::BlankAround) door.output().printLine("");
}

void commandPrompt(Door& door, PromptStyle style, PromptKeys keys) {
  door.output().leaveAnsiArt();
  if (keys == PromptKeys::BlankLine) door.output().printLine("");
  const CallerTexts& caller = door.caller();
  // Either source may be unset: the alias is then empty and the money 0.
  Text alias = caller.alias ? caller.alias() : Text();
  Text money = formatNumber(caller.pocketMoney ? caller.pocketMoney() : 0);
  Text prompt = promptText(style, alias, money);
  if (!prompt.empty()) door.output().printColor(prompt);
  if (keys == PromptKeys::ReadKey) door.input().keep(readKey(door));
}

}  // namespace cdy
