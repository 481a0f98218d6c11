/*
 * Turns the door's command-line switches and the text of its control file into settings in a
 * DoorConfig. Both routes end in the same small setters, which write a field and hand back either
 * nothing or the text of a report. The first report stops the pass, and what was set before it
 * stays set. Names the door does not know are no errors: they become warnings and reading goes on.
 * The two passes write to the same fields, so whichever runs later wins.
 */
#include "door/door_config.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "base/ascii.h"
#include "base/ending.h"
#include "base/file_names.h"
#include "base/system_calls.h"

namespace cdy {
namespace {

// Longer lines are cut here without a word, before they are split into key and values.
constexpr std::size_t MAX_LINE = 255;
constexpr char DOS_END_OF_FILE = '\x1A';
constexpr std::size_t MAX_NAME_INSERT = 2;
constexpr const char* INVALID_PARAMETER = "Invalid parameter";

// Upper case, because the typed word is upper-cased before the search. The count must match the
// list: a spare entry would be an empty name, and BBSTYPE without a value would then pass as
// known.
constexpr std::array<std::string_view, 15> BBS_TYPES = {
    "LOCAL", "QUICK", "PCB12", "WWIV",    "PCB15",    "RBBS", "RBBS1", "PHOENIX",
    "QBBS",  "QBBS1", "PCB14", "DOORSYS", "SPITFIRE", "2AM",  "TRIBBS"};

using Report = std::optional<std::string>;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into `s`, so it must not outlive the text behind it. A carriage return is
// dropped at the end only.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// One control-file line: the key upper-cased, its two values and the text value as written (a
// value is told apart without regard to case, and named in a report as the sysop typed it).
struct ControlLine {
  std::string key;
  std::string value1;
  std::string value2;
  // Everything after the key with its inner blanks kept, for values that may hold blanks
  // themselves.
  std::string text;
};

// Missing words come out empty, never as an error; the handler of the key decides what that means.
// "port1 3F8 4" gives the key PORT1, the values 3F8 and 4, and the text "3F8 4".
ControlLine splitLine(std::string_view line) {
  ControlLine out;
  std::string* words[] = {&out.key, &out.value1, &out.value2};
  std::size_t at = 0;
  for (std::string* word : words) {
    while (at < line.size() && isBlank(line[at])) ++at;
    std::size_t start = at;
    while (at < line.size() && !isBlank(line[at])) ++at;
    *word = std::string(line.substr(start, at - start));
    if (word == &out.key) *word = upperCaseString(*word);
    if (word == &out.key) out.text = std::string(trimmed(line.substr(at)));
  }
  return out;
}

// A semicolon in the second column also makes a comment, whatever stands before it. A line of
// blanks is not caught here; it comes out of splitLine with an empty key, which applyControlFile
// skips.
bool isComment(std::string_view line) {
  return line.empty() || line[0] == ';' || (line.size() > 1 && line[1] == ';');
}

// A number as written: digits in `base` with an optional sign for decimals. None when the word
// is not a number; a value too large for any setting saturates, so it is still refused by range.
std::optional<int64_t> parseNumber(std::string_view word, int base) {
  // 2^40 lies beyond the 32-bit ranges the settings use, yet is small enough that one more step,
  // times 16 plus 15, cannot overflow 64 bits.
  constexpr int64_t SATURATED = INT64_C(1) << 40;
  bool negative = false;
  if (base == 10 && !word.empty() && (word[0] == '-' || word[0] == '+')) {
    negative = word[0] == '-';
    word.remove_prefix(1);
  }
  // Reached by an empty word and by a sign standing alone.
  if (word.empty()) return std::nullopt;
  int64_t value = 0;
  for (char typed : word) {
    char c = static_cast<char>(typed >= 'a' && typed <= 'z' ? typed - 'a' + 'A' : typed);
    // 99 is above either base in use, so a character that is no digit fails the next test. In base
    // 16 "3F8" runs 3, 63, 1016; in base 10 the F, worth 15, ends it.
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    if (digit >= base) return std::nullopt;
    value = std::min(value * base + digit, SATURATED);
  }
  return negative ? -value : value;
}

std::string rangeReport(std::string_view setting, std::string_view word, int64_t low, int64_t high,
                        bool hex = false) {
  // The bounds are shown in the base the sysop types: the highest port address reads FFFF, not
  // 65535.
  auto show = [hex](int64_t v) {
    if (!hex) return std::to_string(v);
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(v));
    return std::string(buffer);
  };
  return std::string(setting) + " value " + std::string(word) + " is out of range (" + show(low) +
         ".." + show(high) + ")";
}

// Whether a word that is no number is an error (the settings a connection depends on: a
// descriptor 0 would take the sysop's own terminal for the caller's line) or 0 without a word,
// as the design has it for the rest.
enum class NotANumber { IsZero, IsAnError };

// A number for a setting of the range low..high; a number outside the range is refused.
template <typename T>
Report numberSetting(T& field, std::string_view setting, std::string_view word, int64_t low,
                     int64_t high, int base = 10, NotANumber otherwise = NotANumber::IsZero) {
  std::optional<int64_t> value = parseNumber(word, base);
  if (!value && otherwise == NotANumber::IsAnError) {
    return std::string(setting) + " value " + (word.empty() ? "(none)" : std::string(word)) +
           " is not a number";
  }
  // The zero replaces the default instead of leaving it: STATFORE with a word that is no number
  // gives 0, not 7.
  if (!value) {
    field = T{0};
    return std::nullopt;
  }
  // A refused number leaves the field as it was.
  if (*value < low || *value > high) return rangeReport(setting, word, low, high, base == 16);
  // The cast keeps the value only if T can hold the whole range low..high, so a new caller must
  // pass bounds that fit its field.
  field = static_cast<T>(*value);
  return std::nullopt;
}

template <typename T>
Report byteSetting(T& field, std::string_view setting, std::string_view word) {
  return numberSetting(field, setting, word, 0, 255);
}

// The bounds are those of the field itself, so a number is refused only when 32 bits cannot hold
// it, as with 3000000000.
Report speedSetting(int32_t& field, std::string_view setting, std::string_view word) {
  return numberSetting(field, setting, word, std::numeric_limits<int32_t>::min(),
                       std::numeric_limits<int32_t>::max(), 10, NotANumber::IsAnError);
}

// The connect-back address must be this machine's own: the door never calls out elsewhere.
Report hostSetting(DoorConfig& config, std::string_view word) {
  // inet_pton reads numeric addresses only and looks nothing up, so this one name is translated by
  // hand; other host names are refused below.
  std::string host = upperCaseString(word) == "LOCALHOST" ? "127.0.0.1" : std::string(word);
  in_addr v4{};
  in6_addr v6{};
  bool loopback = false;
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
    loopback = (ntohl(v4.s_addr) >> 24) == 127;
  } else if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
    // True for ::1 alone; an IPv4 loopback address written in IPv6 form is refused.
    loopback = IN6_IS_ADDR_LOOPBACK(&v6);
  }
  if (!loopback) return "CONNECT address " + std::string(word) + " is not a loopback address";
  config.connectHost = host;
  return std::nullopt;
}

