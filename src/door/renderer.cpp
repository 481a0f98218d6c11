#include "door/renderer.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <string_view>

#include "base/cp437.h"

namespace cdy {
namespace {

// Colours: the 16-colour SGR set. PC colours 0..7 are the normal foregrounds 30..37, 8..15 the
// bright foregrounds 90..97 (not bold, which many terminals draw as a heavier font); the eight
// backgrounds are 40..47; the PC's blink bit is SGR 5. This keeps a one-cell change to a few
// bytes and works on every terminal that speaks colour, the Linux console included, at the price
// of showing the terminal's own shades of the sixteen colours rather than the exact VGA ones.
constexpr int ANSI_INDEX[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour to ANSI colour index

int foregroundCode(Attribute attr) {
  int fg = attr & 0x0F;
  return fg < 8 ? 30 + ANSI_INDEX[fg] : 90 + ANSI_INDEX[fg - 8];
}
int backgroundCode(Attribute attr) { return 40 + ANSI_INDEX[(attr >> 4) & 0x07]; }
bool blinks(Attribute attr) { return (attr & 0x80) != 0; }

// A number of at most three digits (rows, columns, SGR codes), without a detour through a
// string of its own.
void appendNumber(PaintBytes& out, int n) {
  char digits[3];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && count < 3);
  while (count > 0) out.put(digits[--count]);
}

// Each code as its text, made once.
struct CodeText {
  char text[4];
  uint8_t size;
};
CodeText codeText(int code) {
  CodeText t{};
  std::string digits = std::to_string(code);
  t.size = static_cast<uint8_t>(digits.size());
  digits.copy(t.text, sizeof t.text);
  return t;
}
std::array<CodeText, 100> makeCodeTexts() {
  std::array<CodeText, 100> made{};
  for (int code = 0; code < 100; ++code) made[static_cast<std::size_t>(code)] = codeText(code);
  return made;
}
const std::array<CodeText, 100> CODE_TEXTS = makeCodeTexts();

// The shortest SGR that changes the terminal from `from` (when known) to `to`.
void changeRendition(PaintBytes& out, std::optional<Attribute> from, Attribute to) {
  int codes[4];
  int count = 0;
  if (!from) codes[count++] = 0;
  if (!from || foregroundCode(*from) != foregroundCode(to)) codes[count++] = foregroundCode(to);
  if (!from || backgroundCode(*from) != backgroundCode(to)) codes[count++] = backgroundCode(to);
  if (!from ? blinks(to) : blinks(*from) != blinks(to)) codes[count++] = blinks(to) ? 5 : 25;
  if (count == 0) return;
  out.put("\x1B[");
  for (int i = 0; i < count; ++i) {
    if (i > 0) out.put(';');
    const CodeText& t = CODE_TEXTS[static_cast<std::size_t>(codes[i])];
    out.putFour(t.text, t.size);
  }
  out.put('m');
}

// Every CP437 glyph's UTF-8, made once: a cell costs one append.
struct Glyph {
  char bytes[4];
  uint8_t size;
};
std::array<Glyph, 256> makeGlyphs() {
  std::array<Glyph, 256> made{};
  for (std::size_t b = 0; b < made.size(); ++b) {
    std::string utf8;
    appendUtf8(utf8, CP437_GLYPHS[b]);
    made[b].size = static_cast<uint8_t>(utf8.size());
    for (std::size_t i = 0; i < utf8.size() && i < sizeof made[b].bytes; ++i)
      made[b].bytes[i] = utf8[i];
  }
  return made;
}
// The code page's table is constant data, there before any of this is made.
const std::array<Glyph, 256> GLYPHS = makeGlyphs();

void appendGlyph(PaintBytes& out, uint8_t ch) {
  const Glyph& g = GLYPHS[ch];
  out.putFour(g.bytes, g.size);
}

constexpr std::string_view HIDE_CURSOR = "\x1B[?25l";
constexpr std::string_view SHOW_CURSOR = "\x1B[?25h";

volatile std::sig_atomic_t resizeCount = 0;
extern "C" void onWindowChange(int) { resizeCount = resizeCount + 1; }

void watchWindowSize() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = onWindowChange;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: an idle wait returns at once and the paint follows
  sigaction(SIGWINCH, &action, nullptr);
}

}  // namespace

void Renderer::invalidate() {
  last_.reset();
  attr_.reset();
  column_ = row_ = 0;
}

void Renderer::moveTo(int column, int row) {
  if (row == row_ && column == column_) return;
  if (row == row_ && column_ > 0 && column > column_) {
    out_.put("\x1B[");
    if (column - column_ > 1) appendNumber(out_, column - column_);
    out_.put('C');
  } else {
    out_.put("\x1B[");
    appendNumber(out_, row);
    if (column > 1) {
      out_.put(';');
      appendNumber(out_, column);
    }
    out_.put('H');
  }
  column_ = column;
  row_ = row;
}

void Renderer::paintCell(int column, int row, const Cell& cell) {
  if (column != column_ || row != row_) moveTo(column, row);
  if (attr_ != cell.attr) {
    changeRendition(out_, attr_, cell.attr);
    attr_ = cell.attr;
  }
  appendGlyph(out_, cell.ch);
  // After the last column the terminal waits to wrap: its cursor place is not known.
  column_ = column < LocalScreen::COLUMNS ? column + 1 : 0;
}

