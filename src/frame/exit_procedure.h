#pragma once
// The module's exit procedure: saves the records and writes the error log.

#include <cstdint>
#include <string_view>

#include "frame/session.h"

namespace cdy {

void installExitProcedure(Session& s);
Text describeError(int16_t code);
Text hex4(uint16_t value);

}  // namespace cdy
