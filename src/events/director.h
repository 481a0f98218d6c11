#pragma once
// The Director's evaluation.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void seeDirector(Session& s);

}  // namespace cdy
