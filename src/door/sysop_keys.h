#pragma once
// What the sysop's function keys do: the status line's reminder (F1), the chat (F2), five minutes
// more or less (F7, F8) and the eject (F10).

#include "door/door.h"

namespace cdy {

// The sysop's keys as the door wires them: the status line's reminder, the chat, the minutes and
// the eject, each acting on `door`.
SysopActions sysopActionsOf(Door& door);
// The split-screen chat of the sysop and the caller on rows 19..24.
void sysopChat(Door& door);
// The notice to both sides before the program ends with exit code 0.
void sysopEject(Door& door);

}  // namespace cdy
