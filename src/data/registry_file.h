#pragma once
// The host's files the module reads: the module registry with the hidden hand-off to another
// module, and the host settings.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void loadModuleRegistry(Session& s);         // also takes returnSlot from parameter 11
bool slotNamesThisModule(const Session& s);  // slot moduleSlot holds "CDY.EXE"
void handOff(Session& s);
// The host's settings "PXMAINT.DAT" when the file exists (tag "tf"); otherwise all three are 0.
void loadHostSettings(Session& s);

}  // namespace cdy
