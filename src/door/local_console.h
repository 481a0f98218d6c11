#pragma once
// The sysop's console for a visit: the terminal on standard input and output in raw mode, its
// keys as the door's local keyboard, the local screen painted on it whenever the program waits
// for input, and idle waits that block on the keyboard and the caller's line.

#include <optional>

#include "door/door.h"
#include "door/poll_idler.h"
#include "door/renderer.h"
#include "door/terminal.h"
#include "door/terminal_keyboard.h"

namespace cdy {

class LocalConsole {
 public:
  explicit LocalConsole(int inputFd = 0, int outputFd = 1, Clock& clock = systemClock());
  LocalConsole(const LocalConsole&) = delete;
  LocalConsole& operator=(const LocalConsole&) = delete;
  ~LocalConsole() { restoreTerminal(); }

  // Raw mode (when the input is a terminal), and the door's keyboard (when the input is open),
  // idler and paint hook.
  void attach(Door& door);
  // The end of the visit: a last paint of what the screen holds, then the terminal as it was
  // found (neither when the terminal has gone); the door is left with no keyboard, no idler and
  // no painting.
  void release(Door& door);

  bool painting() const { return painter_.active(); }

 private:
  int inputFd_;
  int outputFd_;
  TerminalKeyboard keyboard_;
  TerminalPainter painter_;
  std::optional<PollIdler> idler_;
};

}  // namespace cdy
