#pragma once
// What the sysop's extended keys and the arrows mean in each screen: the function keys F1..F10
// are live in the status screen, the academy menu and the message editor (redraw contexts 5 to
// 19), the Up and Down arrows type "H" and "P" everywhere but there and above (below 10).

#include <cstdint>

namespace cdy {

// Which screen is in progress, for the sysop keys it allows and how it is restored after a chat.
enum RedrawContext : uint8_t {
  NO_REDRAW_CONTEXT = 0,
  STATUS_SCREEN_CONTEXT = 5,
  ACADEMY_MENU_CONTEXT = 6,
  MESSAGE_EDITOR_CONTEXT = 10,
};

// The sysop keys by number: F1..F10 are 1..10, the arrows Up and Down 11 and 12.
inline constexpr int SYSOP_KEY_UP = 11;
inline constexpr int SYSOP_KEY_DOWN = 12;

// The sysop key an extended key's scan code is in `context`; 0 for none.
int sysopKeyOf(uint8_t scanCode, uint8_t context);
// The letter an arrow key's scan code types in `context`; 0 for any other key, or where the
// arrows are not live.
char arrowLetter(uint8_t scanCode, uint8_t context);

}  // namespace cdy
