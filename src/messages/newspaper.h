#pragma once
// The newspaper: items appended to "Tnews.dat" under its lock.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void postNews(Session& s, std::string_view item);
void startNewspaper(Session& s, std::string_view fileName);

}  // namespace cdy
