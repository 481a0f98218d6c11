#pragma once
// The hidden hand-off: the menu's "Z" sends a live visitor on to the module of the visitor's
// rank, when the registry holds it in an active slot.

#include "visit/session.h"

namespace cdy {

// Ends the program (exit code 0) with nextModule set to the first active slot of the rank's
// module; returns when there is none, the rank is outside 1..10 or the run mode is a test.
void handOff(Visit& v);

}  // namespace cdy
