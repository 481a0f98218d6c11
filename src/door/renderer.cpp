#include "door/renderer.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

// The shortest SGR that changes the terminal from `from` (when known) to `to`.
void changeRendition(std::string& out, std::optional<Attribute> from, Attribute to) {
  std::string codes;
  auto add = [&](int code) {
    if (!codes.empty()) codes += ';';
    appendNumber(codes, code);
  };
  if (!from) add(0);
  if (!from || foregroundCode(*from) != foregroundCode(to)) add(foregroundCode(to));
  if (!from || backgroundCode(*from) != backgroundCode(to)) add(backgroundCode(to));
  if (!from ? blinks(to) : blinks(*from) != blinks(to)) add(blinks(to) ? 5 : 25);
  if (codes.empty()) return;
  out += "\x1B[";
  out += codes;
  out += 'm';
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

void Renderer::moveTo(std::string& out, int column, int row) {
  if (row == row_ && column == column_) return;
  if (row == row_ && column_ > 0 && column > column_) {
    out += "\x1B[";
    if (column - column_ > 1) appendNumber(out, column - column_);
    out += 'C';
  } else {
    out += "\x1B[";
    appendNumber(out, row);
    if (column > 1) {
      out += ';';
      appendNumber(out, column);
    }
    out += 'H';
  }
  column_ = column;
  row_ = row;
}

void Renderer::paintCell(std::string& out, int column, int row, const Cell& cell) {
  moveTo(out, column, row);
  changeRendition(out, attr_, cell.attr);
  attr_ = cell.attr;
  appendUtf8(out, CP437_GLYPHS[cell.ch]);
  // After the last column the terminal waits to wrap: its cursor place is not known.
  column_ = column < LocalScreen::COLUMNS ? column + 1 : 0;
}

// Before a changed cell a few cells to the right of the terminal cursor: when the unchanged cells
// between are in the terminal's colours, writing them again costs less than a cursor move.
void Renderer::bridgeGap(const LocalScreen& screen, std::string& out, int column, int row) {
  if (row != row_ || column_ <= 0 || column <= column_ || !attr_) return;
  int gap = column - column_;
  std::size_t moveCost = gap == 1 ? 3 : 4;
  std::string glyphs;
  for (int c = column_; c < column; ++c) {
    const Cell& cell = screen.cellAt(c, row);
    if (cell.attr != *attr_) return;
    appendUtf8(glyphs, CP437_GLYPHS[cell.ch]);
    if (glyphs.size() > moveCost) return;
  }
  out += glyphs;
  column_ = column;
}

void Renderer::fullPaint(const LocalScreen& screen, std::string& out) {
  out += "\x1B[0m";
  out += HIDE_CURSOR;
  out += "\x1B[H\x1B[2J";
  attr_.reset();
  column_ = row_ = 1;
  cursorVisible_ = false;
  last_.emplace();
  for (int row = 1; row <= LocalScreen::ROWS; ++row)
    for (int column = 1; column <= LocalScreen::COLUMNS; ++column) {
      const Cell& cell = screen.cellAt(column, row);
      paintCell(out, column, row, cell);
      (*last_)[static_cast<std::size_t>((row - 1) * LocalScreen::COLUMNS + column - 1)] = cell;
    }
}

void Renderer::placeCursor(const LocalScreen& screen, std::string& out) {
  if (screen.cursorVisible()) moveTo(out, screen.cursorColumn(), screen.cursorRow());
  if (screen.cursorVisible() != cursorVisible_) {
    out += screen.cursorVisible() ? SHOW_CURSOR : HIDE_CURSOR;
    cursorVisible_ = screen.cursorVisible();
  }
}

std::string Renderer::render(const LocalScreen& screen, TerminalSize size) {
  std::string out;
  if (size.columns < LocalScreen::COLUMNS || size.rows < LocalScreen::ROWS) {
    if (notice_ != size) {
      invalidate();
      // Two short rows, so that a terminal narrower than the sentence never breaks a word.
      out = "\x1B[0m\x1B[H\x1B[2JThe local screen needs a terminal of 80x25;\x1B[2;1Hthis one is " +
            std::to_string(size.columns) + "x" + std::to_string(size.rows) + ".";
      column_ = row_ = 0;
      notice_ = size;
    }
    return out;
  }
  notice_.reset();
  if (!last_) {
    fullPaint(screen, out);
  } else if (*last_ != screen.cells()) {
    for (int row = 1; row <= LocalScreen::ROWS; ++row)
      for (int column = 1; column <= LocalScreen::COLUMNS; ++column) {
        const Cell& cell = screen.cellAt(column, row);
        Cell& painted =
            (*last_)[static_cast<std::size_t>((row - 1) * LocalScreen::COLUMNS + column - 1)];
        if (cell == painted) continue;
        bridgeGap(screen, out, column, row);
        paintCell(out, column, row, cell);
        painted = cell;
      }
  }
  placeCursor(screen, out);
  return out;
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

void TerminalPainter::paint(const LocalScreen& screen) {
  if (!active_) return;
  auto seen = static_cast<unsigned>(resizeCount);
  if (seen != resizeSeen_) {
    resizeSeen_ = seen;
    renderer_.invalidate();
  }
  std::string bytes = renderer_.render(screen, querySize());
  if (bytes.empty()) return;
  bytesWritten_ += static_cast<long>(bytes.size());
  if (!writeAll(fd_, bytes)) active_ = false;  // the terminal is gone: stop painting
}

}  // namespace cdy
