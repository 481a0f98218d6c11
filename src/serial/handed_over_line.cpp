/*
 * Opens a line that is handed to the door as standard input and output or as a numbered
 * descriptor, or that it makes by connecting to a numeric address. Each way ends in attach, after
 * which the base class does the reading and writing. What is changed on a shared descriptor is
 * noted in savedFlags_ and delayedSocket_ so that it can be put back. Closing runs in a fixed
 * order: the base class releases its side, the flags are restored, and then the original
 * descriptor may be closed.
 */
#include "serial/handed_over_line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

namespace cdy {
namespace {

bool isSocket(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

// F_GETFD changes nothing and fails on a number that is not open, which makes it a plain existence
// test.
bool isOpen(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) >= 0; }

// Unread input on a socket makes its last close a reset, which can lose the last bytes sent.
void discardInput(int fd) {
  char discard[4096];
  for (int i = 0; isSocket(fd) && i < 64; ++i)
    if (::recv(fd, discard, sizeof discard, MSG_DONTWAIT) <= 0) break;
}

// A numeric IPv4 or IPv6 address and a port, as the socket calls take them (the control file
// holds only loopback addresses written as numbers, so no name is ever looked up).
struct Address {
  sockaddr_storage storage{};
  socklen_t size = 0;
  int family() const { return storage.ss_family; }
  const ::sockaddr* sockaddr() const { return reinterpret_cast<const ::sockaddr*>(&storage); }
};

// Tries IPv4, then IPv6. A name such as "localhost" matches neither and gives nullopt. The port is
// stored in network byte order, and size is that of the family found, as connect expects.
std::optional<Address> numericAddress(const std::string& host, uint16_t port) {
  Address address;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
  if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    address.size = sizeof *v4;
  } else if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    address.size = sizeof *v6;
  } else {
    return std::nullopt;
  }
  return address;
}

}  // namespace

HandedOverLine::HandedOverLine(const LineSettings& settings)
    : connection_(settings.connection),
      descriptor_(settings.descriptor),
      host_(settings.connectHost),
      port_(settings.connectPort),
      telnet_(settings.telnet),
      keep_(settings.xfossil) {}

// Covers a line that was never closed; after closePort both calls find nothing left to undo.
HandedOverLine::~HandedOverLine() {
  release();
  restoreFlags();
}

bool HandedOverLine::openPort(int) {
  switch (connection_) {
    case Connection::StandardIo:
      return openStandardIo();
    case Connection::Descriptor:
      return openDescriptor();
    case Connection::ConnectBack:
      return connectBack();
  }
  return false;
}

void HandedOverLine::closePort(int) {
  release();
  restoreFlags();
  // Descriptors 0..2 stay: the program's own output and its terminal's restoration use them.
  if (original_ > 2 && !keep_) {
    // The base class empties only sockets it owns, and sockets are attached here as not owned, so
    // their input is discarded at this point.
    discardInput(original_);
    ::close(original_);
  }
  original_ = -1;
}

// Opening through /proc gives a separate open file description, so O_NONBLOCK does not reach other
// processes sharing the handed-over one. Sockets cannot be opened this way, so callers deal with
// them first. A result of -1 tells the caller to use fd itself.
int HandedOverLine::reopen(int fd, int access) {
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  int own = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own >= 0) return own;
  // No second open of this file: the descriptor itself, not blocking until the end.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0)
    savedFlags_.emplace_back(fd, flags);
  return -1;
}

void HandedOverLine::sendAtOnce(int fd) {
  if (keep_) return;  // XFOSSIL: the connection exactly as handed over
  int on = 0;
  socklen_t size = sizeof on;
  // Leaves the socket alone if it is not TCP or already sends without delay. Only a change made
  // here is recorded, so restoreFlags never switches off a setting that came with the connection.
  if (::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &size) != 0 || on != 0) return;
  on = 1;
  if (::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0) delayedSocket_ = fd;
}

void HandedOverLine::restoreFlags() {
  for (auto [fd, flags] : savedFlags_) ::fcntl(fd, F_SETFL, flags);
  savedFlags_.clear();
  int off = 0;
  if (delayedSocket_ >= 0) ::setsockopt(delayedSocket_, IPPROTO_TCP, TCP_NODELAY, &off, sizeof off);
  delayedSocket_ = -1;
}

bool HandedOverLine::openStandardIo() {
  if (!isOpen(STDIN_FILENO) || !isOpen(STDOUT_FILENO)) {
    errno = EBADF;
    return failOpen("standard input/output");
  }
  if (isSocket(STDIN_FILENO)) {
    sendAtOnce(STDOUT_FILENO);
    attach(STDIN_FILENO, STDOUT_FILENO, false, Setup::None, telnet_);
    return true;
  }
  int in = reopen(STDIN_FILENO, O_RDONLY);
  int out = reopen(STDOUT_FILENO, O_WRONLY);
  // The line is attached as owned even when it falls back to descriptors 0 and 1, because release
  // closes only numbers above 2.
  if (in < 0) in = STDIN_FILENO;
  if (out < 0) out = STDOUT_FILENO;
  attach(in, out, true, keep_ ? Setup::None : Setup::Raw, telnet_);
  return true;
}

bool HandedOverLine::openDescriptor() {
  if (!isOpen(descriptor_)) {
    // Set by hand because isOpen rejects a negative number without a system call, and failOpen
    // would then report an unrelated error.
    errno = EBADF;
    return failOpen("descriptor " + std::to_string(descriptor_));
  }
  original_ = descriptor_;
  // The base class asks for non-blocking behaviour on each socket call, so the shared flags need
  // no change.
  if (isSocket(descriptor_)) {
    sendAtOnce(descriptor_);
    attach(descriptor_, descriptor_, false, Setup::None, telnet_);
    return true;
  }
  int own = reopen(descriptor_, O_RDWR);
  int fd = own >= 0 ? own : descriptor_;
  // Only a descriptor opened by reopen is owned by the base class. The handed-over one stays with
  // original_, so it is not closed twice.
  attach(fd, fd, own >= 0, keep_ ? Setup::None : Setup::Raw, telnet_);
  return true;
}

bool HandedOverLine::connectBack() {
  std::string where = "connection to " + host_ + " port " + std::to_string(port_);
  std::optional<Address> address = numericAddress(host_, port_);
  if (!address) {
    errno = EINVAL;
    return failOpen(where);
  }
  int fd = ::socket(address->family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int result = fd < 0 ? -1 : ::connect(fd, address->sockaddr(), address->size);
  if (fd < 0) return failOpen(where);
  if (result != 0 && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    // Stands as the result if poll does not report the socket in time; otherwise SO_ERROR replaces
    // it, with 0 for a connection made.
    int error = ETIMEDOUT;
    socklen_t size = sizeof error;
    if (::poll(&p, 1, CONNECT_TIMEOUT_MS) == 1)
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
    result = error == 0 ? 0 : -1;
    errno = error;
  }
  if (result != 0) {
    // close may overwrite errno, which failOpen still needs.
    int error = errno;
    ::close(fd);
    errno = error;
    return failOpen(where);
  }
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // keys and echoes go at once
  // Attached as not owned, so closePort finds the socket through original_.
  original_ = fd;
  attach(fd, fd, false, Setup::None, telnet_);
  return true;
}

}  // namespace cdy
