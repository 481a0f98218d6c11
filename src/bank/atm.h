#pragma once
// The ATM.

#include <cstdint>
#include <string_view>

#include "frame/session.h"

namespace cdy {

void useAtm(Session& s);

}  // namespace cdy
