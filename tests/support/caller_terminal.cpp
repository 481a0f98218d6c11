/*
 * Feeds the door's bytes through libvterm and reads the resulting cells back in the PC's terms, so
 * they can be checked against the local screen. Bytes go in through feed, which changes the cells
 * and may queue answers; takeAnswers empties that queue. The comparison brings both sides to one
 * form, a UTF-8 glyph plus PC colours and blink, and stops at the first mismatch in row order.
 */
#include "support/caller_terminal.h"

#include <vterm.h>

#include <array>

#include "base/cp437.h"

namespace cdy::testing {
namespace {

// ANSI colour numbers by the PC's (blue is the PC's 1, ANSI's 4).
constexpr std::array<int, 8> ANSI_OF_PC = {0, 4, 2, 6, 1, 5, 3, 7};

struct Colours {
  int fg = 7;
  int bg = 0;
  bool blink = false;
  friend bool operator==(const Colours&, const Colours&) = default;
};

std::string describe(const Colours& c) {
  return "fg " + std::to_string(c.fg) + " bg " + std::to_string(c.bg) + (c.blink ? " blink" : "");
}

// Searches the table backwards: ANSI 4 is found at index 1, the PC's blue. Each of 0 to 7 occurs
// once in it, so -1 comes back only for a number outside that range.
int pcColour(int ansi) {
  for (int pc = 0; pc < 8; ++pc)
    if (ANSI_OF_PC[static_cast<std::size_t>(pc)] == ansi) return pc;
  return -1;
}

}  // namespace

CallerTerminal::CallerTerminal(bool utf8, int rows, int columns)
    : vt_(vterm_new(rows, columns)), screen_(nullptr), rows_(rows), columns_(columns) {
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

// The screen belongs to the terminal and is freed with it.
CallerTerminal::~CallerTerminal() { vterm_free(vt_); }

void CallerTerminal::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

std::string CallerTerminal::takeAnswers() {
  std::string answers;
  char buffer[256];
  while (std::size_t n = vterm_output_read(vt_, buffer, sizeof buffer)) answers.append(buffer, n);
  return answers;
}

std::string CallerTerminal::glyph(int column, int row) const {
  VTermScreenCell cell{};
  // libvterm counts rows and columns from 0, the callers from 1.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  if (cell.chars[0] == 0) return " ";
  std::string text;
  // A cell can hold a base character followed by combining ones, ended by a zero when the array is
  // not full.
  for (uint32_t ch : cell.chars) {
    if (ch == 0) break;
    appendUtf8(text, ch);
  }
  return text;
}

std::string CallerTerminal::row(int r) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += glyph(column, r);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string CallerTerminal::differenceFrom(const LocalScreen& screen) const {
  for (int r = 1; r <= rows_; ++r) {
    for (int column = 1; column <= columns_; ++column) {
      const Cell& local = screen.cellAt(column, r);
      std::string localGlyph;
      appendUtf8(localGlyph, CP437_GLYPHS[local.ch]);
      if (local.ch == 0 || local.ch == 0xFF) localGlyph = " ";  // blanks either way
      // Attribute 0x9E gives foreground 14, background 1 and blinking.
      Colours localColours{local.attr & 0x0F, (local.attr >> 4) & 0x07, (local.attr & 0x80) != 0};

      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{r - 1, column - 1}, &cell);
      Colours remote;
      remote.fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? 7 : pcColour(cell.fg.indexed.idx & 7);
      // Brightness arrives as bold or as a palette index from 8 up. Bold ANSI 1 and index 9 both
      // become PC colour 4 with 8 added, 12.
      if (cell.attrs.bold || (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && cell.fg.indexed.idx >= 8))
        remote.fg |= 8;
      remote.bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? 0 : pcColour(cell.bg.indexed.idx & 7);
      remote.blink = cell.attrs.blink != 0;
      std::string remoteGlyph = glyph(column, r);
      // A no-break space looks the same as a blank.
      if (remoteGlyph == "\u00A0") remoteGlyph = " ";
      // A blank shows no foreground: only its background counts.
      bool blank = localGlyph == " " && remoteGlyph == " ";
      if (blank) remote.fg = localColours.fg, remote.blink = localColours.blink;
      if (localGlyph != remoteGlyph || !(localColours == remote)) {
        return "row " + std::to_string(r) + " column " + std::to_string(column) + ": local \"" +
               localGlyph + "\" " + describe(localColours) + ", caller \"" + remoteGlyph + "\" " +
               describe(remote) + "\nlocal row:  " + cp437ToUtf8(screen.rowText(r)) +
               "\ncaller row: " + row(r);
      }
    }
  }
  return {};
}

}  // namespace cdy::testing
