#pragma once
// The parade.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void runParade(Session& s);

}  // namespace cdy
