#pragma once
// The fixed ANSI pictures, by kind (4 is the academy title).

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void showArtScreen(Session& s, int kind);

}  // namespace cdy
