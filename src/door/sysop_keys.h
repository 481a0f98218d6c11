#pragma once
// The sysop's function keys, as the polling loop hands them over: the status line's reminder
// (F1), the chat (F2), five minutes more or less (F7, F8) and the eject (F10).

#include "door/door.h"

namespace cdy {

// Acts on sysop key `key` (key_contexts.h numbers it); returns the key the wait gets: the redraw
// key after a chat, "H" and "P" for the arrows, 0 for none. F10 ends the program.
char handleSysopKey(Door& door, int key);
// The split-screen chat of the sysop and the caller on rows 19..24.
void sysopChat(Door& door);
// The notice to both sides before the program ends with exit code 0.
void sysopEject(Door& door);

}  // namespace cdy
