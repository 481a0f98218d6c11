#include "data/registry_file.h"

#include <array>

#include "base/file_names.h"
#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::string_view kRegistryFile = "VOR.DAT";
constexpr std::string_view kRegistryTag = "zf";
constexpr std::string_view kHostSettingsFile = "PXMAINT.DAT";
constexpr std::string_view kHostSettingsTag = "tf";

}  // namespace

ModuleRegistry readModuleRegistryFile(Console& console) {
  if (fileExists(kRegistryFile))
    return readSharedRecord<ModuleRegistry>(console, kRegistryFile, kRegistryTag, 0);
  ModuleRegistry registry = ModuleRegistry::newRegistry();
  std::array<uint8_t, ModuleRegistry::kSize> bytes{};
  registry.encode(bytes);
  SharedFile f(console, kRegistryFile, false);
  f.open(OpenMode::Create, kRegistryTag);
  f.writeRecord(ModuleRegistry::kSize, 0, bytes);
  f.close();
  return registry;
}

HostSettings readHostSettingsFile(Console& console) {
  if (!fileExists(kHostSettingsFile)) return HostSettings{};
  return readSharedRecord<HostSettings>(console, kHostSettingsFile, kHostSettingsTag, 0);
}

}  // namespace cdy
