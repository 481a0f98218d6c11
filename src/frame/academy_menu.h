#pragma once
// The academy menu loop: the hub of a visit.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void measureAlias(Session& s);
void runAcademyMenu(Session& s);

}  // namespace cdy
