/*
 * Reads two host files, each as a single record at index 0, which differ in what a missing file
 * means: the registry is created and written, while the settings just come back as defaults.
 */
#include "data/registry_file.h"

#include <array>

#include "base/file_names.h"
#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::string_view REGISTRY_FILE = "VOR.DAT";
constexpr std::string_view REGISTRY_TAG = "zf";
constexpr std::string_view HOST_SETTINGS_FILE = "PXMAINT.DAT";
constexpr std::string_view HOST_SETTINGS_TAG = "tf";

}  // namespace

ModuleRegistry readModuleRegistryFile(Console& console) {
  if (fileExists(REGISTRY_FILE))
    return readSharedRecord<ModuleRegistry>(console, REGISTRY_FILE, REGISTRY_TAG, 0);
  ModuleRegistry registry = ModuleRegistry::newRegistry();
  std::array<uint8_t, ModuleRegistry::SIZE> bytes{};
  registry.encode(bytes);
  // Create writes to a temporary file that close renames into place, so no reader finds a
  // half-written registry.
  SharedFile f(console, REGISTRY_FILE, false);
  f.open(OpenMode::Create, REGISTRY_TAG);
  f.writeRecord(ModuleRegistry::SIZE, 0, bytes);
  f.close();
  return registry;
}

HostSettings readHostSettingsFile(Console& console) {
  if (!fileExists(HOST_SETTINGS_FILE)) return HostSettings{};
  return readSharedRecord<HostSettings>(console, HOST_SETTINGS_FILE, HOST_SETTINGS_TAG, 0);
}

}  // namespace cdy
