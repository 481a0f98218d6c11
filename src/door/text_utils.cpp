// The small text utilities every screen uses: centring, number formatting and case changes.
#include <algorithm>
#include <cstdint>
#include <string>

#include "door/output.h"

namespace cdy {
namespace {

char toUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char toLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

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

Text centerText(std::string_view text, int width) {
  int visible = static_cast<int>(stripColorCodes(text).size());
  int blanks = std::max(0, width - visible) / 2;
  return Text(static_cast<std::size_t>(blanks), ' ') + text;
}

Text numberToText(int32_t value) { return Text(std::to_string(value)); }

Text formatNumber(int32_t value) {
  std::string digits = std::to_string(value < 0 ? -int64_t{value} : int64_t{value});
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return Text(value < 0 ? "-" + grouped : grouped);
}

Text upperCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), toUpper);
  return Text(result);
}

// An upper-case name in word capitals: the first letter and each letter after a blank stay
// capitals, every other letter becomes lower case. Only the letters A..Z change, so digits and
// punctuation in a name come through as they are; after an apostrophe the letter is lower case.
Text properCase(std::string_view text) {
  std::string result(text);
  for (std::size_t i = 0; i < result.size(); ++i) {
    if (i == 0 || result[i - 1] == ' ') {
      result[i] = toUpper(result[i]);
    } else if (result[i] != '\'') {
      result[i] = toLower(result[i]);
    }
  }
  return Text(result);
}

}  // namespace cdy
