#pragma once
// The ATM.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void useAtm(Session& s);

}  // namespace cdy
