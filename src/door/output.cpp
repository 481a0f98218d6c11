#include "door/output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "base/cp437.h"
#include "base/hangup.h"
#include "door/carrier_lost.h"

namespace cdy {
namespace {

// ANSI foreground and background codes by PC colour 0..7.
constexpr std::array<int, 8> FG_CODE = {30, 34, 32, 36, 31, 35, 33, 37};
constexpr std::array<int, 8> BG_CODE = {40, 44, 42, 46, 41, 45, 43, 47};

constexpr std::string_view RESET = "\x1B[0m";

// The prefix that takes the caller's terminal from the previous foreground's class to the new
// one's. Classes: 0 normal (0..7), 1 bright (8..15), 2 blinking (16..23), 3 bright blinking
// (24..31). A prefix holding the reset "0;" has also reset the background, which must then be
// given again.
struct Prefix {
  std::string_view text;
  bool resets;
};
constexpr std::array<std::array<Prefix, 4>, 4> PREFIX = {{
    // new class 0, by previous class 0..3
    {{{"", false}, {"0;", true}, {"0;", true}, {"0;", true}}},
    // new class 1
    {{{"1;", false}, {"", false}, {"0;1;", true}, {"0;1;", true}}},
    // new class 2
    {{{"5;", false}, {"0;5;", true}, {"", false}, {"0;5;", true}}},
    // new class 3
    {{{"1;5;", false}, {"5;", false}, {"1;", false}, {"", false}}},
}};

const Prefix& prefixFor(int color, int previous) {
  return PREFIX[static_cast<std::size_t>(color / 8)][static_cast<std::size_t>(previous / 8)];
}

// The codes as text, so a colour change is made without arithmetic or allocation.
constexpr std::array<std::string_view, 8> FG_TEXT = {"30", "34", "32", "36",
                                                     "31", "35", "33", "37"};
constexpr std::array<std::string_view, 8> BG_TEXT = {"40", "44", "42", "46",
                                                     "41", "45", "43", "47"};
static_assert(FG_CODE[1] == 34 && BG_CODE[1] == 44);

std::string_view fgCode(int color) { return FG_TEXT[static_cast<std::size_t>(color % 8)]; }
std::string_view bgCode(int color) { return BG_TEXT[static_cast<std::size_t>(color)]; }

// An SGR sequence put together in place: "ESC [", the parts, "m".
class Sgr {
 public:
  Sgr() { add("\x1B["); }
  Sgr& add(std::string_view part) {
    part.copy(bytes_.data() + size_, std::min(part.size(), bytes_.size() - size_));
    size_ = std::min(size_ + part.size(), bytes_.size());
    return *this;
  }
  std::string_view done() {
    add("m");
    return {bytes_.data(), size_};
  }

