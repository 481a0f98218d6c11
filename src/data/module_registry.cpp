/*
 * Converts the module registry and the host's settings from file bytes through the field tables in
 * the header, supplies a new registry's starting values, and brings settings into range. Settings
 * are only decoded here, so keepSettingsInRange changes the struct and not the file.
 */
#include "data/module_registry.h"

#include <algorithm>

namespace cdy {
namespace {

// The value an unused byte of a new registry holds.
constexpr uint8_t NEW_UNUSED_BYTE = 20;

}  // namespace

ModuleRegistry ModuleRegistry::newRegistry() {
  ModuleRegistry r;
  for (std::size_t i = 0; i < MODULE_SLOTS; ++i) {
    // Slot numbers start at 0, so the last slot holds 14.
    r.slotNumber[i] = static_cast<uint8_t>(i);
    r.unusedByte[i] = NEW_UNUSED_BYTE;
  }
  return r;
}

ModuleRegistry ModuleRegistry::decode(ByteSpan bytes) {
  return decodeFields<ModuleRegistry>(MODULE_REGISTRY_FIELDS, bytes);
}

void ModuleRegistry::encode(MutableByteSpan bytes) const {
  encodeFields(MODULE_REGISTRY_FIELDS, *this, bytes);
}

HostSettings HostSettings::decode(ByteSpan bytes) {
  return decodeFields<HostSettings>(HOST_SETTINGS_FIELDS, bytes);
}

std::vector<std::string> keepSettingsInRange(HostSettings& settings) {
  std::vector<std::string> notices;
  for (const HostSettingRange& range : HOST_SETTING_RANGES) {
    int32_t& value = settings.*range.field;
    int32_t kept = std::clamp(value, range.lowest, range.highest);
    if (kept == value) continue;
    // The notice is built before the assignment because it quotes the old value: a
    // workHoursCeiling of -5 is reported as -5 and then becomes 0.
    notices.push_back("PXMAINT.DAT: " + std::string(range.name) + " " + std::to_string(value) +
                      " is outside " + std::to_string(range.lowest) + ".." +
                      std::to_string(range.highest) + "; " + std::to_string(kept) + " is used.");
    value = kept;
  }
  return notices;
}

}  // namespace cdy
