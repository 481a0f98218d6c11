#pragma once
// The status screen and the best-times board.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void prepareBestTimes(Visit& v);
void showStatusScreen(Session& s);

}  // namespace cdy
