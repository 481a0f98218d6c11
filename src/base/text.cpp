/*
 * Parses signed decimal text into 32-bit numbers and renders them back, plain or with commas;
 * nothing is kept between calls, and a rejected input gives the same 0 as a real zero.
 */
#include "base/text.h"

#include <cstdint>
#include <string>

namespace cdy {

int32_t textToNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i == s.size()) return 0;
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    value = value * 10 + (s[i] - '0');
    // Tested after each digit, so a long input cannot overflow value. 2147483648 itself passes
    // because it is valid after a minus sign; the range check below rejects it without one.
    if (value > INT64_C(2147483648)) return 0;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<int32_t>(value);
}

Text numberToText(int32_t value) { return Text(std::to_string(value)); }

Text formatNumber(int32_t value) {
  std::string digits = std::to_string(value < 0 ? -int64_t{value} : int64_t{value});
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // For 1234567 the commas go in at i = 1 (six digits left) and i = 4 (three left).
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return Text(value < 0 ? "-" + grouped : grouped);
}

}  // namespace cdy
