#pragma once
// The sysop's keyboard on a terminal. The terminal's key sequences become the PC keyboard's
// codes: an ordinary key its CP437 character, a function, arrow or editing key a zero byte and its
// scan code. A lone ESC is ESC once no more bytes follow within a short wait; sequences of keys
// the PC has no code for are dropped whole.

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

#include "base/clock.h"
#include "base/wait_result.h"
#include "door/keyboard.h"

namespace cdy {

// Whose keys a decoder reads: the sysop's terminal sends UTF-8, and Alt and a key as ESC and the
// key; a caller's terminal sends CP437 bytes as they are (or UTF-8, once the caller is known to
// send it), and an ESC followed by a key that starts no sequence is both keys (the caller's line
// may bring them in one read).
enum class KeySource : uint8_t { Terminal, Caller };

// Turns the bytes a terminal sends into PC key codes. Fed bytes with the time they arrived, so
// tests drive it without a terminal.
class KeyDecoder {
 public:
  using Time = Instant;
  // The local terminal's keys come in one write; a caller's line may split a key's sequence
  // across segments a round trip apart, so a caller's ESC waits longer (see callerEscapeWait).
  static constexpr std::chrono::milliseconds TERMINAL_ESCAPE_WAIT{30};
  static constexpr std::chrono::milliseconds CALLER_ESCAPE_WAIT{300};

  explicit KeyDecoder(KeySource source = KeySource::Terminal)
      : source_(source),
        utf8_(source == KeySource::Terminal),
        escapeWait_(source == KeySource::Terminal ? TERMINAL_ESCAPE_WAIT : CALLER_ESCAPE_WAIT) {}

  // Whether bytes of 80h and up are UTF-8 (turned into the code page) or CP437 as they are.
  void takeUtf8(bool utf8) { utf8_ = utf8; }
  void setEscapeWait(std::chrono::milliseconds wait) { escapeWait_ = wait; }
  std::chrono::milliseconds escapeWait() const { return escapeWait_; }

  void feed(uint8_t byte, Time now);
  // Settles what is held once nothing more has come for the ESC wait: a lone ESC is the ESC key,
  // a part of a sequence is dropped.
  void expire(Time now);
  bool holding() const { return !held_.empty(); }
  // When what is held is settled: the ESC wait after the last byte for an escape sequence; for
  // a UTF-8 character at least UTF8_WAIT, since nothing but a slow line splits one (and a lone
  // lead byte is no key of its own to decide).
  Time deadline() const;
  static constexpr std::chrono::milliseconds UTF8_WAIT{1000};

  bool hasKey() const { return !keys_.empty(); }
  uint8_t nextKey();  // 0 when there is none

 private:
  void start(uint8_t byte);
  void continueEscape(uint8_t byte);
  void continueUtf8(uint8_t byte);
  void finishSequence();
  void extended(uint8_t scanCode);

  KeySource source_;
  bool utf8_;
  std::chrono::milliseconds escapeWait_;
  std::string held_;  // an escape sequence or a UTF-8 character not yet complete
  std::size_t utf8Length_ = 0;
  bool skipping_ = false;  // inside an over-long sequence, dropping up to its final byte
  Time lastByte_{};
  std::deque<uint8_t> keys_;
};

// The local keyboard over a terminal descriptor (raw mode is the terminal's business). Reads
// never block, except to wait out the short ESC decision. The polling loop asks for a key many
// times in a row between idle waits; the descriptor is looked at no more often than once per
// LOOK_INTERVAL, so a burst of passes costs one system call instead of a hundred.
class TerminalKeyboard final : public LocalKeyboard {
 public:
  static constexpr std::chrono::microseconds LOOK_INTERVAL{200};

  explicit TerminalKeyboard(int fd, Clock& clock = systemClock());
  bool keyPressed() override;
  uint8_t readKey() override;
  // -1 once the terminal has gone (end of file, hang-up), so idle waits do not spin on it.
  int waitDescriptor() const override { return closed_ ? -1 : fd_; }
  bool gone() const override { return closed_; }
  void waitEnded(short revents) override { waited_.note(revents, clock_.steadyNow()); }

 private:
  void fill();
  bool readAvailable();
  bool readAfter(short revents);

  int fd_;
  Clock& clock_;
  bool isTerminal_;
  bool closed_ = false;
  Instant lastLook_{};
  WaitResult waited_;
  KeyDecoder decoder_;
};

}  // namespace cdy
