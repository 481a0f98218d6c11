#include "serial/tty_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace cdy {

bool TtyLine::openPort(int port) {
  release();
  if (port < 1 || port > static_cast<int>(devices_.size())) {
    openError_ = "Port " + std::to_string(port) + " has no device (ports are 1 to 4)";
    return false;
  }
  const std::string& device = devices_[static_cast<std::size_t>(port - 1)];
  // Not blocking: the open must not wait for a carrier, and reads and writes never wait.
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failOpen(device);
  if (!::isatty(fd)) {
    ::close(fd);
    errno = ENOTTY;
    return failOpen(device);
  }
  attach(fd, fd, true, Setup::Line, false);
  return true;
}

}  // namespace cdy
