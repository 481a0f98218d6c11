#pragma once
// The drop file a BBS writes for a door: who the caller is, on which line and node, and how
// long they may stay. Three kinds, told by the file's name without regard to case: DOOR32.SYS,
// DOOR.SYS and DORINFOn.DEF. Lines end in CR LF (a bare LF is taken too), the text is CP437, and
// lines are counted from 1.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pxhost {

enum class DropFileKind { Door32, DoorSys, DorInfo };

// How the BBS has the caller: on the sysop's own keyboard (no caller), on a serial port, or on a
// telnet connection whose socket the BBS leaves open for the door.
enum class CallerLine { Local, Serial, Telnet };

enum class Emulation { Ascii, Ansi, Avatar, Rip };

struct DropFile {
  DropFileKind kind = DropFileKind::Door32;
  CallerLine line = CallerLine::Local;
  int handle = -1;          // the telnet socket's descriptor (DOOR32.SYS), -1 when none
  int comPort = 0;          // the serial port's number (DOOR.SYS, DORINFO); 0 local
  std::optional<int> node;  // none when the file does not say (DORINFO.DEF)
  std::string realName;     // CP437, outer blanks taken off
  std::string alias;        // CP437, outer blanks taken off; empty when the kind has none
  int minutesLeft = 0;
  Emulation emulation = Emulation::Ansi;
};

// What is wrong with a drop file: "DOOR32.SYS line 9 (minutes left) holds \"lots\", which is no
// number", or "DOOR.SYS has 20 lines; 36 are needed".
struct DropFileError {
  std::string text;
};

// The kind a file of this name is; none for a name of no kind.
std::optional<DropFileKind> dropFileKindOf(std::string_view fileName);

// The telnet socket a DOOR32.SYS names on its first two lines (line type 2 and a handle), even
// when a later line is damaged: where the caller can be told that the file cannot be read.
std::optional<int> telnetHandleIn(std::string_view fileName, std::string_view text);

// The drop file named `fileName` (its kind from the name) read from its text.
std::variant<DropFile, DropFileError> parseDropFile(std::string_view fileName,
                                                    std::string_view text);

}  // namespace pxhost
