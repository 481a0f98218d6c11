#pragma once
// Text from a message file made harmless before it reaches a terminal: any player can write a
// message, so its control bytes (ESC, a bell, cursor moves) are shown as dots and can never act
// as escape sequences on another player's screen. Backtick colour codes are printable and keep
// working.

#include <string_view>

#include "base/text.h"

namespace cdy {

Text harmless(std::string_view text);

// The text cut after `width` visible characters; colour codes take no column. A message line may
// hold 80 characters, more than the window has columns.
Text fitToWidth(std::string_view text, int width);

// A key that is stored in a message: printable ASCII and the code page's graphic characters.
bool isStorableKey(char key);

}  // namespace cdy
