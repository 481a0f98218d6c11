#pragma once
// The field editor: one short value (a PIN or an amount) typed into a blue input field drawn with
// ANSI colour sequences.

#include <cstdint>

#include "base/text.h"
#include "door/door.h"

namespace cdy {

struct FieldOptions {
  uint8_t maxLength = 0;    // characters the field takes; one more is refused silently
  bool masked = false;      // every character echoed as "*"
  bool digitsOnly = false;  // only digits; otherwise "A" and "a" too
};

// Reads a value into the field drawn at the cursor; returns what was typed when Enter ends it.
Text readField(Door& door, const FieldOptions& options);

}  // namespace cdy