 private:
  std::array<char, 24> bytes_{};  // the longest is "ESC [0;1;5;37;47m"
  std::size_t size_ = 0;
};

// The colour code's character to a foreground colour; -1 for a character that is no code.
int colorOfCode(char code) {
  constexpr std::string_view DIGIT_CODES = "*123456789";
  constexpr std::string_view BRIGHT_CODES = "0!@#$%";
  if (auto at = DIGIT_CODES.find(code); at != std::string_view::npos) return static_cast<int>(at);
  if (auto at = BRIGHT_CODES.find(code); at != std::string_view::npos)
    return 10 + static_cast<int>(at);
  if (code >= 'A' && code <= 'P') return 16 + (code - 'A');
  return -1;
}

// The local side of a write. With the local screen off nothing is shown: the cursor only moves
// on by the text's length, so the screen's idea of the caller's cursor stays right.
void writeLocal(Door& door, std::string_view text, bool lineEnd) {
  if (door.out.localOnly) noteWritten(door, text.size());
  if (door.out.localScreenOff) {
    door.screen.moveCursor(door.screen.cursorColumn() + static_cast<int>(text.size()),
                           door.screen.cursorRow());
    return;
  }
  if (door.out.localAnsi) {
    door.localAnsi.write(text);
    if (lineEnd) door.localAnsi.write("\r\n");
    return;
  }
  door.screen.write(text);
  if (lineEnd) door.screen.write("\r\n");
}

bool localColorsShown(const Door& door) { return door.out.localColor && !door.out.localScreenOff; }

void setLocalForeground(Door& door, int color) {
  if (localColorsShown(door)) door.screen.setForeground(color);
  door.out.localFg = static_cast<uint16_t>(color);
}

void setLocalBackground(Door& door, int color) {
  if (localColorsShown(door)) door.screen.setBackground(color);
  door.out.localBg = static_cast<uint16_t>(color);
}

void sendUnlessLocal(Door& door, std::string_view bytes) {
  if (!door.out.localOnly) sendRemote(door, bytes);
}

// The local notice the sysop sees while the local screen is off.
void showScreenOffNotice(Door& door) {
  constexpr std::string_view NOTICE = "Local screen mode turned off.";
  LocalScreen& screen = door.screen;
  screen.setForeground(door.status.foreground());
  screen.setBackground(0);
  screen.clearWindow();
  std::string_view title = PROGRAM_TITLE;
  screen.moveCursor((80 - static_cast<int>(title.size())) / 2, 10);
  screen.write(title);
  screen.moveCursor(26, 12);
  screen.write(NOTICE);
  screen.moveCursor(1, 1);
}

}  // namespace

void sendRemote(Door& door, std::string_view bytes) {
  if (hangupSignalled() || !door.port->carrierPresent()) exitCarrierLost(door);
  if (!door.out.callerUtf8 || sameForUtf8Terminal(bytes)) {
    door.port->sendBytes(bytes);
  } else {
    std::string glyphs;
    glyphs.reserve(bytes.size() * 3);
    appendCp437ForUtf8Terminal(glyphs, bytes);
    door.port->sendBytes(glyphs);
  }
  noteWritten(door, bytes.size());
}

void noteWritten(Door& door, std::size_t bytes) {
  // A screen's first rows are sent on ahead, to the caller and to the sysop's screen, so the
  // answer to a key begins to show while the rest is made; the rest goes in buffer-sized writes
  // and when the program waits.
  DoorOutputState& out = door.out;
  out.writtenSinceWait += bytes;
  if (out.firstPartSent || out.writtenSinceWait < FIRST_PART_BYTES) return;
  out.firstPartSent = true;
  // With a caller the sysop's screen follows when the program waits, so the caller's line gets
  // the first part without a paint in between.
  if (!out.localOnly) {
    door.port->flush();
  } else if (door.paintAhead) {
    door.paintAhead();
  }
}

void flushCaller(Door& door) {
  door.out.writtenSinceWait = 0;
  door.out.firstPartSent = false;
  if (!door.out.localOnly) door.port->flush();
}

void setForeground(Door& door, int color) {
  DoorOutputState& out = door.out;
  if (color < 0 || color >= 32 || color == out.remoteFg) return;
  setLocalForeground(door, color);
  if (!out.localOnly) {
    if (color == 7 && out.remoteBg == 0) {
      sendRemote(door, RESET);
    } else {
      const Prefix& prefix = prefixFor(color, out.remoteFg);
      Sgr sequence;
      sequence.add(prefix.text).add(fgCode(color));
      if (prefix.resets && out.remoteBg != 0) sequence.add(";").add(bgCode(out.remoteBg));
      sendRemote(door, sequence.done());
    }
  }
  out.remoteFg = static_cast<uint8_t>(color);
}

void setBackground(Door& door, int color) {
  DoorOutputState& out = door.out;
  if (color < 0 || color >= 8 || color == out.remoteBg) return;
  setLocalBackground(door, color);
  out.remoteBg = static_cast<uint8_t>(color);
  if (!out.localOnly) {
    if (out.remoteFg == 7 && color == 0) {
      sendRemote(door, RESET);
    } else {
      sendRemote(door, Sgr().add(bgCode(color)).done());
    }
  }
}

void setColors(Door& door, int foreground, int background) {
  DoorOutputState& out = door.out;
  if (foreground < 0 || foreground >= 32 || background < 0 || background >= 8) return;
  bool sameFg = foreground == out.remoteFg;
  bool sameBg = background == out.remoteBg;
  if (sameFg && sameBg) return;
  if (sameFg) return setBackground(door, background);
  if (sameBg) return setForeground(door, foreground);
  setLocalForeground(door, foreground);
  setLocalBackground(door, background);
  if (!out.localOnly) {
    if (foreground == 7 && background == 0) {
      sendRemote(door, RESET);
    } else {
      const Prefix& prefix = prefixFor(foreground, out.remoteFg);
      Sgr sequence;
      sequence.add(prefix.text).add(fgCode(foreground));
      if (!(prefix.resets && background == 0)) sequence.add(";").add(bgCode(background));
      sendRemote(door, sequence.done());
    }
  }
  out.remoteFg = static_cast<uint8_t>(foreground);
  out.remoteBg = static_cast<uint8_t>(background);
}

void printText(Door& door, std::string_view text) {
  sendUnlessLocal(door, text);
  writeLocal(door, text, false);
}

void printLine(Door& door, std::string_view text) {
  if (!door.out.localOnly) sendRemote(door, std::string(text) + "\r\n");
  writeLocal(door, text, true);
}

void printColor(Door& door, std::string_view text) {
  for (auto tick = text.find('`'); tick != std::string_view::npos; tick = text.find('`')) {
    printText(door, text.substr(0, tick));
    if (tick + 1 >= text.size()) {  // a backtick at the very end is dropped
      text = {};
      break;
    }
    if (int color = colorOfCode(text[tick + 1]); color >= 0) setForeground(door, color);
    text.remove_prefix(tick + 2);
  }
  printText(door, text);
}

void printColorLine(Door& door, std::string_view text) {
  printColor(door, text);
  printLine(door, "");
}

void printTwoBlankLines(Door& door) {
  printLine(door, "");
  printLine(door, "");
}

void moveCursor(Door& door, int column, int row) {
  door.screen.moveCursor(column, row);
  if (door.out.localOnly) return;
  // Two numbers of at most 11 characters each between "ESC [", ";" and "f".
  std::array<char, 32> bytes{'\x1B', '['};
  std::size_t size = 2;
  size = static_cast<std::size_t>(std::to_chars(&bytes[size], &bytes[14], row).ptr - bytes.data());
  bytes[size++] = ';';
  size =
      static_cast<std::size_t>(std::to_chars(&bytes[size], &bytes[27], column).ptr - bytes.data());
  bytes[size++] = 'f';
  sendRemote(door, std::string_view(bytes.data(), size));
}

void clearScreen(Door& door) {
  sendUnlessLocal(door, "\x1B[2J");
  if (door.out.localScreenOff) {
    showScreenOffNotice(door);
  } else {
    door.screen.clearWindow();
  }
}

void clearToLineEnd(Door& door) {
  sendUnlessLocal(door, "\x1B[K");
  if (!door.out.localScreenOff) door.screen.clearToLineEnd();
}

void clearRows(Door& door, int column, int firstRow, int lastRow) {
  for (int row = firstRow; row <= lastRow; ++row) {
    moveCursor(door, column, row);
    clearToLineEnd(door);
  }
}

void noteColorsReset(Door& door) {
  door.out.remoteFg = 7;
  door.out.remoteBg = 0;
  door.out.localFg = 7;
  door.out.localBg = 0;
}

void releaseTimeSlice(Door& door) {
  if (door.paint) door.paint();
  flushCaller(door);
  if (door.idler) door.idler->releaseTimeSlice();
}

}  // namespace cdy
