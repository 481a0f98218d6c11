#include "door/output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "base/cp437.h"
#include "base/hangup.h"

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

}  // namespace

// The local side of a write. With the local screen off nothing is shown: the cursor only moves
// on by the text's length, so the screen's idea of the caller's cursor stays right.
void DoorOutput::writeLocal(std::string_view text, bool lineEnd) {
  if (localOnly_) noteWritten(text.size());
  if (localScreenOff_) {
    screen_.moveCursor(screen_.cursorColumn() + static_cast<int>(text.size()), screen_.cursorRow());
    return;
  }
  if (ansiArt_) {
    localAnsi_.write(text);
    if (lineEnd) localAnsi_.write("\r\n");
    return;
  }
  screen_.write(text);
  if (lineEnd) screen_.write("\r\n");
}

void DoorOutput::setLocalForeground(int color) {
  if (localColorsShown()) screen_.setForeground(color);
  localFg_ = static_cast<uint16_t>(color);
}

void DoorOutput::setLocalBackground(int color) {
  if (localColorsShown()) screen_.setBackground(color);
  localBg_ = static_cast<uint16_t>(color);
}

void DoorOutput::sendUnlessLocal(std::string_view bytes) {
  if (!localOnly_) sendRemote(bytes);
}

// The local notice the sysop sees while the local screen is off.
void DoorOutput::showScreenOffNotice() {
  constexpr std::string_view NOTICE = "Local screen mode turned off.";
  screen_.setForeground(status_.foreground());
  screen_.setBackground(0);
  screen_.clearWindow();
  std::string_view title = PROGRAM_TITLE;
  screen_.moveCursor((80 - static_cast<int>(title.size())) / 2, 10);
  screen_.write(title);
  screen_.moveCursor(26, 12);
  screen_.write(NOTICE);
  screen_.moveCursor(1, 1);
}

void DoorOutput::reset() {
  noteColors(7, 0);
  ansiArt_ = false;
  localAnsi_.reset();
}

void DoorOutput::sendRemote(std::string_view bytes) {
  checkCarrier();
  put(bytes);
  noteWritten(bytes.size());
}

void DoorOutput::put(std::string_view bytes) {
  Transport& line = *line_;
  if (!callerUtf8_ || sameForUtf8Terminal(bytes)) {
    line.sendBytes(bytes);
  } else {
    std::string glyphs;
    glyphs.reserve(bytes.size() * 3);
    appendCp437ForUtf8Terminal(glyphs, bytes);
    line.sendBytes(glyphs);
  }
}

void DoorOutput::checkCarrier() {
  if ((hangupSignalled() || !line_->carrierPresent()) && carrierLost_) carrierLost_();
}

void DoorOutput::noteWritten(std::size_t bytes) {
  // A screen's first rows are sent on ahead, to the caller and to the sysop's screen, so the
  // answer to a key begins to show while the rest is made; the rest goes in buffer-sized writes
  // and when the program waits.
  writtenSinceWait_ += bytes;
  if (writtenSinceWait_ >= FIRST_PART_BYTES) sendFirstPart();
}

void DoorOutput::sendFirstPart() {
  if (firstPartSent_) return;
  firstPartSent_ = true;
  // With a caller the sysop's screen follows when the program waits, so the caller's line gets
  // the first part without a paint in between.
  if (!localOnly_) {
    line_->flush();
  } else if (paintAhead_) {
    paintAhead_();
  }
}

void DoorOutput::flushCaller() {
  writtenSinceWait_ = 0;
  firstPartSent_ = false;
  if (!localOnly_) line_->flush();
}

void DoorOutput::setForeground(int color) {
  if (color < 0 || color >= 32 || color == remoteFg_) return;
  setLocalForeground(color);
  if (!localOnly_) {
    if (color == 7 && remoteBg_ == 0) {
      sendRemote(RESET);
    } else {
      const Prefix& prefix = prefixFor(color, remoteFg_);
      Sgr sequence;
      sequence.add(prefix.text).add(fgCode(color));
      if (prefix.resets && remoteBg_ != 0) sequence.add(";").add(bgCode(remoteBg_));
      sendRemote(sequence.done());
    }
  }
  remoteFg_ = static_cast<uint8_t>(color);
}

