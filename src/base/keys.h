#pragma once
// The key codes the program reads and echoes: a key is one byte, as the PC keyboard and a
// caller's terminal give it.

#include <cstdint>

namespace cdy {

inline constexpr char KEY_CTRL_A = 1;
inline constexpr char KEY_REDRAW = 3;  // Ctrl-C: what a screen overwritten by a chat gets
inline constexpr char KEY_BACKSPACE = 8;
inline constexpr char KEY_TAB = 9;
inline constexpr char KEY_LINE_FEED = 10;
inline constexpr char KEY_FORM_FEED = 12;
inline constexpr char KEY_ENTER = 13;
inline constexpr char KEY_CTRL_N = 14;
inline constexpr char KEY_ESCAPE = 27;
inline constexpr char KEY_BLANK = ' ';
inline constexpr char KEY_DELETE = 127;  // the Backspace of most terminal programs

// The redraw key under the name the screens use.
inline constexpr char REDRAW_KEY = KEY_REDRAW;

}  // namespace cdy
