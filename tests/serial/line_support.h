#pragma once
// The far end of a caller's line for tests: a pty master, a socket pair's other end or a loopback
// TCP connection, with reads that wait a little for the door's bytes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace cdy::testing {

// Everything readable on `fd`, waiting up to `ms` for the first bytes and briefly for more.
inline std::string readAvailable(int fd, int ms = 500) {
  std::string out;
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, out.empty() ? ms : 30) > 0) {
    char buffer[65536];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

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
  int accept() const { return ::accept(fd, nullptr, nullptr); }
};

}  // namespace cdy::testing
