#pragma once
// Door initialisation: the control file and switches, local mode or a caller on a line, the
// line opened and set up, the RIP probe, the starting colours and clock, and the door layer's exit
// procedure that drains and releases the line and restores the local screen at the end.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ending.h"
#include "base/text.h"
#include "door/door.h"

namespace cdy {

// What start-up hands the door layer from the command line.
struct DoorStart {
  bool forceLocal = false;   // local mode whatever the port
  uint8_t commPort = 0;      // command-line parameter 7; 0 is local mode
  uint8_t graphicsMode = 3;  // command-line parameter 5
  std::vector<std::string>
      arguments;            // every command-line parameter in order; "/" ones are switches
  uint8_t multitasker = 0;  // as detectMultitasker found it
  // What the program running the door sets once the door is up: the minutes the caller has left
  // (command-line parameter 6) and the status line's colours from then on. None: left as the
  // door layer's defaults and the control file have them.
  std::optional<int16_t> minutesLeft;
  struct StatusColors {
    uint8_t foreground;
    uint8_t background;
  };
  std::optional<StatusColors> statusColors;
};

// Brings the door layer up for one call and installs doorExitProcedure on `exits`. Ends the
// program (exit code 0, nothing saved) when the control file is unusable or the line cannot be
// opened. When the caller's connection is this process's standard input/output, door.console
// becomes false: the local screen is then kept in memory only and must not be painted.
void initDoor(Door& door, ExitChain& exits, std::string_view controlFileName,
              const DoorStart& start);

// Drains and releases the line (the descriptor stays open with XFOSSIL) and restores the local
// screen.
void doorExitProcedure(Door& door);

}  // namespace cdy
