#pragma once
// ASCII case, as DOS folded it: only a..z and A..Z change; every other byte of the code page
// (the accented letters included) stays as it is.

#include <string_view>

#include "base/text.h"

namespace cdy {

constexpr char toUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
constexpr char toLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Text with a..z made A..Z.
Text upperCase(std::string_view text);
std::string upperCaseString(std::string_view text);
// Whether two names are the same when case is not looked at.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// An upper-case name in word capitals: the first letter and each letter after a blank stay
// capitals, every other letter becomes lower case. After an apostrophe the letter is lower case.
Text properCase(std::string_view text);

}  // namespace cdy
