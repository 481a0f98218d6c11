#include "door/local_console.h"

#include <fcntl.h>

namespace cdy {

LocalConsole::LocalConsole(int inputFd, int outputFd, Clock& clock)
    : inputFd_(inputFd), outputFd_(outputFd), keyboard_(inputFd, clock), painter_(outputFd) {}

void LocalConsole::attach(Door& door) {
  enterRawMode(inputFd_, painter_.active() ? outputFd_ : -1);
  if (inputFd_ >= 0 && fcntl(inputFd_, F_GETFD) != -1) door.attachKeyboard(&keyboard_);
  // A terminal that is not the process's controlling terminal sends no SIGWINCH: its size is
  // asked again once per idle wait, never on the way from a key to its screen.
  idler_.emplace(door, IDLE_WAIT, [this] { painter_.refreshSize(); });
  door.useIdler(&*idler_);
  door.output().paintWith(
      [this, &door] { painter_.paint(door.screen()); },
      [this, &door] { painter_.paint(door.screen(), door.screen().cursorRow() - 1); });
}

void LocalConsole::release(Door& door) {
  // The last paint goes with the bytes that tidy the terminal, in one write.
  std::string_view last = painter_.finalPaint(door.screen());
  if (!restoreTerminal(outputFd_, last) && !last.empty() && !terminalHungUp(outputFd_))
    writeAll(outputFd_, last);
  door.output().paintWith(nullptr);
  if (door.keyboardIs(keyboard_)) door.attachKeyboard(nullptr);
  if (door.idler() == &*idler_) door.useIdler(nullptr);
}

}  // namespace cdy
