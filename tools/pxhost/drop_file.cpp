/*
 * Turns the text of a drop file into one DropFile, or into a sentence saying what is wrong with
 * it. parseDropFile picks the kind from the name, wraps the text in a Lines object and runs the
 * reader for that kind. A bad field does not stop a reader: Lines keeps the first refusal, and
 * parseDropFile looks for it once the reader returns. telnetHandleIn works without Lines, so two
 * good lines are enough for it.
 */
#include "drop_file.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <vector>

#include "base/ascii.h"
#include "base/cp437.h"

namespace pxhost {
namespace {

constexpr std::size_t SHOWN_VALUE = 40;  // a longer value is shown cut, with "..."

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The views point into `text`, so the caller's buffer has to outlive them. A final line break adds
// no empty line: "a\r\nb\r\n" gives "a" and "b". A blank line in between is kept, as the line
// numbers depend on it.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  // A DOS end-of-file mark after the last line is no line of its own.
  if (!lines.empty() && lines.back() == "\x1A") lines.pop_back();
  return lines;
}

std::optional<int> numberIn(std::string_view text) {
  text = trimmed(text);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be the number: "12x" stops short of the end and gives none, as do empty
  // text and a value too large for int.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The lines of one file, each field read by its line number and named in what is refused.
class Lines {
 public:
  Lines(std::string_view fileName, std::string_view text)
      : name_(fileName), lines_(linesOf(text)) {}

  // The file holds at least `count` lines, or the error says it does not.
  bool need(std::size_t count) {
    if (lines_.size() >= count || error_) return !error_;
    error_ = DropFileError{name_ + " has " + std::to_string(lines_.size()) + " line" +
                           (lines_.size() == 1 ? "" : "s") + "; " + std::to_string(count) +
                           " are needed"};
    return false;
  }
  // Checks no bounds, so need() must first have returned true for a count of at least `line`.
  std::string_view text(std::size_t line) const { return trimmed(lines_[line - 1]); }
  // A bad field gives 0 after the refusal, so the reader can carry on; parseDropFile then returns
  // the error and drops the values.
  int number(std::size_t line, std::string_view what) {
    std::optional<int> value = numberIn(text(line));
    if (!value) refuse(line, what, "which is no number");
    return value.value_or(0);
  }
  void refuse(std::size_t line, std::string_view what, std::string_view why) {
    // The first refusal wins, since a later one may only follow from the 0 that replaced a bad
    // value.
    if (error_) return;
    // The cut comes before the conversion: in CP437 one byte is one character, so no UTF-8
    // sequence is split.
    std::string shown = cdy::cp437ToUtf8(text(line).substr(0, SHOWN_VALUE));
    if (text(line).size() > SHOWN_VALUE) shown += "...";
    error_ = DropFileError{name_ + " line " + std::to_string(line) + " (" + std::string(what) +
                           ") holds \"" + shown + "\", " + std::string(why)};
  }
  const std::optional<DropFileError>& error() const { return error_; }

 private:
  std::string name_;
  std::vector<std::string_view> lines_;
  std::optional<DropFileError> error_;
};

// "COM0:" (local), "COM2:" or "COM2:38400", "COM2" as DORINFO writes it: the port's number.
int comPortIn(Lines& lines, std::size_t line) {
  std::string port = cdy::upperCaseString(lines.text(line));
  std::size_t colon = port.find(':');
  // In "COM2:38400" the colon is at 4, so substr(3, 1) takes "2" and leaves the speed out. Without
  // a colon the count is huge and substr stops at the end of the text.
  std::optional<int> n = port.rfind("COM", 0) == 0
                             ? numberIn(std::string_view(port).substr(3, colon - 3))
                             : std::nullopt;
  if (!n || *n < 0 || *n > 255) lines.refuse(line, "the COM port", "which is no COM0: to COM255:");
  return n.value_or(0);
}

Emulation emulationNumbered(Lines& lines, std::size_t line, int highest) {
  int e = lines.number(line, "emulation");
  if (e < 0 || e > highest)
    lines.refuse(line, "emulation", highest == 3 ? "which is not 0 to 3" : "which is not 0 to 2");
  // The clamp keeps the cast inside the enum even after a refusal: 7 with a highest of 3 becomes
  // 3.
  return static_cast<Emulation>(std::clamp(e, 0, highest));
}

void door32(Lines& lines, DropFile& d) {
  if (!lines.need(11)) return;
  int type = lines.number(1, "line type");
  if (type < 0 || type > 2) lines.refuse(1, "line type", "which is not 0 (local), 1 or 2");
  d.line = type == 2 ? CallerLine::Telnet : type == 1 ? CallerLine::Serial : CallerLine::Local;
  d.handle = lines.number(2, "the line's handle");
  // A serial line gets 1 here, as 0 stands for local. Speed, user record number and security level
  // are read only to check that they are numbers.
  d.comPort = d.line == CallerLine::Serial ? 1 : 0;
  (void)lines.number(3, "speed");
  (void)lines.number(5, "user record number");
  d.realName = lines.text(6);
  d.alias = lines.text(7);
  (void)lines.number(8, "security level");
  d.minutesLeft = lines.number(9, "minutes left");
  d.emulation = emulationNumbered(lines, 10, 3);
  d.node = lines.number(11, "node");
}

void doorSys(Lines& lines, DropFile& d) {
  // The 52-line form and the older shorter ones agree up to the alias.
  if (!lines.need(36)) return;
  d.comPort = comPortIn(lines, 1);
  d.line = d.comPort == 0 ? CallerLine::Local : CallerLine::Serial;
  d.node = lines.number(4, "node");
  d.realName = lines.text(10);
  (void)lines.number(18, "seconds left");
  d.minutesLeft = lines.number(19, "minutes left");
  std::string graphics = cdy::upperCaseString(lines.text(20));
  // Any other word, or an empty line, counts as Ansi and is not refused.
  d.emulation = graphics == "RIP"  ? Emulation::Rip
                : graphics == "NG" ? Emulation::Ascii
                                   : Emulation::Ansi;
  (void)lines.number(21, "screen rows");
  d.alias = lines.text(36);
}

void dorInfo(Lines& lines, DropFile& d, std::string_view fileName) {
  // DORINFO1.DEF is node 1; DORINFO.DEF names none.
  std::string_view digits = fileName.substr(7, fileName.size() - 7 - 4);
  // DORINFO12.DEF has 13 characters, so 13 - 7 - 4 leaves the two digits "12". Digits too large
  // for int leave the node unset, without an error.
  if (!digits.empty()) d.node = numberIn(digits);
  if (!lines.need(12)) return;
  d.comPort = comPortIn(lines, 4);
  d.line = d.comPort == 0 ? CallerLine::Local : CallerLine::Serial;
  std::string first(lines.text(7));
  std::string_view last = lines.text(8);
  d.realName = last.empty() ? first : first + " " + std::string(last);
  d.emulation = emulationNumbered(lines, 10, 2);
  d.minutesLeft = lines.number(12, "minutes left");
}

}  // namespace

std::optional<DropFileKind> dropFileKindOf(std::string_view fileName) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  std::string name =
      cdy::upperCaseString(fileName.substr(std::min(fileName.size(), fileName.rfind('/') + 1)));
  if (name == "DOOR32.SYS") return DropFileKind::Door32;
  if (name == "DOOR.SYS") return DropFileKind::DoorSys;
  // Eleven is the length of "DORINFO" plus ".DEF"; the test keeps the two from overlapping, so the
  // digit range below cannot run backwards. all_of is true for an empty range, which lets
  // DORINFO.DEF through.
  bool dorinfo = name.size() >= 11 && name.rfind("DORINFO", 0) == 0 &&
                 name.compare(name.size() - 4, 4, ".DEF") == 0;
  if (dorinfo &&
      std::all_of(name.begin() + 7, name.end() - 4, [](char c) { return c >= '0' && c <= '9'; }))
    return DropFileKind::DorInfo;
  return std::nullopt;
}

