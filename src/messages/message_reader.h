#pragma once
// Delivery of the messages other players left for the visitor.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void readMessages(Session& s);

// A reading the last visit did not finish (the program was killed while a message was taken):
// the message it was taking is applied to the visitor's record exactly once.
void finishInterruptedReading(Console& console, Visit& v);

}  // namespace cdy