// The connection kind is set before the address and port are checked, so after a report the config
// already says ConnectBack and must not be used to open a line. `setting` only names the port in
// its report.
Report connectBack(DoorConfig& config, std::string_view host, std::string_view port,
                   std::string_view setting = "CONNECT") {
  config.fossilDriver = true;
  config.connection = Connection::ConnectBack;
  if (Report report = hostSetting(config, host)) return report;
  return numberSetting(config.connectPort, std::string(setting) + " port", port, 0, 65535, 10,
                       NotANumber::IsAnError);
}

Report descriptorSetting(DoorConfig& config, std::string_view word,
                         std::string_view setting = "DESCRIPTOR") {
  config.fossilDriver = true;
  config.connection = Connection::Descriptor;
  return numberSetting(config.descriptor, setting, word, 0, std::numeric_limits<int>::max(), 10,
                       NotANumber::IsAnError);
}

// The design's "Invalid parameter", saying which key and value and what the key takes.
Report invalid(std::string_view key, std::string_view value, const std::string& takes) {
  return std::string(INVALID_PARAMETER) + ": " + std::string(key) + " " +
         (value.empty() ? "(no value)" : std::string(value)) + "; it takes " + takes;
}

std::string bbsTypeList() {
  std::string list;
  for (std::string_view type : BBS_TYPES) list += (list.empty() ? "" : ", ") + std::string(type);
  return list;
}