void DoorOutput::setBackground(int color) {
  if (color < 0 || color >= 8 || color == remoteBg_) return;
  setLocalBackground(color);
  remoteBg_ = static_cast<uint8_t>(color);
  if (!localOnly_) {
    if (remoteFg_ == 7 && color == 0) {
      sendRemote(RESET);
    } else {
      sendRemote(Sgr().add(bgCode(color)).done());
    }
  }
}

void DoorOutput::setColors(int foreground, int background) {
  if (foreground < 0 || foreground >= 32 || background < 0 || background >= 8) return;
  bool sameFg = foreground == remoteFg_;
  bool sameBg = background == remoteBg_;
  if (sameFg && sameBg) return;
  if (sameFg) return setBackground(background);
  if (sameBg) return setForeground(foreground);
  setLocalForeground(foreground);
  setLocalBackground(background);
  if (!localOnly_) {
    if (foreground == 7 && background == 0) {
      sendRemote(RESET);
    } else {
      const Prefix& prefix = prefixFor(foreground, remoteFg_);
      Sgr sequence;
      sequence.add(prefix.text).add(fgCode(foreground));
      if (!(prefix.resets && background == 0)) sequence.add(";").add(bgCode(background));
      sendRemote(sequence.done());
    }
  }
  remoteFg_ = static_cast<uint8_t>(foreground);
  remoteBg_ = static_cast<uint8_t>(background);
}

void DoorOutput::printText(std::string_view text) {
  sendUnlessLocal(text);
  writeLocal(text, false);
}

void DoorOutput::printLine(std::string_view text) {
  if (!localOnly_) {
    // One carrier check and one count for the line and its end, so a first part sent ahead
    // ends at a line end.
    checkCarrier();
    put(text);
    put("\r\n");
    noteWritten(text.size() + 2);
  }
  writeLocal(text, true);
}

void DoorOutput::printColor(std::string_view text) {
  for (auto tick = text.find('`'); tick != std::string_view::npos; tick = text.find('`')) {
    printText(text.substr(0, tick));
    if (tick + 1 >= text.size()) {  // a backtick at the very end is dropped
      text = {};
      break;
    }
    if (int color = colorOfCode(text[tick + 1]); color >= 0) setForeground(color);
    text.remove_prefix(tick + 2);
  }
  printText(text);
}

void DoorOutput::printColorLine(std::string_view text) {
  printColor(text);
  printLine("");
}

void DoorOutput::printTwoBlankLines() {
  printLine("");
  printLine("");
}

void DoorOutput::moveCursor(int column, int row) {
  screen_.moveCursor(column, row);
  if (localOnly_) return;
  // Two numbers of at most 11 characters each between "ESC [", ";" and "f".
  std::array<char, 32> bytes{'\x1B', '['};
  std::size_t size = 2;
  size = static_cast<std::size_t>(std::to_chars(&bytes[size], &bytes[14], row).ptr - bytes.data());
  bytes[size++] = ';';
  size =
      static_cast<std::size_t>(std::to_chars(&bytes[size], &bytes[27], column).ptr - bytes.data());
  bytes[size++] = 'f';
  sendRemote(std::string_view(bytes.data(), size));
}

void DoorOutput::clearScreen() {
  if (!localOnly_) {
    sendRemote("\x1B[2J");
    // A screen begun since the program last waited answers a key: its clear leaves at once, as
    // the first part, before the local screen is touched and the rest of the screen is made.
    sendFirstPart();
  }
  if (localScreenOff_) {
    showScreenOffNotice();
  } else {
    screen_.clearWindow();
  }
}

void DoorOutput::clearToLineEnd() {
  sendUnlessLocal("\x1B[K");
  if (!localScreenOff_) screen_.clearToLineEnd();
}

void DoorOutput::clearRows(int column, int firstRow, int lastRow) {
  for (int row = firstRow; row <= lastRow; ++row) {
    moveCursor(column, row);
    clearToLineEnd();
  }
}

void DoorOutput::noteColors(int foreground, int background) {
  remoteFg_ = static_cast<uint8_t>(foreground);
  remoteBg_ = static_cast<uint8_t>(background);
  localFg_ = static_cast<uint16_t>(foreground);
  localBg_ = static_cast<uint16_t>(background);
}

}  // namespace cdy
