#pragma once
// Paints the local screen model on the sysop's terminal: UTF-8 with the CP437 glyphs, the PC
// colours, and after the first full paint only the cells that changed since the last one.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "door/local_screen.h"

namespace cdy {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// Turns the model into terminal bytes, remembering the frame it last painted. Pure: the bytes
// are returned, so tests read them and the painter below writes them.
class Renderer {
 public:
  // The bytes that bring the terminal from the last painted frame to `screen`; empty when
  // nothing changed. A terminal smaller than 80x25 gets a one-line notice instead, once per
  // size; when it grows again the next paint is a full one.
  std::string render(const LocalScreen& screen, TerminalSize size);
  // The next render paints everything (after a resize, or when the terminal was disturbed).
  void invalidate();

 private:
  using Frame = std::array<Cell, LocalScreen::COLUMNS * LocalScreen::ROWS>;
  static_assert(std::is_same_v<Frame, std::remove_cvref_t<decltype(LocalScreen().cells())>>);

  void fullPaint(const LocalScreen& screen, std::string& out);
  void paintCell(std::string& out, int column, int row, const Cell& cell);
  void moveTo(std::string& out, int column, int row);
  void bridgeGap(const LocalScreen& screen, std::string& out, int column, int row);
  void placeCursor(const LocalScreen& screen, std::string& out);

  std::optional<Frame> last_;
  std::optional<TerminalSize> notice_;  // the size the small-terminal notice was shown for
  std::optional<Attribute> attr_;       // the terminal's rendition, when known
  int column_ = 0;                      // the terminal cursor; 0 when not known
  int row_ = 0;
  bool cursorVisible_ = true;
};

// The painter of the real terminal on a descriptor (standard output). When the descriptor is
// not a terminal nothing is ever written. A window size change (SIGWINCH) forces a full paint.
class TerminalPainter {
 public:
  explicit TerminalPainter(int fd);
  bool active() const { return active_; }
  void paint(const LocalScreen& screen);
  int bytesWritten() const { return static_cast<int>(bytesWritten_); }

 private:
  TerminalSize querySize() const;

  int fd_;
  bool active_;
  unsigned resizeSeen_ = 0;
  long bytesWritten_ = 0;
  Renderer renderer_;
};

// Writes all of `bytes` to `fd`, waiting while the descriptor is full; false on an error.
bool writeAll(int fd, std::string_view bytes);

}  // namespace cdy
