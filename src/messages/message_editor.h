#pragma once
// The message line editor: a reply of up to `lineLimit` lines typed inside the message window,
// each line opened by a "\xAF" prompt at column 4, with word wrap at the window's margin.

#include <cstdint>

#include "visit/session.h"

namespace cdy {

// Fills messageLines 1..lineLimit and leaves in outgoingLineCount the last line used. Ends at
// ESC, or when Enter (or a wrap) passes the last line. Only printable characters are stored;
// other control keys are neither echoed nor kept.
void editMessageLines(Session& s, uint8_t lineLimit);

}  // namespace cdy
