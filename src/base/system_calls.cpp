#include "base/system_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace cdy {

SystemCalls defaultSystemCalls() {
  return SystemCalls{
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      [](int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); },
      [](int fd, const void* buffer, std::size_t count) { return ::write(fd, buffer, count); }};
}

SystemCalls& systemCalls() {
  static SystemCalls calls = defaultSystemCalls();
  return calls;
}

ssize_t readRetrying(int fd, void* buffer, std::size_t count) {
  for (;;) {
    ssize_t got = systemCalls().read(fd, buffer, count);
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool readToEnd(int fd, std::string& out) {
  char buffer[4096];
  for (;;) {
    ssize_t got = readRetrying(fd, buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    out.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace cdy
