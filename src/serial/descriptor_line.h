#pragma once
// A caller's line over Linux descriptors, shared by every back-end: a transmit buffer that gathers
// the caller's bytes into few writes and is written without blocking, a receive queue
// filled by non-blocking reads, the telnet layer when the connection speaks it, and the carrier:
// the connection open (a hangup in any form drops it for good) and, on a line with modem signals,
// DCD.

#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/wait_result.h"
#include "serial/telnet_filter.h"
#include "serial/transport.h"

namespace cdy {

// The caller's bytes go out when this many are gathered, so that the start of a long output leaves
// while the rest is made. Past the first full buffer since the last flush the output is a long
// one, and while the connection takes each write whole it goes in writes of BULK_TRANSMIT_BUFFER:
// every write costs the system its own push through the connection.
inline constexpr std::size_t TRANSMIT_BUFFER = 2048;
inline constexpr std::size_t BULK_TRANSMIT_BUFFER = 4096;
// The caller's bytes not yet taken by the game are read in while fewer than this many wait; the
// rest stay with the system, which holds the sender back, so a flood never grows the door.
inline constexpr std::size_t RECEIVE_BUFFER = 2048;
// The exit's drain gives up after this long (the caller may have stopped reading).
inline constexpr std::chrono::milliseconds DRAIN_LIMIT{3000};
// A caller that takes no byte at all for this long while the door waits to send counts as gone:
// a terminal program stopped or a connection that holds everything back.
inline constexpr std::chrono::seconds SEND_STALL_LIMIT{60};
// The line is looked at (a read, a hangup) at most this often: the polling loop asks for the
// carrier and a byte hundreds of times in a millisecond, and each look is a system call. Between
// waits it is measured on the rough clock, so while output goes on the line is looked at once a
// tick of the system's clock (1 to 4 ms); the pass after a wait reads what the wait saw at once.
inline constexpr std::chrono::microseconds LOOK_INTERVAL{500};

// The tty speed for a rate in bits per second: held to 300..115200 and taken to the nearest
// standard rate (the lower on a tie).
speed_t ttySpeed(int32_t bitsPerSecond);

class DescriptorLine : public Transport {
 public:
  ~DescriptorLine() override;
  // The clock the line's throttle and the drain's limit are measured by (the machine's unless
  // the door gives its own).
  void useClock(Clock& clock) { clock_ = &clock; }
  // Asked while a send waits for room: false when the visit may wait no longer (its time is up,
  // the caller has been idle too long). The caller then counts as gone, like one that took
  // nothing for SEND_STALL_LIMIT.
  void setPatience(std::function<bool()> patience) { patience_ = std::move(patience); }

  void setSpeed(int32_t bitsPerSecond) override;
  void sendByte(uint8_t byte) override;
  void sendBytes(std::string_view bytes) override;
  bool byteWaiting() override;
  uint8_t receiveByte() override;
  bool carrierPresent() override;
  void drainOutput() override;
  void closePort(int port) override;
  int waitDescriptor() const override { return inFd_; }
  void waitEnded(short revents) override { waited_.note(revents, clock_->steadyNow()); }
  void flush() override;

  // Why the last open failed, for the sysop.
  const std::string& openError() const { return openError_; }
  bool speaksTelnet() const { return telnet_ != nullptr; }

 protected:
  // What the door does to a tty it takes over (undone at closePort).
  enum class Setup {
    None,  // used as it is
    Raw,   // raw 8N1: no echo, no line editing, no output changes (a handed-over terminal)
    Line   // raw 8N1, and the door's own serial line: receiver on, CTS flow control, no modem
           // control of the open (the carrier is read as DCD instead)
  };
  // Takes the descriptors over (both may be the same); `ownFds` closes them at closePort.
  void attach(int inFd, int outFd, bool ownFds, Setup setup, bool telnet);
  bool failOpen(const std::string& what);
  void release();

  std::string openError_;

 private:
  void pump();
  void received(std::string_view bytes);
  void writeSome();
  bool waitForRoom();
  bool full(std::size_t adding) const { return tx_.size() - txHead_ + adding > capacity_; }
  void hangUp();
  bool modemCarrier();

  int inFd_ = -1;
  int outFd_ = -1;
  bool ownFds_ = false;
  bool socket_ = false;     // the input is a socket
  bool outSocket_ = false;  // the output is a socket
  bool modemSignals_ = false;
  bool carrier_ = false;
  std::optional<termios> savedTermios_;
  int termiosFd_ = -1;
  std::string rx_;
  std::size_t rxHead_ = 0;
  // Bytes for the caller are gathered and written when the buffer is full or when the door flushes
  // (before every wait); what a full connection left of a flush goes out as room comes.
  std::string tx_;
  std::size_t txHead_ = 0;
  std::size_t capacity_ = TRANSMIT_BUFFER;
  bool flushing_ = false;
  std::unique_ptr<TelnetFilter> telnet_;
  Clock* clock_ = &systemClock();
  std::function<bool()> patience_;
  Instant lastLook_{};
  WaitResult waited_;
};

}  // namespace cdy
