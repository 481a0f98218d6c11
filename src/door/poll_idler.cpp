#include "door/poll_idler.h"

#include <poll.h>

namespace cdy {

void PollIdler::releaseTimeSlice() {
  if (beforeWait_) beforeWait_();
  pollfd fds[2];
  nfds_t count = 0;
  for (int fd : {door_.keyboard().waitDescriptor(), door_.line().waitDescriptor()})
    if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
  // Nothing is read here: the polling loop takes the input on its next pass. An interrupted
  // wait (a signal) simply returns early.
  ::poll(fds, count, static_cast<int>(limit_.count()));
}

}  // namespace cdy
