/*
 * Copies message text with its control bytes masked, cuts it to a column count, and tests single
 * keys by the same control-byte rule.
 */
#include "messages/shown_text.h"

#include <algorithm>
#include <cstdint>

namespace cdy {
namespace {

constexpr uint8_t FIRST_PRINTABLE = 0x20;
constexpr uint8_t DELETE = 0x7F;
constexpr uint8_t NONBREAKING_BLANK = 0xFF;

bool isControl(uint8_t c) { return c < FIRST_PRINTABLE || c == DELETE; }

}  // namespace

Text harmless(std::string_view text) {
  Text shown(text);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (isControl(shown.byteAt(i))) shown.setByte(i, '.');
  }
  return shown;
}

Text fitToWidth(std::string_view text, int width) {
  std::size_t end = 0;
  for (int shown = 0; end < text.size() && shown < width; ++shown) {
    while (end < text.size() && text[end] == '`') end += 2;  // colour codes take no column
    // Steps over one visible character: "`!Abc" at width 2 moves end to 2, 3, then 4, giving
    // "`!Ab".
    if (end < text.size()) ++end;
  }
  // A lone backtick at the end leaves end one past the text, hence the clamp.
  return Text(text.substr(0, std::min(end, text.size())));
}

bool isStorableKey(char key) {
  auto c = static_cast<uint8_t>(key);
  return !isControl(c) && c != NONBREAKING_BLANK;
}

}  // namespace cdy
