#pragma once
// The node's control file read for a door: the settings the switches and the file leave, or the
// configuration error shown on the sysop's screen before the door ends.

#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"
#include "door/door_config.h"

namespace cdy {

// Fills door.config: the defaults (commPort keeps its value), the switches, then the control
// file `name` (after the /M insertion; "door.ctl" when it does not exist). A missing file or an
// error is reported on the local console and ends the program with exit code 0; a missing file
// is followed by where it was looked for and how to make one. Returns the warnings of switches
// the door does not have and of lines with keys the file does not have, for the sysop.
std::vector<std::string> readDoorConfig(Door& door, std::string_view name,
                                        const std::vector<std::string>& arguments);

// The report of a configuration error on the local console: bells, "ERROR: " and the message,
// bells, then a 2-second wait.
void reportConfigError(Door& door, std::string_view message);

}  // namespace cdy
