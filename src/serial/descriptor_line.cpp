#include "serial/descriptor_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/hangup.h"

namespace cdy {
namespace {

// Waits are cut into slices this long so that the carrier, the patience and the time limits are
// looked at again in between.
constexpr int ROOM_WAIT_MS = 100;
constexpr std::size_t READ_CHUNK = 4096;

struct Rate {
  int32_t bitsPerSecond;
  speed_t code;
};
// Must stay in ascending order: ttySpeed takes its limits from the first and last entries and
// settles ties by position.
constexpr std::array<Rate, 11> RATES = {{{300, B300},
                                         {600, B600},
                                         {1200, B1200},
                                         {1800, B1800},
                                         {2400, B2400},
                                         {4800, B4800},
                                         {9600, B9600},
                                         {19200, B19200},
                                         {38400, B38400},
                                         {57600, B57600},
                                         {115200, B115200}}};

bool isSocket(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

bool transient(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

speed_t ttySpeed(int32_t bitsPerSecond) {
  int32_t wanted =
      std::clamp<int32_t>(bitsPerSecond, RATES.front().bitsPerSecond, RATES.back().bitsPerSecond);
  // The strict comparison keeps the earlier entry on a tie: 3600 is 1200 away from both 2400 and
  // 4800 and gives B2400. Clamping beforehand also keeps the subtraction from overflowing on
  // extreme input.
  const Rate* best = &RATES.front();
  for (const Rate& rate : RATES)
    if (std::abs(rate.bitsPerSecond - wanted) < std::abs(best->bitsPerSecond - wanted))
      best = &rate;
  return best->code;
}

DescriptorLine::~DescriptorLine() { release(); }

void DescriptorLine::attach(int inFd, int outFd, bool ownFds, Setup setup, bool telnet) {
  inFd_ = inFd;
  outFd_ = outFd;
  ownFds_ = ownFds;
  socket_ = isSocket(inFd);
  outSocket_ = isSocket(outFd);
  int bits = 0;
  // A tty that refuses TIOCMGET has no modem lines to read, so carrierPresent then goes without
  // the DCD test.
  modemSignals_ = ::isatty(inFd) && ::ioctl(inFd, TIOCMGET, &bits) == 0;
  if (setup != Setup::None && ::isatty(inFd)) {
    termios t{};
    if (::tcgetattr(inFd, &t) == 0) {
      // Kept before any change so release can put it back; setSpeed also takes its presence as the
      // sign that the door set this line up.
      savedTermios_ = t;
      termiosFd_ = inFd;
      ::cfmakeraw(&t);  // 8 data bits, no parity, no echo, no line editing, no output changes
      t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
      if (setup == Setup::Line) t.c_cflag |= CLOCAL | CREAD | CRTSCTS;
      // With both at 0 a tty read returns at once, even with nothing there. A result of 0 would
      // look like end of file, so pump reads only after poll has reported input.
      t.c_cc[VMIN] = 0;
      t.c_cc[VTIME] = 0;
      ::tcsetattr(inFd, TCSANOW, &t);
    }
  }
  // Has to precede the telnet opening, because writeSome sends nothing while the carrier is down.
  carrier_ = true;
  if (telnet) {
    // The opening negotiation goes out at once, ahead of the game's first text.
    telnet_ = std::make_unique<TelnetFilter>([this](std::string_view b) { tx_.append(b); });
    writeSome();
  }
}

// Reads errno, so a caller must make sure it still holds the reason for the failure.
bool DescriptorLine::failOpen(const std::string& what) {
  openError_ = what + ": " + std::strerror(errno);
  return false;
}

// The terminal is restored first, while its descriptor is still open. A second call finds nothing
// left to undo, so the destructor may follow closePort.
void DescriptorLine::release() {
  if (savedTermios_ && termiosFd_ >= 0) ::tcsetattr(termiosFd_, TCSANOW, &*savedTermios_);
  savedTermios_.reset();
  termiosFd_ = -1;
  if (ownFds_) {
    // Unread input on a socket makes the close a reset, which can lose the last bytes sent.
    char discard[READ_CHUNK];
    // Bounded to 64 reads of 4096 bytes (256 KiB), so a caller who keeps sending cannot hold up
    // the close.
    for (int i = 0; socket_ && i < 64; ++i)
      if (::recv(inFd_, discard, sizeof discard, MSG_DONTWAIT) <= 0) break;
    if (inFd_ > 2) ::close(inFd_);
    if (outFd_ != inFd_ && outFd_ > 2) ::close(outFd_);
  }
  inFd_ = outFd_ = -1;
  ownFds_ = false;
  carrier_ = false;
  telnet_.reset();
}

void DescriptorLine::setSpeed(int32_t bitsPerSecond) {
  // 0 leaves the line at the speed it has; a line the door did not set up is left alone.
  if (bitsPerSecond == 0 || !savedTermios_) return;
  termios t{};
  if (::tcgetattr(termiosFd_, &t) != 0) return;
  speed_t code = ttySpeed(bitsPerSecond);
  ::cfsetispeed(&t, code);
  ::cfsetospeed(&t, code);
  ::tcsetattr(termiosFd_, TCSANOW, &t);
}

void DescriptorLine::sendByte(uint8_t byte) {
  if (!carrier_) return;
  if (full(2) && !waitForRoom()) return;
  if (telnet_) {
    appendTelnetData(tx_, byte);
  } else {
    tx_.push_back(static_cast<char>(byte));
  }
}

void DescriptorLine::sendBytes(std::string_view bytes) {
  if (telnet_) return Transport::sendBytes(bytes);  // byte by byte, for the 0xFF doubling
  while (!bytes.empty() && carrier_) {
    if (full(2) && !waitForRoom()) return;
    std::size_t part = std::min(bytes.size(), capacity_ - (tx_.size() - txHead_));
    tx_.append(bytes.substr(0, part));
    bytes.remove_prefix(part);
  }
}

bool DescriptorLine::byteWaiting() {
  if (rxHead_ < rx_.size()) return true;
  pump();
  return rxHead_ < rx_.size();
}

uint8_t DescriptorLine::receiveByte() {
  // An empty queue gives 0, the same as a received zero byte, so byteWaiting has to be asked
  // first; it is also what fetches new input.
  if (rxHead_ >= rx_.size()) return 0;
  auto byte = static_cast<uint8_t>(rx_[rxHead_++]);
  if (rxHead_ == rx_.size()) {
    rx_.clear();
    rxHead_ = 0;
  }
  return byte;
}

bool DescriptorLine::carrierPresent() {
  if (hangupSignalled()) hangUp();
  // Input is fetched before DCD is tested, so keys that arrived ahead of a drop can still be
  // queued.
  pump();
  if (carrier_ && modemSignals_ && !modemCarrier()) hangUp();
  return carrier_;
}

bool DescriptorLine::modemCarrier() {
  int bits = 0;
  // A failed request counts as carrier present; only a successful reading with DCD off ends the
  // call.
  return ::ioctl(inFd_, TIOCMGET, &bits) != 0 || (bits & TIOCM_CD) != 0;
}

void DescriptorLine::drainOutput() {
  // One deadline covers both stages, emptying tx_ and then the tty's queue. At 2400 bits per
  // second 8N1 carries 240 bytes a second, so 480 queued bytes use about two of the three seconds.
  Instant deadline = clock_->steadyNow() + DRAIN_LIMIT;
  auto left = [&] { return millisecondsUntil(deadline, clock_->steadyNow()); };
  while (txHead_ < tx_.size() && carrierPresent() && left() > 0) {
    clock_->waitFor(outFd_, POLLOUT, std::chrono::milliseconds(std::min(ROOM_WAIT_MS, left())));
    writeSome();
  }
  // A tty's own queue goes out at the line's speed.
  int pending = 0;
  while (carrier_ && ::isatty(outFd_) && ::ioctl(outFd_, TIOCOUTQ, &pending) == 0 && pending > 0 &&
         left() > 0)
    clock_->waitFor(-1, 0, std::chrono::milliseconds(10));
}

void DescriptorLine::closePort(int) { release(); }

void DescriptorLine::flush() {
  flushing_ = true;
  capacity_ = TRANSMIT_BUFFER;
  writeSome();
}

void DescriptorLine::pump() {
  if (!carrier_) return;
  if (flushing_) writeSome();
  // A wait's answer is judged fresh on the steady clock; the throttle between waits, asked on
  // every output call, needs only the rough one.
  std::optional<short> waited;
  if (waited_.held()) waited = waited_.take(clock_->steadyNow(), LOOK_INTERVAL);
  Instant now = clock_->roughNow();
  if (!waited && now - lastLook_ < LOOK_INTERVAL) return;
  lastLook_ = now;
  bool room = rx_.size() - rxHead_ < RECEIVE_BUFFER;
  pollfd p{inFd_, static_cast<short>(room ? POLLIN | POLLRDHUP : POLLRDHUP), 0};
  // The wait asked for input only: with no room for it, the line is asked for the hang-up.
  if (waited && (room || (*waited & POLLIN) == 0)) {
    p.revents = *waited;
  } else if (::poll(&p, 1, 0) <= 0) {
    return;
  }
  if (p.revents & POLLIN) {
    char buffer[READ_CHUNK];
    ssize_t got = socket_ ? ::recv(inFd_, buffer, sizeof buffer, MSG_DONTWAIT)
                          : ::read(inFd_, buffer, sizeof buffer);
    if (got > 0) {
      received({buffer, static_cast<std::size_t>(got)});
    } else if (got == 0 || !transient(errno)) {
      hangUp();  // end of file, EIO from a tty whose other side is gone, ECONNRESET
    }
    return;
  }
  if (p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) hangUp();
}

void DescriptorLine::received(std::string_view bytes) {
  if (telnet_) {
    std::string keys;
    telnet_->receive(bytes, keys);
    rx_ += keys;
    if (txHead_ < tx_.size()) writeSome();  // the answers to the client's negotiation
  } else {
    rx_.append(bytes);
  }
}

void DescriptorLine::writeSome() {
  while (carrier_ && txHead_ < tx_.size()) {
    const char* from = tx_.data() + txHead_;
    std::size_t count = tx_.size() - txHead_;
    ssize_t put = outSocket_ ? ::send(outFd_, from, count, MSG_DONTWAIT | MSG_NOSIGNAL)
                             : ::write(outFd_, from, count);
    if (put > 0) {
      txHead_ += static_cast<std::size_t>(put);
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else if (put < 0 && !transient(errno)) {
      hangUp();  // EPIPE, EIO, ECONNRESET: the caller has gone
      return;
    } else {
      break;
    }
  }
  if (txHead_ == tx_.size()) {
    tx_.clear();
    txHead_ = 0;
    flushing_ = false;
  } else if (txHead_ >= capacity_) {
    tx_.erase(0, txHead_);
    txHead_ = 0;
  }
}

// While the caller takes nothing the wait goes on only as long as the visit's patience and the
// stall limit allow; past them the caller counts as gone, and what it did not take is dropped.
bool DescriptorLine::waitForRoom() {
  writeSome();
  // A connection that took the whole buffer keeps up: the rest of a long output goes in bulk
  // writes. One that fell behind gets the small buffer, so the game (and the sysop's screen) runs
  // no further ahead of a slow caller than before.
  capacity_ = carrier_ && txHead_ == tx_.size() ? BULK_TRANSMIT_BUFFER : TRANSMIT_BUFFER;
  Instant lastProgress = clock_->steadyNow();
  std::size_t waiting = tx_.size() - txHead_;
  while (full(2)) {
    if (!carrierPresent()) return false;
    Instant now = clock_->steadyNow();
    if (now - lastProgress >= SEND_STALL_LIMIT || (patience_ && !patience_())) {
      hangUp();
      return false;
    }
    clock_->waitFor(outFd_, POLLOUT, std::chrono::milliseconds(ROOM_WAIT_MS));
    writeSome();
    if (tx_.size() - txHead_ < waiting) lastProgress = clock_->steadyNow();
    waiting = tx_.size() - txHead_;
  }
  return carrier_;
}

void DescriptorLine::hangUp() {
  carrier_ = false;
  tx_.clear();
  txHead_ = 0;
  capacity_ = TRANSMIT_BUFFER;
}

}  // namespace cdy