// The control file's keys.
using KeyHandler = Report (*)(DoorConfig&, const ControlLine&);
// The handlers are plain function pointers, so a lambda in the table below may capture nothing;
// that is also what lets the table be constexpr.
struct Key {
  std::string_view name;
  KeyHandler apply;
};

// `port` counts from 0, the key's name from 1. The address is read as hexadecimal and the IRQ as
// decimal: "PORT1 3F8 4" stores 1016 and 4. An address already stored stays when the IRQ is
// refused.
Report portLine(DoorConfig& config, const ControlLine& line, std::size_t port) {
  std::string setting = "PORT" + std::to_string(port + 1);
  if (Report r =
          numberSetting(config.portBase[port], setting + " address", line.value1, 0, 0xFFFF, 16))
    return r;
  return byteSetting(config.portIrq[port], setting + " IRQ", line.value2);
}

// Takes the whole text, so a path with blanks stays in one piece; a key without a value keeps the
// default device.
Report deviceLine(DoorConfig& config, const ControlLine& line, std::size_t port) {
  if (!line.text.empty()) config.portDevice[port] = line.text;
  return std::nullopt;
}

// For keys that are recognised but change nothing: listing them in the table spares the sysop the
// unknown-key warning.
Report accepted(DoorConfig&, const ControlLine&) { return std::nullopt; }

std::optional<Charset> charsetNamed(std::string_view typed) {
  std::string word = upperCaseString(typed);
  if (word == "CP437") return Charset::Cp437;
  if (word == "UTF8" || word == "UTF-8") return Charset::Utf8;
  if (word == "AUTO") return Charset::Auto;
  return std::nullopt;
}

// Names must be upper case to match the key from splitLine. The count must equal the number of
// entries: a spare one would have an empty name and a null handler, and a line of blanks would
// match it and call through null.
constexpr std::array<Key, 31> KEYS = {{
    {"STATUS",
     [](DoorConfig& c, const ControlLine& l) -> Report {
       std::string value = upperCaseString(l.value1);
       if (value != "ON" && value != "OFF") return invalid("STATUS", l.value1, "ON or OFF");
       c.timeChecks = value == "ON";
       return std::nullopt;
     }},
    {"FOSSIL",
     [](DoorConfig& c, const ControlLine&) -> Report {
       return c.fossilDriver = true, std::nullopt;
     }},
    {"XFOSSIL",
     [](DoorConfig& c, const ControlLine&) -> Report {
       c.fossilDriver = c.xfossil = true;
       return std::nullopt;
     }},
    {"DIGI",
     [](DoorConfig& c, const ControlLine&) -> Report { return c.digiDriver = true, std::nullopt; }},
    {"LOCKBAUD",
     [](DoorConfig& c, const ControlLine& l) {
       return speedSetting(c.lockedBaud, "LOCKBAUD", l.value1);
     }},
    {"PORT1", [](DoorConfig& c, const ControlLine& l) { return portLine(c, l, 0); }},
    {"PORT2", [](DoorConfig& c, const ControlLine& l) { return portLine(c, l, 1); }},
    {"PORT3", [](DoorConfig& c, const ControlLine& l) { return portLine(c, l, 2); }},
    {"PORT4", [](DoorConfig& c, const ControlLine& l) { return portLine(c, l, 3); }},
    {"STATFORE",
     [](DoorConfig& c, const ControlLine& l) {
       return byteSetting(c.statusFg, "STATFORE", l.value1);
     }},
    {"STATBACK",
     [](DoorConfig& c, const ControlLine& l) {
       return byteSetting(c.statusBg, "STATBACK", l.value1);
     }},
    {"COLOR",
     [](DoorConfig& c, const ControlLine&) -> Report { return c.localColor = true, std::nullopt; }},
    {"MONO",
     [](DoorConfig& c, const ControlLine&) -> Report {
       return c.localColor = false, std::nullopt;
     }},
    {"NODIRECT",
     [](DoorConfig& c, const ControlLine&) -> Report {
       return c.directVideo = false, std::nullopt;
     }},
    {"BBSTYPE",
     [](DoorConfig&, const ControlLine& l) -> Report {
       // The type is only checked; nothing in the config records it.
       bool known = std::find(BBS_TYPES.begin(), BBS_TYPES.end(), upperCaseString(l.value1)) !=
                    BBS_TYPES.end();
       return known ? std::nullopt : invalid("BBSTYPE", l.value1, "one of " + bbsTypeList());
     }},
    {"SYSOPFIRST", accepted},
    {"SYSOPLAST", accepted},
    {"BBSNAME", accepted},
    {"MAXTIME", accepted},
    {"COLOR1", accepted},
    {"BBSDROP", accepted},
    // The lines of this system.
    {"DEVICE1", [](DoorConfig& c, const ControlLine& l) { return deviceLine(c, l, 0); }},
    {"DEVICE2", [](DoorConfig& c, const ControlLine& l) { return deviceLine(c, l, 1); }},
    {"DEVICE3", [](DoorConfig& c, const ControlLine& l) { return deviceLine(c, l, 2); }},
    {"DEVICE4", [](DoorConfig& c, const ControlLine& l) { return deviceLine(c, l, 3); }},
    {"STDIO",
     [](DoorConfig& c, const ControlLine&) -> Report {
       c.fossilDriver = true;
       // STDIO, DESCRIPTOR and CONNECT write the same field, so the last of them in the file
       // decides.
       c.connection = Connection::StandardIo;
       return std::nullopt;
     }},
    {"DESCRIPTOR",
     [](DoorConfig& c, const ControlLine& l) { return descriptorSetting(c, l.value1); }},
    {"CONNECT",
     [](DoorConfig& c, const ControlLine& l) -> Report {
       // "CONNECT 127.0.0.1:7004" is the address and port joined: the form is what is wrong.
       if (l.value2.empty() && l.value1.find(':') != std::string::npos)
         return invalid("CONNECT", l.value1,
                        "an address, a blank and a port, as in CONNECT 127.0.0.1 7004");
       // An IPv6 address has colons of its own but comes with a second word, so "CONNECT ::1 7004"
       // passes the test above and arrives here.
       return connectBack(c, l.value1, l.value2);
     }},
    {"TELNET",
     [](DoorConfig& c, const ControlLine&) -> Report { return c.telnet = true, std::nullopt; }},
    {"CHARSET",
     [](DoorConfig& c, const ControlLine& l) -> Report {
       std::optional<Charset> charset = charsetNamed(l.value1);
       if (!charset) return invalid("CHARSET", l.value1, "CP437, UTF8 or AUTO");
       c.charset = *charset;
       return std::nullopt;
     }},
    {"NOTELNET",
     [](DoorConfig& c, const ControlLine&) -> Report { return c.telnet = false, std::nullopt; }},
}};

