#pragma once
// Colour-coded output: every text goes to the caller (with the shortest ANSI colour sequences)
// and to the local screen. A backtick and one character select a foreground colour.

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "door/door.h"

namespace cdy {

void printColor(Door& door, std::string_view text);
void printColorLine(Door& door, std::string_view text);
void printText(Door& door, std::string_view text);
void printLine(Door& door, std::string_view text);
void printTwoBlankLines(Door& door);
void setForeground(Door& door, int color);
void setBackground(Door& door, int color);
void setColors(Door& door, int foreground, int background);
void moveCursor(Door& door, int column, int row);
void clearScreen(Door& door);
void clearToLineEnd(Door& door);
void clearRows(Door& door, int column, int firstRow, int lastRow);
// After escape sequences of the caller's own that end in a reset (pictures, input fields): both
// sides are at light grey on black again, so the colour asked for next is really sent.
void noteColorsReset(Door& door);
// While one lives, what is printed is a picture of the caller's own escape sequences: the local
// screen interprets them as a terminal would (the ANSI-art mode). Text after it is colour-coded
// as ever.
class AnsiArt {
 public:
  explicit AnsiArt(Door& door) : door_(door) { door_.out.localAnsi = true; }
  ~AnsiArt() { door_.out.localAnsi = false; }
  AnsiArt(const AnsiArt&) = delete;
  AnsiArt& operator=(const AnsiArt&) = delete;

 private:
  Door& door_;
};

// Carrier check, then the bytes to the caller (inside the layer; used by the RIP probe too). The
// line gathers them: they are written when its buffer is full or at the next flushCaller.
// What is written after the program last waited begins leaving once it reaches this many
// bytes (the caller's; the local screen's in a local visit).
inline constexpr std::size_t FIRST_PART_BYTES = 512;
void sendRemote(Door& door, std::string_view bytes);
void noteWritten(Door& door, std::size_t bytes);
// Writes what is gathered for the caller, without waiting: called before every key wait, delay
// and pause, so the caller always sees what the game has shown before it waits.
void flushCaller(Door& door);
// The time slice given up, after the sysop's screen is painted and the caller's bytes written.
void releaseTimeSlice(Door& door);

// Prompts. The press-a-key prompt "<10-4>" after `text`, with blank lines around it by `mode`.
enum class PauseMode : uint8_t {
  BlankAfter = 0,   // a blank line after the prompt
  BlankAround = 1,  // a blank line before and after
  BlankBefore = 2,  // a blank line before only
};
void pauseForKey(Door& door, std::string_view text, PauseMode mode);

// The "Your Command" prompt with the visitor's alias, by style; None prints nothing.
enum class PromptStyle : uint8_t {
  None = 0,
  Plain = 2,      // the alias
  Quit = 3,       // the alias and [Q]
  ShortQuit = 4,  // the same, short lead
  View = 5,       // the alias, V and [Q]
  Money = 6,      // the alias, V and the pocket money
};
enum class PromptKeys : uint8_t {
  BlankLine = 0,  // a blank line before the prompt; no key read
  ReadKey = 1,    // one key read into lastKey afterwards
  Bare = 2,       // neither
};
void commandPrompt(Door& door, PromptStyle style, PromptKeys keys);

// The blanks most pause prompts pass as their text.
inline constexpr std::string_view PAUSE_BLANKS = "                                ";

}  // namespace cdy
