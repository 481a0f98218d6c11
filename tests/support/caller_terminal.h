#pragma once
// A caller's terminal as an independent emulator (libvterm) draws it: fed what the door sent,
// it keeps the cells a caller sees and the answers the terminal sends back (a cursor position
// report). Compared with the local screen cell for cell: the glyph, the colours, blinking.

#include <cstdint>
#include <string>
#include <string_view>

#include "door/local_screen.h"

struct VTerm;
struct VTermScreen;

namespace cdy::testing {

class CallerTerminal {
 public:
  // A UTF-8 terminal, or one that shows each byte as its CP437 glyph is not modelled: libvterm
  // is a UTF-8 (or Latin-1) terminal.
  explicit CallerTerminal(bool utf8 = true, int rows = 24, int columns = 80);
  ~CallerTerminal();
  CallerTerminal(const CallerTerminal&) = delete;
  CallerTerminal& operator=(const CallerTerminal&) = delete;

  void feed(std::string_view bytes);
  // What the terminal sent back since the last call.
  std::string takeAnswers();

  std::string glyph(int column, int row) const;  // UTF-8; 1-based; a blank cell is " "
  std::string row(int row) const;                // trailing blanks removed
  // The first cell (rows 1 to the terminal's last) that differs from the local screen's, as
  // text; empty when every cell shows the same glyph in the same colours.
  std::string differenceFrom(const LocalScreen& screen) const;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
};

}  // namespace cdy::testing