// /K's value: a port, or an address and a port joined by ":" (the last ":" for IPv6).
Report connectSwitch(DoorConfig& config, std::string_view value) {
  // Splitting at the last colon leaves an IPv6 address whole: "[::1]:7004" gives the host "[::1]",
  // whose brackets are then taken off, and the port 7004. A bare "7004" means 127.0.0.1.
  std::size_t colon = value.rfind(':');
  if (colon == std::string_view::npos) return connectBack(config, "127.0.0.1", value, "/K");
  std::string_view host = value.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  return connectBack(config, host, value.substr(colon + 1), "/K");
}

// Letters, digits, "_" and "-": nothing that could lead the name into another directory.
bool safeInName(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// The switches' letters: those that take a value, and those that take none.
constexpr std::string_view VALUE_SWITCHES = "BCMDKUENFHLP";
// Only switchWarnings reads these two lists; applySwitch has its own cases. A new switch needs
// both, or it works and is still reported as unknown.
constexpr std::string_view FLAG_SWITCHES = "RVWST";

// Needs a parameter of at least two characters, which applySwitches makes sure of; substr(2)
// throws on a shorter one.
Report applySwitch(DoorConfig& config, std::string_view parameter) {
  char letter = upperCaseString(parameter.substr(1, 1))[0];
  std::string_view value = parameter.substr(2);  // as typed, for what is reported
  switch (letter) {
    case 'B':
      return speedSetting(config.lockedBaud, "/B", value);
    case 'C':
      return numberSetting(config.commPort, "/C", value, 0, 255, 10, NotANumber::IsAnError);
    // The value is cut to two characters before the unfit ones are dropped, so a third never moves
    // up: "/M.1X" inserts just "1".
    case 'M': {
      Text insert;
      for (char c : upperCaseString(value.substr(0, MAX_NAME_INSERT)))
        if (safeInName(c)) insert += c;
      config.nameInsert = insert;
      return std::nullopt;
    }
    case 'R':
      config.ripLocal = true;
      return std::nullopt;
    case 'V':
      config.localScreenOff = true;
      return std::nullopt;
    case 'W':
      config.keepDosIdle = true;
      return std::nullopt;
    // The lines of this system.
    case 'S':
      config.fossilDriver = true;
      config.connection = Connection::StandardIo;
      return std::nullopt;
    case 'D':
      return descriptorSetting(config, value, "/D");
    case 'K':
      return connectSwitch(config, value);
    case 'T':
      config.telnet = true;
      return std::nullopt;
    case 'U': {  // /U alone: UTF-8
      std::optional<Charset> charset = value.empty() ? Charset::Utf8 : charsetNamed(value);
      if (!charset) return invalid("/U", value, "CP437, UTF8 or AUTO");
      config.charset = *charset;
      return std::nullopt;
    }
    default:
      return std::nullopt;  // /E, /F, /H, /L, /N, /P and the rest: accepted, no effect
  }
}

}  // namespace

