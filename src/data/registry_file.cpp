#include "data/registry_file.h"

#include <array>

#include "base/ending.h"
#include "data/file_names.h"
#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::string_view kRegistryFile = "VOR.DAT";
constexpr std::string_view kRegistryTag = "zf";
constexpr std::string_view kThisModule = "CDY.EXE";
constexpr std::size_t kReturnSlotParameter = 11;
constexpr std::string_view kHostSettingsFile = "PXMAINT.DAT";
constexpr std::string_view kHostSettingsTag = "tf";

// The module the hidden hand-off key leads to, by rank 1..10.
constexpr std::array<std::string_view, 10> kHandOffByRank = {
    "KELP.EXE",  "VANTO.EXE", "MURO.EXE", "ZINN.EXE",  "VANTO.EXE",
    "QUASK.EXE", "DROLL.EXE", "KELP.EXE", "VANTO.EXE", "PYX.EXE"};

bool isSlot(int32_t value) { return value >= 0 && value < kModuleSlots; }

}  // namespace

void loadModuleRegistry(Session& s) {
  Visit& v = s.visit;
  if (fileExists(kRegistryFile)) {
    v.registry = readSharedRecord<ModuleRegistry>(s.door, kRegistryFile, kRegistryTag, 0);
  } else {
    v.registry = ModuleRegistry::newRegistry();
    std::array<uint8_t, ModuleRegistry::kSize> bytes{};
    v.registry.encode(bytes);
    SharedFile f(s, kRegistryFile, false);
    f.open(OpenMode::Create, kRegistryTag);
    f.writeRecord(ModuleRegistry::kSize, 0, bytes);
    f.close();
  }
  // A return slot outside the registry is left to start-up to refuse; it never indexes it.
  if (v.args.size() >= kReturnSlotParameter) {
    int32_t slot = textToNumber(v.args[kReturnSlotParameter - 1]);
    v.returnSlot = isSlot(slot) ? static_cast<uint8_t>(slot) : 0;
  }
}

bool slotNamesThisModule(const Session& s) {
  const Visit& v = s.visit;
  if (!isSlot(v.moduleSlot)) return false;
  return v.registry.executable[static_cast<std::size_t>(v.moduleSlot)].text() == kThisModule;
}

void handOff(Session& s) {
  Visit& v = s.visit;
  if (!v.live()) return;
  if (v.player.rank < 1 || v.player.rank > kHandOffByRank.size()) return;
  std::string_view target = kHandOffByRank[v.player.rank - 1u];
  for (std::size_t slot = 0; slot < kModuleSlots; ++slot) {
    if (v.registry.executable[slot].text() == target && v.registry.active[slot] != 0) {
      v.player.nextModule = static_cast<uint8_t>(slot);
      endProgram(0);
    }
  }
}

void loadHostSettings(Session& s) {
  s.visit.hostSettings = HostSettings{};
  if (!fileExists(kHostSettingsFile)) return;
  s.visit.hostSettings =
      readSharedRecord<HostSettings>(s.door, kHostSettingsFile, kHostSettingsTag, 0);
}

}  // namespace cdy
