#pragma once
// Crime scene training.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void runCrimeScene(Session& s);

}  // namespace cdy
