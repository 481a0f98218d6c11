#pragma once
// The proficiency test.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

// Returns the score, which the Director's evaluation shows later in the visit.
int16_t takeProficiencyTest(Session& s);

}  // namespace cdy
