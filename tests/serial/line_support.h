#pragma once
// The far end of a caller's line for tests: a pty master, a socket pair's other end or a loopback
// TCP connection. Reads of the door's bytes wait for what is expected (support/waits.h).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "support/waits.h"

namespace cdy::testing {

inline void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

struct SocketPair {
  int door = -1;
  int caller = -1;
  SocketPair() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) door = fds[0], caller = fds[1];
  }
  ~SocketPair() {
    if (door >= 0) ::close(door);
    if (caller >= 0) ::close(caller);
  }
  void closeCaller() {
    ::close(caller);
    caller = -1;
  }
};

// A listening socket on an ephemeral loopback port.
struct LoopbackListener {
  int fd = -1;
  uint16_t port = 0;
  LoopbackListener() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 4);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
  }
  ~LoopbackListener() { ::close(fd); }
  // The next connection, or -1 when none came in time.
  int accept() const {
    pollfd p{fd, POLLIN, 0};
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(GENEROUS_WAIT).count();
    if (::poll(&p, 1, static_cast<int>(ms)) != 1) return -1;
    return ::accept(fd, nullptr, nullptr);
  }
};

}  // namespace cdy::testing
