#pragma once
// The host's module registry "VOR.DAT": one 1530-byte record of parallel arrays over 15 slots.

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"

namespace cdy {

inline constexpr int kModuleSlots = 15;

struct ModuleRegistry {
  static constexpr std::size_t kSize = 1530;

  std::array<uint8_t, kModuleSlots> slotNumber{};                 // 0
  std::array<PString<50>, kModuleSlots> unusedText{};             // 15
  std::array<PString<21>, kModuleSlots> displayName{};            // 780
  std::array<PString<20>, kModuleSlots> executable{};             // 1110
  std::array<uint8_t, kModuleSlots> unusedByte{};                 // 1425
  std::array<uint8_t, kModuleSlots> active{};                     // 1440
  std::array<uint8_t, kModuleSlots> unusedByte2{};                // 1455
  std::array<std::array<uint8_t, 4>, kModuleSlots> unusedLong{};  // 1470

  static ModuleRegistry newRegistry();  // the values of a newly created file
  static ModuleRegistry decode(ByteSpan bytes);
  void encode(MutableByteSpan bytes) const;
  friend bool operator==(const ModuleRegistry&, const ModuleRegistry&) = default;
};

// The host's settings "PXMAINT.DAT" (one 622-byte record); the module reads three fields.
struct HostSettings {
  static constexpr std::size_t kSize = 622;
  int32_t atmSkimPercent = 0;    // 224
  int32_t atmBreakInLimit = 0;   // 228
  int32_t workHoursCeiling = 0;  // 300
  static HostSettings decode(ByteSpan bytes);
};

}  // namespace cdy
