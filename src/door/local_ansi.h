#pragma once
// The local ANSI interpreter: raw ANSI sequences written by the art screens, the status screen
// and the field input are shown on the local screen as the caller's terminal shows them.

#include <string_view>

#include "door/door.h"

namespace cdy {

void localAnsiWrite(Door& door, std::string_view text);
void resetLocalAnsi(Door& door);
void hideCursor(Door& door);
void showCursor(Door& door);

}  // namespace cdy
