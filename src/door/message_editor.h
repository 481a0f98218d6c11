#pragma once
// The message line editor: up to `lineLimit` lines typed inside the message window, each line
// opened by a "\xAF" prompt at column 4, with word wrap at the window's margin.

#include <cstdint>
#include <vector>

#include "base/text.h"
#include "door/door.h"

namespace cdy {

// The lines composed, up to the last line used (an empty line the player passed with Enter stays
// in its place). Ends at ESC, or when Enter (or a wrap) passes the last line. Only printable
// characters are stored; other control keys are neither echoed nor kept.
std::vector<Text> editMessageLines(Door& door, uint8_t lineLimit);

}  // namespace cdy
