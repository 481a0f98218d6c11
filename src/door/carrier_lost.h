#pragma once
// The end of a visit whose caller has gone: the line dropped, the hang-up signal, the sysop's
// terminal gone in a local visit.

#include "door/door.h"

namespace cdy {

// "Carrier Dropped, returning to BBS." for the sysop (never the caller: the line is gone), and
// the program ends with exit code 0, its exit procedures saving the records.
[[noreturn]] void exitCarrierLost(Door& door);

}  // namespace cdy
