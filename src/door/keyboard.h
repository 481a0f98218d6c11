#pragma once
// The local (sysop's) keyboard as the PC console gave it: an ordinary key is its character; an
// extended key is a zero byte, then its scan code (F1..F10 3Bh..44h, Up 48h, Down 50h).

#include <cstdint>

namespace cdy {

// PC scan codes of the extended keys.
inline constexpr uint8_t SCAN_F1 = 0x3B;  // F2..F10 follow: 3Ch..44h
inline constexpr uint8_t SCAN_HOME = 0x47;
inline constexpr uint8_t SCAN_UP = 0x48;
inline constexpr uint8_t SCAN_PAGE_UP = 0x49;
inline constexpr uint8_t SCAN_LEFT = 0x4B;
inline constexpr uint8_t SCAN_RIGHT = 0x4D;
inline constexpr uint8_t SCAN_END = 0x4F;
inline constexpr uint8_t SCAN_DOWN = 0x50;
inline constexpr uint8_t SCAN_PAGE_DOWN = 0x51;
inline constexpr uint8_t SCAN_INSERT = 0x52;
inline constexpr uint8_t SCAN_DELETE = 0x53;
inline constexpr uint8_t SCAN_SHIFT_TAB = 0x0F;
inline constexpr uint8_t SCAN_CTRL_2 = 0x03;  // Ctrl-@, the key that types NUL

class LocalKeyboard {
 public:
  virtual ~LocalKeyboard() = default;
  virtual bool keyPressed() = 0;
  virtual uint8_t readKey() = 0;  // only called when keyPressed()
  virtual int waitDescriptor() const { return -1; }
  // What an idle wait on that descriptor saw of it (poll's revents; 0 when the wait ended with
  // nothing there), told just after the wait, for the next look to take instead of asking again.
  virtual void waitEnded(short /*revents*/) {}
  // True once the keyboard's terminal has gone (end of input, hang-up, a read error).
  virtual bool gone() const { return false; }
};

class NoKeyboard final : public LocalKeyboard {
 public:
  bool keyPressed() override { return false; }
  uint8_t readKey() override { return 0; }
};

// Gives up the rest of the time slice while the polling loop is idle.
class Idler {
 public:
  virtual ~Idler() = default;
  virtual void releaseTimeSlice() = 0;
};

}  // namespace cdy
