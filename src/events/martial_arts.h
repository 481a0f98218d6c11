#pragma once
// Martial arts training.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

// True when the player came out seriously injured (health 1): the visit ends after the event.
bool runMartialArts(Session& s);

}  // namespace cdy
