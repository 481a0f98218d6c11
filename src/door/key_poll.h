#pragma once
// One look of the key wait at both keyboards: the caller's line (its carrier and a key the caller
// typed) and the sysop's keyboard. It reports what it found and acts on nothing: the key wait
// above it decides what a sysop key does, ends the visit on a lost carrier and gives up idle
// time.

#include <cstdint>

#include "door/door.h"
#include "door/key_contexts.h"

namespace cdy {

// Whose keyboard a key came from: the caller's terminal or the sysop's.
enum class KeyFrom : uint8_t { Caller, Sysop };

struct KeyPass {
  enum class Found : uint8_t {
    Nothing,
    Key,          // `key`, typed on the keyboard `from`
    SysopKey,     // the sysop's extended key `sysopKey` (key_contexts.h), live in the screen
    CarrierLost,  // the line dropped, the hang-up signal, or the sysop's terminal gone
  };
  Found found = Found::Nothing;
  char key = 0;
  KeyFrom from = KeyFrom::Caller;
  int sysopKey = 0;
};

// One pass in the screen `context`: a key of the sysop's keyboard replaces the caller's key of
// the same pass.
KeyPass pollKeys(Door& door, RedrawContext context);
// The sysop's keyboard alone: an ordinary key, or an extended key as its sysop key in `context`.
KeyPass pollLocalKeyboard(LocalKeyboard& keyboard, RedrawContext context);

}  // namespace cdy
