#pragma once
// The status screen and the best-times board.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void prepareBestTimes(Session& s);
void showStatusScreen(Session& s);

}  // namespace cdy
