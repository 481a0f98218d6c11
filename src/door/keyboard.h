#pragma once
// The local (sysop's) keyboard as the PC console gave it: an ordinary key is its character; an
// extended key is a zero byte, then its scan code (F1..F10 3Bh..44h, Up 48h, Down 50h).

#include <cstdint>

namespace cdy {

class LocalKeyboard {
 public:
  virtual ~LocalKeyboard() = default;
  virtual bool keyPressed() = 0;
  virtual uint8_t readKey() = 0;  // only called when keyPressed()
  virtual int waitDescriptor() const { return -1; }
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
