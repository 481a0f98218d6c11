#include "door/poll_idler.h"

#include <poll.h>

namespace cdy {

void PollIdler::releaseTimeSlice() {
  if (beforeWait_) beforeWait_();
  LocalKeyboard& keyboard = door_.keyboard();
  Transport& line = door_.line();
  pollfd fds[2];
  nfds_t count = 0;
  int keyboardAt = -1;
  int lineAt = -1;
  if (int fd = keyboard.waitDescriptor(); fd >= 0) {
    keyboardAt = static_cast<int>(count);
    fds[count++] = pollfd{fd, POLLIN, 0};
  }
  if (int fd = line.waitDescriptor(); fd >= 0) {
    lineAt = static_cast<int>(count);
    fds[count++] = pollfd{fd, POLLIN, 0};
  }
  // Nothing is read here: the polling loop takes the input on its next pass, told what the wait
  // saw. An interrupted wait (a signal) simply returns early and tells nothing.
  if (::poll(fds, count, static_cast<int>(limit_.count())) < 0) return;
  if (keyboardAt >= 0) keyboard.waitEnded(fds[keyboardAt].revents);
  if (lineAt >= 0) line.waitEnded(fds[lineAt].revents);
}

}  // namespace cdy
