/*
 * Maps a scan code and screen context to a sysop key number, from which the arrow letters derive,
 * so both share the same range tests.
 */
#include "door/key_contexts.h"

#include "door/keyboard.h"

namespace cdy {
namespace {

constexpr uint8_t SCAN_F10 = SCAN_F1 + 9;
constexpr uint8_t ARROWS_BELOW = 10;
constexpr uint8_t FUNCTION_KEYS_FROM = 5;
constexpr uint8_t FUNCTION_KEYS_TO = 19;

}  // namespace

int sysopKeyOf(uint8_t scanCode, uint8_t context) {
  if (scanCode == SCAN_UP && context < ARROWS_BELOW) return SYSOP_KEY_UP;
  if (scanCode == SCAN_DOWN && context < ARROWS_BELOW) return SYSOP_KEY_DOWN;
  // Contexts 5 to 9 accept arrows too; 3Dh gives 3Dh - 3Bh + 1 = 3.
  if (scanCode >= SCAN_F1 && scanCode <= SCAN_F10 && context >= FUNCTION_KEYS_FROM &&
      context <= FUNCTION_KEYS_TO)
    return scanCode - SCAN_F1 + 1;
  return 0;
}

char arrowLetter(uint8_t scanCode, uint8_t context) {
  int key = sysopKeyOf(scanCode, context);
  if (key == SYSOP_KEY_UP) return 'H';
  // A live function key's number, 1 to 10, also ends as 0 here.
  return key == SYSOP_KEY_DOWN ? 'P' : 0;
}

}  // namespace cdy
