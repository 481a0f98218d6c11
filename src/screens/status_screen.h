#pragma once
// The status screen and the best-times board.

#include <array>
#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

// The best-times board's texts, as the visit's best times and the visitor's record give them.
struct BoardTexts {
  Text barricadeBest;               // the visitor's barricade best, four digits
  std::array<Text, 3> recordTimes;  // the academy's record times, four digits each
  std::array<Text, 3> holderNames;  // the holders' names as the board shows them
};
BoardTexts boardTextsOf(const Visit& v);
void showStatusScreen(Session& s);

}  // namespace cdy
