#pragma once
// The sysop's side: the status line on row 25 of the local screen, the function keys and chat.

#include <cstdint>

#include "door/door.h"

namespace cdy {

void drawStatusFixedPart(Door& door);
void drawStatusClock(Door& door, int minutes, int seconds);
void toggleStatusLine(Door& door);
void sysopChat(Door& door);
void sysopEject(Door& door);
// The local keyboard read of the polling loop: a key, or 0 for none.
char readLocalKey(Door& door);
char handleSysopKey(Door& door, int functionKey);

}  // namespace cdy
