/*
 * Measures, cuts, centres and cleans text in which a backtick and its next character are a colour
 * code. The functions keep no state and return new text or a number.
 */
#include "base/color_text.h"

#include <algorithm>
#include <string>

namespace cdy {

Text stripColorCodes(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') {
      ++i;  // the backtick and the character after it
      continue;
    }
    result.push_back(text[i]);
  }
  return Text(result);
}

// "`1`2Joe" has 7 bytes and 2 backticks, giving 3.
int visibleWidth(std::string_view text) {
  auto codes = std::count(text.begin(), text.end(), '`');
  return static_cast<int>(text.size()) - 2 * static_cast<int>(codes);
}

// Codes ahead of a shown character are kept, those after the last one are dropped: "`1ab`2c" cut
// to 2 gives "`1ab".
Text cutToWidth(std::string_view text, int width) {
  std::size_t end = 0;
  for (int shown = 0; end < text.size() && shown < width; ++shown) {
    while (end < text.size() && text[end] == '`') end += 2;  // colour codes take no column
    if (end < text.size()) ++end;
  }
  // A lone backtick at the end moves `end` one past the text, so it is clamped.
  return Text(text.substr(0, std::min(end, text.size())));
}

Text stripColorCodesByWalks(Text text) {
  while (text.find('`') != std::string::npos) {
    const std::size_t length = text.size();
    // The bound is the length before any erasing, hence the second check against the current size.
    for (std::size_t i = 0; i < length; ++i) {
      if (i < text.size() && text[i] == '`') text.erase(i, 2);
    }
  }
  return text;
}

Text centerText(std::string_view text, int width) {
  int visible = static_cast<int>(stripColorCodes(text).size());
  // An odd spare column falls to the right: 3 visible in 10 leaves 3 blanks before the text.
  int blanks = std::max(0, width - visible) / 2;
  return Text(static_cast<std::size_t>(blanks), ' ') + text;
}

Text harmless(std::string_view text) {
  Text shown(text);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (isControlByte(shown.byteAt(i))) shown.setByte(i, '.');
  }
  return shown;
}

}  // namespace cdy
