#pragma once
// The host's files the module reads: the module registry "VOR.DAT" and the host settings
// "PXMAINT.DAT".

#include <string_view>

#include "base/console.h"
#include "data/module_registry.h"

namespace cdy {

// The registry; a directory without one gets a new, empty registry file.
ModuleRegistry readModuleRegistryFile(Console& console);
// The host's settings when the file exists (tag "tf"); otherwise all three are 0.
HostSettings readHostSettingsFile(Console& console);

}  // namespace cdy
