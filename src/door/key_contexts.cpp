#include "door/key_contexts.h"

namespace cdy {
namespace {

// Extended keys of the local keyboard (the scan code after a zero byte).
constexpr uint8_t SCAN_F1 = 0x3B;
constexpr uint8_t SCAN_F10 = 0x44;
constexpr uint8_t SCAN_UP = 0x48;
constexpr uint8_t SCAN_DOWN = 0x50;
constexpr uint8_t ARROWS_BELOW = 10;
constexpr uint8_t FUNCTION_KEYS_FROM = 5;
constexpr uint8_t FUNCTION_KEYS_TO = 19;

}  // namespace

int sysopKeyOf(uint8_t scanCode, uint8_t context) {
  if (scanCode == SCAN_UP && context < ARROWS_BELOW) return SYSOP_KEY_UP;
  if (scanCode == SCAN_DOWN && context < ARROWS_BELOW) return SYSOP_KEY_DOWN;
  if (scanCode >= SCAN_F1 && scanCode <= SCAN_F10 && context >= FUNCTION_KEYS_FROM &&
      context <= FUNCTION_KEYS_TO)
    return scanCode - SCAN_F1 + 1;
  return 0;
}

char arrowLetter(uint8_t scanCode, uint8_t context) {
  int key = sysopKeyOf(scanCode, context);
  if (key == SYSOP_KEY_UP) return 'H';
  return key == SYSOP_KEY_DOWN ? 'P' : 0;
}

}  // namespace cdy
