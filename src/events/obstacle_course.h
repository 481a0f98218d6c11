#pragma once
// The obstacle course: barricade hurdle, mile run, rope climb.

#include <cstdint>
#include <string_view>

#include "frame/session.h"

namespace cdy {

void runObstacleCourse(Session& s);

}  // namespace cdy
