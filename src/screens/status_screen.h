#pragma once
// The status screen and the best-times board.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void prepareBestTimes(Session& s);
void showStatusScreen(Session& s);
// Rows 18 to 23 and the key prompt, from the texts prepareBestTimes made.
void showBestTimesBoard(Session& s);

}  // namespace cdy
