#pragma once
// The door's output: every text goes to the caller (with the shortest ANSI colour sequences) and
// to the local screen. A backtick and one character select a foreground colour. It keeps what
// lies between writes (where they go, the colours on each side, the ANSI-art mode and the pacing
// of a screen's first part) and reaches the caller's line through the door's own slot for it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/text.h"
#include "door/local_ansi.h"
#include "door/local_screen.h"
#include "door/status_line.h"
#include "serial/transport.h"

namespace cdy {

// What is written after the program last waited begins leaving once it reaches this many bytes
// (the caller's; the local screen's in a local visit).
inline constexpr std::size_t FIRST_PART_BYTES = 512;

class DoorOutput {
 public:
  // `line` is the door's slot for the caller's line, read at every write; `status` gives the
  // colour of the notice shown while the local screen is off.
  DoorOutput(LocalScreen& screen, Transport* const& line, const StatusLine& status)
      : screen_(screen), localAnsi_(screen), line_(line), status_(status) {}
  DoorOutput(const DoorOutput&) = delete;
  DoorOutput& operator=(const DoorOutput&) = delete;

  // Where writes go: the local screen only (a local visit), or the caller's line too.
  void setLocalOnly(bool localOnly) { localOnly_ = localOnly; }
  bool localOnly() const { return localOnly_; }
  // The sysop's settings: colours on the local screen, or none of it shown at all.
  void takeLocalSettings(bool color, bool screenOff) {
    localColor_ = color;
    localScreenOff_ = screenOff;
  }
  bool localColor() const { return localColor_; }
  bool localScreenOff() const { return localScreenOff_; }
  // The caller's terminal shows UTF-8: shown bytes go as their glyphs.
  void setCallerUtf8(bool utf8) { callerUtf8_ = utf8; }
  bool callerUtf8() const { return callerUtf8_; }
  // A new visit's output: light grey on black on both sides, out of any picture's sequence.
  void reset();

  // What a lost carrier does (it ends the visit); set once by the door.
  void onCarrierLost(std::function<void()> action) { carrierLost_ = std::move(action); }
  // The sysop's terminal: `painter` brings it up to date with the local screen, `ahead` with the
  // rows above the cursor only (the finished rows of a screen being drawn from the top). Set by
  // whoever owns the sysop's terminal; empty when nothing is painted.
  void paintWith(std::function<void()> painter, std::function<void()> ahead = {}) {
    paint_ = std::move(painter);
    paintAhead_ = std::move(ahead);
  }
  bool painted() const { return static_cast<bool>(paint_); }
  void paint() {
    if (paint_) paint_();
  }

  void printColor(std::string_view text);
  void printColorLine(std::string_view text);
  void printText(std::string_view text);
  void printLine(std::string_view text);
  void printTwoBlankLines();
  void setForeground(int color);
  void setBackground(int color);
  void setColors(int foreground, int background);
  void moveCursor(int column, int row);
  void clearScreen();
  void clearToLineEnd();
  void clearRows(int column, int firstRow, int lastRow);
  // After escape sequences of the caller's own that end in a reset (pictures, input fields): both
  // sides are at light grey on black again, so the colour asked for next is really sent.
  void noteColorsReset() { noteColors(7, 0); }
  // Both sides are known to be at these colours.
  void noteColors(int foreground, int background);
  uint8_t callerForeground() const { return remoteFg_; }
  uint8_t callerBackground() const { return remoteBg_; }
  uint16_t localForeground() const { return localFg_; }
  uint16_t localBackground() const { return localBg_; }
  bool ansiArt() const { return ansiArt_; }
  // The prompt after a picture: what follows is colour-coded text, whatever was left open.
  void leaveAnsiArt() { ansiArt_ = false; }

  // Carrier check, then the bytes to the caller. The line gathers them: they are written when
  // its buffer is full or at the next flushCaller.
  void sendRemote(std::string_view bytes);
  // A hang-up signal or a line without carrier ends the visit here.
  void checkCarrier();
  void noteWritten(std::size_t bytes);
  // What is written of a screen so far leaves now, as its first part (once per wait): before
  // the screen waits for a file, say, so its first rows do not wait with it.
  void sendFirstPart();
  // Writes what is gathered for the caller, without waiting: called before every key wait, delay
  // and pause, so the caller always sees what the game has shown before it waits.
  void flushCaller();

 private:
  friend class AnsiArt;
  void writeLocal(std::string_view text, bool lineEnd);
  bool localColorsShown() const { return localColor_ && !localScreenOff_; }
  void setLocalForeground(int color);
  void setLocalBackground(int color);
  void sendUnlessLocal(std::string_view bytes);
  // The bytes to the caller's line, as its terminal shows them; no carrier check, not counted.
  void put(std::string_view bytes);
  void showScreenOffNotice();

  LocalScreen& screen_;
  LocalAnsi localAnsi_;
  Transport* const& line_;
  const StatusLine& status_;
  std::function<void()> carrierLost_;
  std::function<void()> paint_;
  std::function<void()> paintAhead_;

  bool localOnly_ = true;
  uint8_t remoteFg_ = 7;
  uint8_t remoteBg_ = 0;
  uint16_t localFg_ = 7;
  uint16_t localBg_ = 0;
  bool localColor_ = true;
  bool ansiArt_ = false;
  bool localScreenOff_ = false;
  bool callerUtf8_ = false;
  // Bytes written since the program last waited (to the caller and the local screen), and
  // whether the first part of them has been sent on ahead.
  std::size_t writtenSinceWait_ = 0;
  bool firstPartSent_ = false;
};

// While one lives, what is printed is a picture of the caller's own escape sequences: the local
// screen interprets them as a terminal would (the ANSI-art mode). Text after it is colour-coded
// as ever.
class AnsiArt {
 public:
  explicit AnsiArt(DoorOutput& out) : out_(out) { out_.ansiArt_ = true; }
  ~AnsiArt() { out_.ansiArt_ = false; }
  AnsiArt(const AnsiArt&) = delete;
  AnsiArt& operator=(const AnsiArt&) = delete;

 private:
  DoorOutput& out_;
};

}  // namespace cdy
