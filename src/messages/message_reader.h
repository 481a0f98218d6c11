#pragma once
// Delivery of the messages other players left for the visitor.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void readMessages(Session& s);

}  // namespace cdy
