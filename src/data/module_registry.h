#pragma once
// The host's module registry "VOR.DAT": one 1530-byte record of parallel arrays over 15 slots.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/bytes.h"
#include "base/record_fields.h"

namespace cdy {

inline constexpr int MODULE_SLOTS = 15;

struct ModuleRegistry {
  static constexpr std::size_t SIZE = 1530;

  std::array<uint8_t, MODULE_SLOTS> slotNumber{};
  std::array<PString<50>, MODULE_SLOTS> unusedText{};
  std::array<PString<21>, MODULE_SLOTS> displayName{};
  std::array<PString<20>, MODULE_SLOTS> executable{};
  std::array<uint8_t, MODULE_SLOTS> unusedByte{};
  std::array<uint8_t, MODULE_SLOTS> active{};
  std::array<uint8_t, MODULE_SLOTS> unusedByte2{};
  std::array<std::array<uint8_t, 4>, MODULE_SLOTS> unusedLong{};

  static ModuleRegistry newRegistry();  // the values of a newly created file
  static ModuleRegistry decode(ByteSpan bytes);
  void encode(MutableByteSpan bytes) const;
  friend bool operator==(const ModuleRegistry&, const ModuleRegistry&) = default;
};

// The registry's layout: slot i's entry of each array at the array's offset + i * its width.
inline constexpr auto MODULE_REGISTRY_FIELDS = std::tuple{
    field("slotNumber", 0, &ModuleRegistry::slotNumber),
    field("unusedText", 15, &ModuleRegistry::unusedText),
    field("displayName", 780, &ModuleRegistry::displayName),
    field("executable", 1110, &ModuleRegistry::executable),
    field("unusedByte", 1425, &ModuleRegistry::unusedByte),
    field("active", 1440, &ModuleRegistry::active),
    field("unusedByte2", 1455, &ModuleRegistry::unusedByte2),
    field("unusedLong", 1470, &ModuleRegistry::unusedLong),
};
static_assert(fieldsTile(MODULE_REGISTRY_FIELDS, ModuleRegistry::SIZE));

// The host's settings "PXMAINT.DAT" (one 622-byte record); the module reads three fields.
struct HostSettings {
  static constexpr std::size_t SIZE = 622;
  int32_t atmSkimPercent = 0;
  int32_t atmBreakInLimit = 0;
  int32_t workHoursCeiling = 0;
  static HostSettings decode(ByteSpan bytes);
};

// The three fields the module reads, at their places in the host's record.
inline constexpr auto HOST_SETTINGS_FIELDS = std::tuple{
    field("atmSkimPercent", 224, &HostSettings::atmSkimPercent),
    field("atmBreakInLimit", 228, &HostSettings::atmBreakInLimit),
    field("workHoursCeiling", 300, &HostSettings::workHoursCeiling),
};
static_assert(fieldsFit(HOST_SETTINGS_FIELDS, HostSettings::SIZE));

// The range each setting has a meaning in: a percentage of a balance; a count of break-ins,
// which the player record counts in one byte; a number of work hours, which the record holds in
// 16 bits.
struct HostSettingRange {
  std::string_view name;
  int32_t HostSettings::*field;
  int32_t lowest;
  int32_t highest;
};
inline constexpr HostSettingRange HOST_SETTING_RANGES[] = {
    {"atmSkimPercent", &HostSettings::atmSkimPercent, 0, 100},
    {"atmBreakInLimit", &HostSettings::atmBreakInLimit, 0, 255},
    {"workHoursCeiling", &HostSettings::workHoursCeiling, 0, 32767},
};

// Each setting outside its range taken as the nearest end of it; one line for the sysop per
// setting so taken ("PXMAINT.DAT: atmSkimPercent 1000 is outside 0..100; 100 is used.").
std::vector<std::string> keepSettingsInRange(HostSettings& settings);

}  // namespace cdy
