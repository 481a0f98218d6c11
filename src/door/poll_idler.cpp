#include "door/poll_idler.h"

#include <poll.h>

namespace cdy {

void PollIdler::releaseTimeSlice() {
  if (beforeWait_) beforeWait_();
  LocalKeyboard& keyboard = door_.keyboard();
  Transport& line = door_.line();
  // A descriptor of -1 (no keyboard, no line) is passed over by poll().
  pollfd fds[2] = {{keyboard.waitDescriptor(), POLLIN, 0}, {line.waitDescriptor(), POLLIN, 0}};
  // Nothing is read here: the polling loop takes the input on its next pass, told what the wait
  // saw. An interrupted wait (a signal) simply returns early and tells nothing.
  if (::poll(fds, 2, static_cast<int>(limit_.count())) < 0) return;
  if (fds[0].fd >= 0) keyboard.waitEnded(fds[0].revents);
  if (fds[1].fd >= 0) line.waitEnded(fds[1].revents);
}

}  // namespace cdy
