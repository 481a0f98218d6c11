#pragma once
// What the door's output keeps between writes: where it goes, the colours on each side, the
// ANSI-art mode and the pacing of a screen's first part.

#include <cstddef>
#include <cstdint>

namespace cdy {

struct DoorOutputState {
  bool localOnly = true;
  uint8_t remoteFg = 7;
  uint8_t remoteBg = 0;
  uint16_t localFg = 7;
  uint16_t localBg = 0;
  bool localColor = true;
  bool localAnsi = false;
  bool localScreenOff = false;
  bool callerUtf8 = false;  // the caller's terminal shows UTF-8: shown bytes go as their glyphs
  // Bytes written since the program last waited (to the caller and the local screen), and
  // whether the first part of them has been sent on ahead.
  std::size_t writtenSinceWait = 0;
  bool firstPartSent = false;
};

}  // namespace cdy