// Before a changed cell a few cells to the right of the terminal cursor: when the unchanged cells
// between are in the terminal's colours, writing them again costs less than a cursor move.
void Renderer::bridgeGap(const LocalScreen& screen, int column, int row) {
  if (row != row_ || column_ <= 0 || column <= column_ || !attr_) return;
  int gap = column - column_;
  std::size_t moveCost = gap == 1 ? 3 : 4;
  char bridge[8];
  std::size_t size = 0;
  for (int c = column_; c < column; ++c) {
    const Cell& cell = screen.cellAt(c, row);
    if (cell.attr != *attr_) return;
    const Glyph& g = GLYPHS[cell.ch];
    if (size + g.size > moveCost) return;
    for (uint8_t i = 0; i < g.size; ++i) bridge[size++] = g.bytes[i];
  }
  out_.put(std::string_view(bridge, size));
  column_ = column;
}

void Renderer::handOnPart(const PartSink& part) {
  if (!part || out_.view().size() < PART_BYTES) return;
  part(out_.view());
  out_.clear();
}

void Renderer::fullPaint(const LocalScreen& screen, const PartSink& part) {
  out_.put("\x1B[0m");
  out_.put(HIDE_CURSOR);
  out_.put("\x1B[H\x1B[2J");
  attr_.reset();
  column_ = row_ = 1;
  cursorVisible_ = false;
  last_.emplace();
  for (int row = 1; row <= LocalScreen::ROWS; ++row) {
    for (int column = 1; column <= LocalScreen::COLUMNS; ++column)
      paintCell(column, row, screen.cellAt(column, row));
    handOnPart(part);
  }
  *last_ = screen.cells();
}

// The cells that differ from the last frame, row by row; a row that did not change is passed
// over whole.
void Renderer::paintChanges(const LocalScreen& screen, const PartSink& part, int lastRow) {
  const Frame& now = screen.cells();
  constexpr std::size_t WIDTH = LocalScreen::COLUMNS;
  for (int row = 1; row <= lastRow; ++row) {
    std::size_t first = static_cast<std::size_t>(row - 1) * WIDTH;
    auto begin = now.begin() + static_cast<std::ptrdiff_t>(first);
    auto painted = last_->begin() + static_cast<std::ptrdiff_t>(first);
    if (std::equal(begin, begin + WIDTH, painted)) continue;
    for (int column = 1; column <= LocalScreen::COLUMNS; ++column) {
      const Cell& cell = now[first + static_cast<std::size_t>(column - 1)];
      Cell& was = (*last_)[first + static_cast<std::size_t>(column - 1)];
      if (cell == was) continue;
      if (column > column_ && row == row_ && column_ > 0) bridgeGap(screen, column, row);
      paintCell(column, row, cell);
      was = cell;
    }
    handOnPart(part);
  }
}

void Renderer::placeCursor(const LocalScreen& screen) {
  if (screen.cursorVisible()) moveTo(screen.cursorColumn(), screen.cursorRow());
  if (screen.cursorVisible() != cursorVisible_) {
    out_.put(screen.cursorVisible() ? SHOW_CURSOR : HIDE_CURSOR);
    cursorVisible_ = screen.cursorVisible();
  }
}

std::string_view Renderer::render(const LocalScreen& screen, TerminalSize size,
                                  const PartSink& part, int lastRow) {
  out_.clear();
  if (size.columns < LocalScreen::COLUMNS || size.rows < LocalScreen::ROWS) {
    if (notice_ != size) {
      invalidate();
      // Two short rows, so that a terminal narrower than the sentence never breaks a word.
      out_.put(
          "\x1B[0m\x1B[H\x1B[2JThe local screen needs a terminal of 80x25;\x1B[2;1Hthis one is " +
          std::to_string(size.columns) + "x" + std::to_string(size.rows) + ".");
      column_ = row_ = 0;
      notice_ = size;
    }
    return out_.view();
  }
  notice_.reset();
  if (!last_) {
    fullPaint(screen, part);
  } else {
    paintChanges(screen, part, std::clamp(lastRow, 0, LocalScreen::ROWS));
    if (lastRow < LocalScreen::ROWS) return out_.view();
  }
  placeCursor(screen);
  return out_.view();
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

TerminalPainter::TerminalPainter(int fd) : fd_(fd), active_(fd >= 0 && ::isatty(fd) == 1) {
  if (active_) watchWindowSize();
  resizeSeen_ = static_cast<unsigned>(resizeCount);
}

TerminalSize TerminalPainter::querySize() const {
  winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0)
    return {LocalScreen::COLUMNS, LocalScreen::ROWS};  // size unknown: assume the PC's
  return {ws.ws_col, ws.ws_row};
}

TerminalSize TerminalPainter::currentSize() {
  auto seen = static_cast<unsigned>(resizeCount);
  if (seen != resizeSeen_) {
    resizeSeen_ = seen;
    renderer_.invalidate();
    size_.reset();
  }
  if (!size_) size_ = querySize();
  return *size_;
}

void TerminalPainter::paint(const LocalScreen& screen, int lastRow) {
  if (!active_) return;
  auto write = [this](std::string_view bytes) {
    if (bytes.empty() || !active_) return;
    bytesWritten_ += static_cast<long>(bytes.size());
    if (!writeAll(fd_, bytes)) active_ = false;  // the terminal is gone: stop painting
  };
  write(renderer_.render(screen, currentSize(), write, lastRow));
}

std::string_view TerminalPainter::finalPaint(const LocalScreen& screen) {
  if (!active_) return {};
  active_ = false;
  std::string_view bytes = renderer_.render(screen, currentSize(), {}, LocalScreen::ROWS);
  bytesWritten_ += static_cast<long>(bytes.size());
  return bytes;
}

}  // namespace cdy
