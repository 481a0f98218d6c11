#include "door/local_console.h"

#include <fcntl.h>

namespace cdy {

LocalConsole::LocalConsole(int inputFd, int outputFd, Clock& clock)
    : inputFd_(inputFd), outputFd_(outputFd), keyboard_(inputFd, clock), painter_(outputFd) {}

void LocalConsole::attach(Door& door) {
  enterRawMode(inputFd_, painter_.active() ? outputFd_ : -1);
  if (inputFd_ >= 0 && fcntl(inputFd_, F_GETFD) != -1) door.keyboard = &keyboard_;
  idler_.emplace(door);
  door.idler = &*idler_;
  door.paint = [this, &door] { painter_.paint(door.screen); };
}

void LocalConsole::release(Door& door) {
  if (!terminalHungUp(outputFd_)) painter_.paint(door.screen);  // nobody sees a gone terminal
  restoreTerminal();
  door.paint = nullptr;
  if (door.keyboard == &keyboard_) door.keyboard = &door.noKeyboard;
  if (door.idler == &*idler_) door.idler = nullptr;
}

}  // namespace cdy
