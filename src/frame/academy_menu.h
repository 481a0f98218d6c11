#pragma once
// The academy menu: the hub of a visit.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void measureAlias(Session& s);
void showAcademyMenu(Session& s, int style, int keyMode);
void runAcademyMenu(Session& s);

}  // namespace cdy
