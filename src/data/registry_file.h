#pragma once
// The module registry file and the hidden hand-off to another module.

#include <cstdint>
#include <string_view>

#include "frame/session.h"

namespace cdy {

void loadModuleRegistry(Session& s);         // also takes returnSlot from parameter 11
bool slotNamesThisModule(const Session& s);  // slot moduleSlot holds "CDY.EXE"
void handOff(Session& s);

}  // namespace cdy
