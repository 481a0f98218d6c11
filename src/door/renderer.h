#pragma once
// Paints the local screen model on the sysop's terminal: UTF-8 with the CP437 glyphs, the PC
// colours, and after the first full paint only the cells that changed since the last one.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "door/local_screen.h"

namespace cdy {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The bytes of one paint, in a buffer made once with room for the largest paint there is (every
// cell moved to, coloured and written), so writing a byte is a store.
class PaintBytes {
 public:
  static constexpr std::size_t MOST_PER_CELL = 40;  // a cursor move, a rendition, a glyph
  static constexpr std::size_t MOST =
      LocalScreen::COLUMNS * LocalScreen::ROWS * MOST_PER_CELL + 256;

  PaintBytes() : bytes_(MOST, '\0') {}
  void clear() { size_ = 0; }
  void put(char c) { bytes_[size_++] = c; }
  void put(std::string_view s) {
    s.copy(bytes_.data() + size_, s.size());
    size_ += s.size();
  }
  // `size` of the four bytes at `from`: all four are copied (the buffer has room past the
  // largest paint), the size counted.
  void putFour(const char* from, std::size_t size) {
    std::memcpy(bytes_.data() + size_, from, 4);
    size_ += size;
  }
  std::string_view view() const { return {bytes_.data(), size_}; }

 private:
  std::string bytes_;
  std::size_t size_ = 0;
};

// Turns the model into terminal bytes, remembering the frame it last painted. Pure: the bytes
// are returned, so tests read them and the painter below writes them.
class Renderer {
 public:
  // The bytes that bring the terminal from the last painted frame to `screen`; empty when
  // nothing changed. A terminal smaller than 80x25 gets a one-line notice instead, once per
  // size; when it grows again the next paint is a full one. The bytes are the renderer's own
  // buffer, kept from paint to paint: valid until the next render.
  //
  // With `part`, the bytes made so far are handed to it at the end of every row after which
  // they come to at least PART_BYTES, so a large paint starts on its way before it is all made;
  // the rest is returned.
  using PartSink = std::function<void(std::string_view)>;
  static constexpr std::size_t PART_BYTES = 1024;
  //
  // With `lastRow` below the last, the changes of the rows after it wait for a later paint (the
  // cursor too); the first paint is always a full one.
  std::string_view render(const LocalScreen& screen, TerminalSize size, const PartSink& part = {},
                          int lastRow = LocalScreen::ROWS);
  // The next render paints everything (after a resize, or when the terminal was disturbed).
  void invalidate();

 private:
  using Frame = std::array<Cell, LocalScreen::COLUMNS * LocalScreen::ROWS>;
  static_assert(std::is_same_v<Frame, std::remove_cvref_t<decltype(LocalScreen().cells())>>);

  void fullPaint(const LocalScreen& screen, const PartSink& part);
  void paintChanges(const LocalScreen& screen, const PartSink& part, int lastRow);
  void handOnPart(const PartSink& part);
  void paintCell(int column, int row, const Cell& cell);
  void moveTo(int column, int row);
  void bridgeGap(const LocalScreen& screen, int column, int row);
  void placeCursor(const LocalScreen& screen);

  PaintBytes out_;  // the bytes of the paint being made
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
  // Paints in the size last asked of the terminal: asked at the first paint, after a window
  // size change (SIGWINCH) and by refreshSize().
  void paint(const LocalScreen& screen, int lastRow = LocalScreen::ROWS);
  // The last paint, made but not written, for whoever ends the painting to write with its own
  // bytes; empty when not painting. Nothing is painted after it.
  std::string_view finalPaint(const LocalScreen& screen);
  void refreshSize() {
    if (active_) size_ = querySize();
  }
  int bytesWritten() const { return static_cast<int>(bytesWritten_); }

 private:
  TerminalSize querySize() const;
  TerminalSize currentSize();

  int fd_;
  bool active_;
  std::optional<TerminalSize> size_;  // asked again only after a window size change
  unsigned resizeSeen_ = 0;
  long bytesWritten_ = 0;
  Renderer renderer_;
};

// Writes all of `bytes` to `fd`, waiting while the descriptor is full; false on an error.
bool writeAll(int fd, std::string_view bytes);

}  // namespace cdy
