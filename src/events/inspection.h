#pragma once
// The inspection: called by a hidden draw, prepared against the clock, judged.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void checkInspectionTrigger(Session& s);

}  // namespace cdy
