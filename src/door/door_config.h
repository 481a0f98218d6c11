#pragma once
// The door layer's settings: defaults, then the command-line switches, then the node's control
// file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "serial/line_settings.h"

namespace cdy {

// The line settings are the handed-over connection's: STDIO or /S (standard input/output),
// DESCRIPTOR n or /Dn, CONNECT host port or /K; TELNET or /T; XFOSSIL.
// What the caller's terminal shows: the PC's code page as it is (every byte test of the door is
// of this), UTF-8 (each shown byte sent as the glyph the local screen draws for it, typed UTF-8
// taken into the code page), or whichever the terminal answers at the start.
enum class Charset : uint8_t { Cp437, Utf8, Auto };

struct DoorConfig : LineSettings {
  uint8_t commPort = 0;
  bool timeChecks = true;  // STATUS
  bool localColor = true;  // COLOR / MONO
  bool fossilDriver = false;
  bool digiDriver = false;
  int32_t lockedBaud = 0;
  std::array<uint16_t, 4> portBase{0x3F8, 0x2F8, 0x3E8, 0x2E8};
  std::array<uint8_t, 4> portIrq{4, 3, 4, 3};
  uint8_t statusFg = 7;
  uint8_t statusBg = 1;
  bool directVideo = true;
  bool ripLocal = false;
  bool localScreenOff = false;
  bool keepDosIdle = false;
  Text nameInsert;                   // at most 2 characters
  Charset charset = Charset::Cp437;  // CHARSET, switch /U

  // The tty device of each port 1..4 (DEVICE1..DEVICE4), for the tty and multiport lines.
  std::array<std::string, 4> portDevice{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
};

inline constexpr const char* FALLBACK_CONTROL_FILE = "door.ctl";

// The settings as the switches among `arguments` (every command-line parameter, in order) leave
// them. An error's report, or none.
std::optional<std::string> applySwitches(DoorConfig& config,
                                         const std::vector<std::string>& arguments);
// A warning for each switch among `arguments` that the door does not have ("/Z is not a switch
// of the door; it is ignored.") and for each switch without a value given one ("/T3: /T takes no
// value; the 3 is ignored."): said as an unknown key of the control file is.
std::vector<std::string> switchWarnings(const std::vector<std::string>& arguments);
// What reading a control file found: the first line in error, whose report names the file, the
// line and the key ("PX.1 line 3: DESCRIPTOR value THREE is not a number"), and a warning for
// each line whose key the file does not have.
struct ControlFileResult {
  std::optional<std::string> error;
  std::vector<std::string> warnings;
};
// The settings as the text of the control file `fileName` leaves them; the lines before the one
// in error have taken effect.
ControlFileResult applyControlFile(DoorConfig& config, std::string_view text,
                                   std::string_view fileName);
// `name` with `insert` put between the file name and its extension.
std::string insertIntoName(std::string_view name, std::string_view insert);

}  // namespace cdy
