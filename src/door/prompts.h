#pragma once
// The two standard prompts: press a key to go on, and the academy's command prompt.

#include <cstdint>
#include <string_view>

#include "door/door.h"

namespace cdy {

// The press-a-key prompt "<10-4>" after `text`, with blank lines around it by `mode`.
enum class PauseMode : uint8_t {
  BlankAfter = 0,   // a blank line after the prompt
  BlankAround = 1,  // a blank line before and after
  BlankBefore = 2,  // a blank line before only
};
void pauseForKey(Door& door, std::string_view text, PauseMode mode);

// The "Your Command" prompt with the visitor's alias, by style; None prints nothing.
enum class PromptStyle : uint8_t {
  None = 0,
  Plain = 2,      // the alias
  Quit = 3,       // the alias and [Q]
  ShortQuit = 4,  // the same, short lead
  View = 5,       // the alias, V and [Q]
  Money = 6,      // the alias, V and the pocket money
};
enum class PromptKeys : uint8_t {
  BlankLine = 0,  // a blank line before the prompt; no key read
  ReadKey = 1,    // one key read into lastKey afterwards
  Bare = 2,       // neither
};
void commandPrompt(Door& door, PromptStyle style, PromptKeys keys);

// Waits for a key that, upper-cased, is in `allowed`; the key is also left in lastKey. After a
// chat the status screen's command prompt is written again.
char readHotkey(Door& door, std::string_view allowed);

// The blanks most pause prompts pass as their text.
inline constexpr std::string_view PAUSE_BLANKS = "                                ";

}  // namespace cdy