// Parameters without a leading slash, such as the node number, and a lone "/" are passed over.
// When a switch is given twice, the later one wins.
std::optional<std::string> applySwitches(DoorConfig& config,
                                         const std::vector<std::string>& arguments) {
  for (const std::string& parameter : arguments) {
    if (parameter.size() < 2 || parameter[0] != '/') continue;
    if (Report report = applySwitch(config, parameter)) return report;
  }
  return std::nullopt;
}

// A pass of its own that touches no settings. It must pick out switches by the same test as
// applySwitches, so that both judge the same parameters.
std::vector<std::string> switchWarnings(const std::vector<std::string>& arguments) {
  std::vector<std::string> warnings;
  for (const std::string& parameter : arguments) {
    if (parameter.size() < 2 || parameter[0] != '/') continue;
    char letter = upperCaseString(parameter.substr(1, 1))[0];
    std::string_view value = std::string_view(parameter).substr(2);
    if (FLAG_SWITCHES.find(letter) != std::string_view::npos) {
      if (!value.empty())
        warnings.push_back(parameter + ": /" + std::string(1, letter) + " takes no value; the " +
                           std::string(value) + " is ignored.");
    } else if (VALUE_SWITCHES.find(letter) == std::string_view::npos) {
      warnings.push_back(parameter + " is not a switch of the door; it is ignored.");
    }
  }
  return warnings;
}

// Works on text already read; `fileName` serves only to name the place in reports and warnings.
ControlFileResult applyControlFile(DoorConfig& config, std::string_view text,
                                   std::string_view fileName) {
  ControlFileResult result;
  // A DOS editor ends a text file with Ctrl-Z; nothing after it is part of the text.
  text = text.substr(0, text.find(DOS_END_OF_FILE));
  // Comments and empty lines count too, so the number reported is the one an editor shows.
  for (int number = 1; !text.empty(); ++number) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is still handled; the emptied text then ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Done before the comment test, so that an empty line ending in CR LF counts as empty.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = line.substr(0, MAX_LINE);
    if (isComment(line)) continue;
    ControlLine words = splitLine(line);
    std::string where = std::string(fileName) + " line " + std::to_string(number) + ": ";
    auto key =
        std::find_if(KEYS.begin(), KEYS.end(), [&](const Key& k) { return k.name == words.key; });
    // A line of blanks also lands here with its empty key and is skipped without a warning.
    if (key == KEYS.end()) {
      if (!words.key.empty())
        result.warnings.push_back(where + words.key +
                                  " is not a key of the control file; the line is ignored.");
      continue;
    }
    if (Report report = key->apply(config, words)) {
      // The warnings gathered so far are returned along with the error.
      result.error = where + *report;
      return result;
    }
  }
  return result;
}

// The last dot counts only when it comes after the last slash, so a dot in a directory is left
// alone: with "2", "PX.CTL" becomes "PX2.CTL" and "a.d/door" becomes "a.d/door2". An empty insert
// gives the name back unchanged.
std::string insertIntoName(std::string_view name, std::string_view insert) {
  std::size_t slash = name.rfind('/');
  std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < base) dot = name.size();
  return std::string(name.substr(0, dot)) + std::string(insert) + std::string(name.substr(dot));
}

}  // namespace cdy