std::optional<int> telnetHandleIn(std::string_view fileName, std::string_view text) {
  std::string_view base = fileName.substr(std::min(fileName.size(), fileName.rfind('/') + 1));
  if (dropFileKindOf(base) != DropFileKind::Door32) return std::nullopt;
  std::vector<std::string_view> lines = linesOf(text);
  if (lines.size() < 2 || numberIn(lines[0]) != 2) return std::nullopt;
  std::optional<int> handle = numberIn(lines[1]);
  if (!handle || *handle < 0) return std::nullopt;
  return handle;
}

std::variant<DropFile, DropFileError> parseDropFile(std::string_view fileName,
                                                    std::string_view text) {
  std::string_view base = fileName.substr(std::min(fileName.size(), fileName.rfind('/') + 1));
  std::optional<DropFileKind> kind = dropFileKindOf(base);
  if (!kind) {
    return DropFileError{std::string(base) +
                         " is no drop file this door reads: DOOR32.SYS, DOOR.SYS or DORINFOn.DEF"};
  }
  DropFile d;
  d.kind = *kind;
  Lines lines(base, text);
  switch (*kind) {
    case DropFileKind::Door32:
      door32(lines, d);
      break;
    case DropFileKind::DoorSys:
      doorSys(lines, d);
      break;
    case DropFileKind::DorInfo:
      dorInfo(lines, d, cdy::upperCaseString(base));
      break;
  }
  if (lines.error()) return *lines.error();
  return d;
}

}  // namespace pxhost
