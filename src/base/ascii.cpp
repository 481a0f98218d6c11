#include "base/ascii.h"

#include <algorithm>
#include <string>

namespace cdy {

std::string upperCaseString(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), toUpperAscii);
  return result;
}

Text upperCase(std::string_view text) { return Text(upperCaseString(text)); }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return toUpperAscii(x) == toUpperAscii(y);
         });
}

// Only the letters A..Z change, so digits and punctuation in a name come through as they are.
Text properCase(std::string_view text) {
  std::string result(text);
  for (std::size_t i = 0; i < result.size(); ++i) {
    if (i == 0 || result[i - 1] == ' ') {
      result[i] = toUpperAscii(result[i]);
    } else if (result[i] != '\'') {
      result[i] = toLowerAscii(result[i]);
    }
  }
  return Text(result);
}

}  // namespace cdy
