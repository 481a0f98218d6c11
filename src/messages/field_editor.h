#pragma once
// The field editor: one short value (a PIN or an amount) typed into a blue input field drawn with
// ANSI colour sequences.

#include <cstdint>

#include "base/text.h"
#include "visit/session.h"

namespace cdy {

// Reads at most `maxLength` characters into the visit's input buffer and returns it. The caller
// chooses the modes beforehand through Visit::fieldMasked (every character echoed as "*") and
// Visit::fieldDigitsOnly (only digits; otherwise "A" and "a" too).
const Text& readField(Session& s, uint8_t maxLength);

}  // namespace cdy
