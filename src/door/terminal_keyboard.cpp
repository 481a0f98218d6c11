#include "door/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "base/cp437.h"
#include "base/keys.h"

namespace cdy {
namespace {

constexpr std::size_t LONGEST_SEQUENCE = 16;

struct SequenceKey {
  std::string_view sequence;
  uint8_t scanCode;
};

// xterm, VT220/rxvt and Linux console forms of the keys the PC has scan codes for.
constexpr SequenceKey SEQUENCE_KEYS[] = {
    {"\x1B[A", SCAN_UP},       {"\x1BOA", SCAN_UP},         {"\x1B[B", SCAN_DOWN},
    {"\x1BOB", SCAN_DOWN},     {"\x1B[C", SCAN_RIGHT},      {"\x1BOC", SCAN_RIGHT},
    {"\x1B[D", SCAN_LEFT},     {"\x1BOD", SCAN_LEFT},       {"\x1B[H", SCAN_HOME},
    {"\x1BOH", SCAN_HOME},     {"\x1B[1~", SCAN_HOME},      {"\x1B[7~", SCAN_HOME},
    {"\x1B[F", SCAN_END},      {"\x1BOF", SCAN_END},        {"\x1B[4~", SCAN_END},
    {"\x1B[8~", SCAN_END},     {"\x1B[2~", SCAN_INSERT},    {"\x1B[3~", SCAN_DELETE},
    {"\x1B[5~", SCAN_PAGE_UP}, {"\x1B[6~", SCAN_PAGE_DOWN}, {"\x1B[Z", SCAN_SHIFT_TAB},
    {"\x1BOP", SCAN_F1},       {"\x1BOQ", SCAN_F1 + 1},     {"\x1BOR", SCAN_F1 + 2},
    {"\x1BOS", SCAN_F1 + 3},   {"\x1B[11~", SCAN_F1},       {"\x1B[12~", SCAN_F1 + 1},
    {"\x1B[13~", SCAN_F1 + 2}, {"\x1B[14~", SCAN_F1 + 3},   {"\x1B[15~", SCAN_F1 + 4},
    {"\x1B[17~", SCAN_F1 + 5}, {"\x1B[18~", SCAN_F1 + 6},   {"\x1B[19~", SCAN_F1 + 7},
    {"\x1B[20~", SCAN_F1 + 8}, {"\x1B[21~", SCAN_F1 + 9},   {"\x1B[[A", SCAN_F1},
    {"\x1B[[B", SCAN_F1 + 1},  {"\x1B[[C", SCAN_F1 + 2},    {"\x1B[[D", SCAN_F1 + 3},
    {"\x1B[[E", SCAN_F1 + 4},
};

bool isFinal(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool isParameterOrIntermediate(uint8_t b) { return b >= 0x20 && b <= 0x3F; }

// The number of bytes of a UTF-8 character from its lead byte; 0 for a byte that cannot lead.
std::size_t utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

char32_t decodeUtf8(std::string_view s) {
  auto lead = static_cast<uint8_t>(s[0]);
  char32_t cp = lead & (0x7F >> s.size());
  for (std::size_t i = 1; i < s.size(); ++i) cp = (cp << 6) | (static_cast<uint8_t>(s[i]) & 0x3F);
  return cp;
}

}  // namespace

uint8_t KeyDecoder::nextKey() {
  if (keys_.empty()) return 0;
  uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::extended(uint8_t scanCode) {
  keys_.push_back(0);
  keys_.push_back(scanCode);
}

void KeyDecoder::feed(uint8_t byte, Time now) {
  lastByte_ = now;
  if (skipping_) {
    if (isFinal(byte)) skipping_ = false;
    if (isFinal(byte) || isParameterOrIntermediate(byte)) return;
    skipping_ = false;  // a broken sequence: the byte is a key of its own
  }
  if (held_.empty()) {
    start(byte);
  } else if (static_cast<uint8_t>(held_[0]) == KEY_ESCAPE) {
    continueEscape(byte);
  } else {
    continueUtf8(byte);
  }
}

void KeyDecoder::start(uint8_t byte) {
  if (byte == KEY_ESCAPE) {
    held_.assign(1, static_cast<char>(byte));
  } else if (byte == KEY_DELETE) {
    keys_.push_back(KEY_BACKSPACE);  // the terminal's backspace key
  } else if (byte == 0) {
    extended(SCAN_CTRL_2);  // a bare NUL would read as the start of an extended key
  } else if (byte < 0x80 || !utf8_) {
    keys_.push_back(byte);
  } else if ((utf8Length_ = utf8Length(byte)) != 0) {
    held_.assign(1, static_cast<char>(byte));
  }
  // Any other byte of 80h and up is not a character the terminal sends on its own: dropped.
}

void KeyDecoder::continueEscape(uint8_t byte) {
  if (held_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      held_ += static_cast<char>(byte);
    } else if (byte >= 0x20 && byte < 0x7F && source_ == KeySource::Terminal) {
      held_.clear();  // Alt and a key: the PC's Alt keys have no meaning here
    } else {
      held_.clear();
      keys_.push_back(KEY_ESCAPE);
      start(byte);
    }
    return;
  }
  bool linuxFunctionKey = held_ == "\x1B[[";
  if (held_ == "\x1B[" && byte == '[') {
    held_ += static_cast<char>(byte);
  } else if (linuxFunctionKey ? byte >= 0x20 && byte < 0x7F : isFinal(byte)) {
    held_ += static_cast<char>(byte);
    finishSequence();
  } else if (isParameterOrIntermediate(byte)) {
    held_ += static_cast<char>(byte);
    if (held_.size() > LONGEST_SEQUENCE) {
      held_.clear();
      skipping_ = true;
    }
  } else {
    held_.clear();  // broken off by a control byte, which counts as a key of its own
    start(byte);
  }
}

void KeyDecoder::continueUtf8(uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    held_.clear();  // not a continuation: the broken character is dropped
    start(byte);
    return;
  }
  held_ += static_cast<char>(byte);
  if (held_.size() < utf8Length_) return;
  int cp437 = cp437ByteOf(decodeUtf8(held_));
  held_.clear();
  if (cp437 >= 0) keys_.push_back(static_cast<uint8_t>(cp437));
}

void KeyDecoder::finishSequence() {
  for (const auto& key : SEQUENCE_KEYS)
    if (key.sequence == held_) extended(key.scanCode);
  held_.clear();  // an unknown sequence is dropped whole
}

KeyDecoder::Time KeyDecoder::deadline() const {
  bool escape = !held_.empty() && static_cast<uint8_t>(held_[0]) == KEY_ESCAPE;
  return lastByte_ + (escape ? escapeWait_ : std::max(escapeWait_, UTF8_WAIT));
}

void KeyDecoder::expire(Time now) {
  if (held_.empty() || now < deadline()) return;
  if (held_ == "\x1B") keys_.push_back(KEY_ESCAPE);
  held_.clear();
}

TerminalKeyboard::TerminalKeyboard(int fd, Clock& clock)
    : fd_(fd), clock_(clock), isTerminal_(fd >= 0 && ::isatty(fd) == 1) {}

// Reads what the terminal has sent; false when nothing came.
bool TerminalKeyboard::readAvailable() {
  if (closed_) return false;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  return readAfter(p.revents);
}

// Reads what a look at the terminal (its poll revents) found there.
bool TerminalKeyboard::readAfter(short revents) {
  if (closed_ || revents == 0) return false;
  if ((revents & POLLIN) == 0) {
    closed_ = (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    return false;
  }
  uint8_t buffer[256];
  ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n == 0) {
    // The end of the input; on a terminal only with a hang-up, since a raw terminal's read also
    // gives nothing when another reader took the bytes first.
    closed_ = !isTerminal_ || (revents & POLLHUP) != 0;
    return false;
  }
  if (n < 0) {
    closed_ = errno != EINTR && errno != EAGAIN;  // EIO: the terminal has gone
    return false;
  }
  Instant now = clock_.steadyNow();
  for (ssize_t i = 0; i < n; ++i) decoder_.feed(buffer[i], now);
  return true;
}

void TerminalKeyboard::fill() {
  Instant now = clock_.steadyNow();
  std::optional<short> waited = waited_.take(now, LOOK_INTERVAL);
  if (!waited && now - lastLook_ < LOOK_INTERVAL) return;
  lastLook_ = now;
  if (waited) {
    readAfter(*waited);
  } else {
    readAvailable();
  }
  // Part of a sequence is waiting for the rest: wait for it, briefly, so the ESC key is decided.
  while (decoder_.holding()) {
    int left = millisecondsUntil(decoder_.deadline(), clock_.steadyNow());
    // What the wait saw is read at once; a wait that saw nothing leaves the look to be made.
    short seen = left > 0 ? clock_.waitFor(fd_, POLLIN, std::chrono::milliseconds(left)) : 0;
    bool got = seen != 0 ? readAfter(seen) : readAvailable();
    if (closed_ || (!got && clock_.steadyNow() >= decoder_.deadline())) {
      decoder_.expire(decoder_.deadline());
      break;
    }
  }
}

bool TerminalKeyboard::keyPressed() {
  if (!decoder_.hasKey()) fill();
  return decoder_.hasKey();
}

uint8_t TerminalKeyboard::readKey() {
  if (!decoder_.hasKey()) fill();
  return decoder_.nextKey();
}

}  // namespace cdy
