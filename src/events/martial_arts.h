#pragma once
// Martial arts training.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void runMartialArts(Session& s);

}  // namespace cdy
