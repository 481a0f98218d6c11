#pragma once
// The door layer's settings: defaults, then the command-line switches, then the node's control
// file.

#include <array>
#include <cstdint>
#include <string>

#include "base/text.h"

namespace cdy {

struct DoorConfig {
  uint8_t commPort = 0;
  bool timeChecks = true;  // STATUS
  bool localColor = true;  // COLOR / MONO
  bool fossilDriver = false;
  bool xfossil = false;
  bool digiDriver = false;
  int32_t lockedBaud = 0;
  std::array<uint16_t, 4> portBase{0x3F8, 0x2F8, 0x3E8, 0x2E8};
  std::array<uint8_t, 4> portIrq{4, 3, 4, 3};
  uint8_t statusFg = 7;
  uint8_t statusBg = 1;
  bool directVideo = true;
  bool ripLocal = false;
  bool localScreenOff = false;
  bool keepDosIdle = false;
  Text nameInsert;  // at most 2 characters
};

}  // namespace cdy
