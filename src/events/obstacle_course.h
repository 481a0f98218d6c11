#pragma once
// The obstacle course: barricade hurdle, mile run, rope climb.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void runObstacleCourse(Session& s);

// The three timed runs, each once a day; called from the course's own menu.
void runBarricadeHurdle(Session& s);
void runMileRun(Session& s);
void runRopeClimb(Session& s);

}  // namespace cdy
