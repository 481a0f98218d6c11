#pragma once
// Small steps the training events share: a message centred in the 76 columns the events use, and
// a change to a 16-bit record field that stops with the range-check error when it would overflow.

#include <cstdint>
#include <string_view>

#include "base/color_text.h"
#include "base/ending.h"
#include "door/door.h"
#include "door/output.h"

namespace cdy {

inline constexpr int EVENT_WIDTH = 76;

inline void printCentredLine(DoorOutput& out, std::string_view text) {
  out.printColorLine(centerText(text, EVENT_WIDTH));
}

inline void printCentred(DoorOutput& out, std::string_view text) {
  out.printColor(centerText(text, EVENT_WIDTH));
}

inline void addToField(int16_t& field, int delta) { field = fitField<int16_t>(field + delta); }

}  // namespace cdy
