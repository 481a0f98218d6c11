#pragma once
// Colour-coded text: a backtick and the character after it form one colour code, which takes no
// column on the screen. Every measure and cut of such a text is made here.

#include <string_view>

#include "base/text.h"

namespace cdy {

// The text without its colour codes: while it holds a backtick, the first backtick and the
// character after it are removed (a backtick at the very end goes alone).
Text stripColorCodes(std::string_view text);

// The design's width of a text on screen: its length less 2 for every backtick in it (an alias,
// a sender's name). Below 0 for a text of backticks only; callers that need a width clamp it.
int visibleWidth(std::string_view text);

// The text cut after `width` visible characters; colour codes take no column.
Text cutToWidth(std::string_view text, int width);

// The best-times board's own way of removing colour codes: a walk goes once over the positions
// the name had when it began and deletes a backtick found at a position together with the
// character after it, then looks at the next position; what moved into the position just looked
// at waits for the next walk. Walks are repeated while a backtick is left, so "`a``b" loses
// everything but "`1`2Joe" keeps "Joe".
Text stripColorCodesByWalks(Text text);

// Blanks that centre the text in `width` columns, then the text with its colour codes.
Text centerText(std::string_view text, int width);

// Text from another player (a message file, an alias) made harmless before it reaches a
// terminal: its control bytes (ESC, a bell, cursor moves) are shown as dots and can never act as
// escape sequences on another player's screen. Colour codes are printable and keep working.
Text harmless(std::string_view text);

// A control byte: below the blank, and DEL.
constexpr bool isControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace cdy
