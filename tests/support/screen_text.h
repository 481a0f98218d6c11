#pragma once
// The local screen's rows one after the other, each padded to its 80 columns, so a notice that
// wrapped onto the next row reads as it was written.

#include <algorithm>
#include <string>

#include "door/local_screen.h"

namespace cdy::testing {

inline std::string wrappedText(const LocalScreen& screen) {
  std::string text;
  for (int row = 1; row <= LocalScreen::ROWS; ++row) {
    std::string line = screen.rowText(row);
    text += line + std::string(80 - std::min<std::size_t>(line.size(), 80), ' ');
  }
  return text;
}

}  // namespace cdy::testing
