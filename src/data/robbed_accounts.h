#pragma once
// The robbed-account markers "SATM.<n>": an empty file made when money is taken from player n's
// account by a break-in. While it exists nobody, on any node, can withdraw from that account by
// break-in. This program makes them and never deletes them.

#include <cstdint>

#include "base/console.h"

namespace cdy {

bool accountRobbed(int playerNumber);
// The marker made for a withdrawal from player n's account, decided under the marker's lock:
// true when this call made it, false when it was there already (another intruder, on this node
// or another, took money first), and the withdrawal is refused.
[[nodiscard]] bool markAccountRobbed(Console& console, int playerNumber);

}  // namespace cdy
