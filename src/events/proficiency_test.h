#pragma once
// The proficiency test.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void takeProficiencyTest(Session& s);

}  // namespace cdy
