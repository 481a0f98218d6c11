/*
 * Checks how a LocalScreen becomes terminal bytes. Some tests compare exact strings, which fixes
 * how little an update may cost; others feed the bytes to a small terminal emulator and compare
 * its cells with the screen. Painting is incremental, so a Renderer is kept between calls, and its
 * mirror must be fed from a full paint onward without skipping any paint. The last two tests run
 * the painter on a pseudo-terminal and on a pipe and look at what comes out of the other end.
 */
#include "door/renderer.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

#include <map>
#include <string>

#include "base/cp437.h"
#include "door/pty.h"

namespace cdy {
namespace {

// Columns first, then rows. This is the smallest size that gets the picture: 80x24 already gets
// the notice instead.
constexpr TerminalSize PC_SIZE{80, 25};

// A terminal of 80x25 that understands the sequences the renderer writes, and fails on anything
// else, so the tests check that the painted bytes rebuild the model.
class TerminalMirror {
 public:
  // A cell never written since the last clear reads as glyph 0 with an empty rendition, which
  // matches no expected cell. A full paint therefore has to write the blanks too.
  std::map<std::pair<int, int>, std::pair<char32_t, std::string>> cells;  // (row, col)
  // After a glyph in column 80 the column is 81 and does not wrap, so the next glyph needs a
  // cursor move first.
  int column = 1, row = 1;
  bool cursorVisible = true;

  // No state is kept for a sequence cut in two, so each call needs whole sequences and whole
  // characters. The ASSERT macros require a void function and leave only this one.
  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1B') {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        std::size_t end = bytes.find_first_of("mHCJlh", i + 2);
        ASSERT_NE(end, std::string_view::npos);
        control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
      } else {
        char32_t cp = decode(bytes, i);
        ASSERT_LE(column, 80) << "written past the last column";
        cells[{row, column}] = {cp, fg + "/" + bg + "/" + blink};
        ++column;
      }
    }
  }

  // Takes the column first, as cellAt does, although the map is keyed by row first.
  std::pair<char32_t, std::string> at(int col, int r) { return cells[{r, col}]; }

 private:
  // Holds SGR codes as text. The question marks match no expected rendition, so text painted
  // before any colour was set fails the comparison.
  std::string fg = "?", bg = "?", blink = "?";

  // Leaves i just past the character. For E2 96 88, extra is 2 and the mask 0x0F keeps 2; adding
  // six bits twice gives 0x96 and then 0x2588, the full block.
  static char32_t decode(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
  }

  void control(std::string_view params, char final) {
    std::vector<int> n;
    std::string cur;
    // The added semicolon closes the last parameter: "12;40" gives 12 and 40, and an empty string
    // gives a single -1, so n[0] exists for every sequence.
    for (char c : std::string(params) + ";") {
      if (c == ';') {
        n.push_back(cur.empty() ? -1 : std::stoi(cur));
        cur.clear();
      } else if (c != '?') {
        cur += c;
      }
    }
    switch (final) {
      case 'H':
        row = n[0] < 0 ? 1 : n[0];
        column = n.size() < 2 || n[1] < 0 ? 1 : n[1];
        break;
      // A move relative to the current column, so it comes out right only if every earlier glyph
      // was counted.
      case 'C':
        column += n[0] < 0 ? 1 : n[0];
        break;
      case 'J':
        ASSERT_EQ(n[0], 2);
        cells.clear();
        break;
      case 'l':
      case 'h':
        ASSERT_EQ(n[0], 25);
        cursorVisible = final == 'h';
        break;
      case 'm':
        for (int code : n) {
          // A reset stores 39 and 49, which expectedRendition never returns. A cell painted after
          // a reset must therefore have had both its colours set explicitly.
          if (code == 0) fg = "39", bg = "49", blink = "25";
          if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) fg = std::to_string(code);
          if (code >= 40 && code <= 47) bg = std::to_string(code);
          if (code == 5 || code == 25) blink = std::to_string(code);
        }
        break;
    }
  }
};

// Bits 0-3 are the foreground, 4-6 the background and bit 7 blink. The table swaps red and blue
// between PC and ANSI order: 0x1E, yellow on blue, gives 90+3 and 40+4, so "93/44/25".
std::string expectedRendition(Attribute attr) {
  static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int fg = attr & 15;
  return std::to_string(fg < 8 ? 30 + ansi[fg] : 90 + ansi[fg - 8]) + "/" +
         std::to_string(40 + ansi[(attr >> 4) & 7]) + "/" + ((attr & 0x80) ? "5" : "25");
}

// Stops at the first wrong cell. The cursor's place is compared only while it is visible; its
// visibility is compared in either case.
void expectMirrorShows(TerminalMirror& mirror, const LocalScreen& screen) {
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      const Cell& cell = screen.cellAt(col, row);
      auto shown = mirror.at(col, row);
      ASSERT_EQ(shown.first, CP437_GLYPHS[cell.ch]) << col << "," << row;
      ASSERT_EQ(shown.second, expectedRendition(cell.attr)) << col << "," << row;
    }
  if (screen.cursorVisible()) {
    EXPECT_EQ(mirror.column, screen.cursorColumn());
    EXPECT_EQ(mirror.row, screen.cursorRow());
  }
  EXPECT_EQ(mirror.cursorVisible, screen.cursorVisible());
}

TEST(Renderer, FullPaintShowsTheCp437Glyphs) {
  LocalScreen screen;
  screen.write(
      "\xC9\xCD\xBB \xDB\xB2\xB1\xB0 \xAE"
      "tag\xAF \x01\x02\x03 \x18\x19\x1A\x1B \x9C\xE1");
  Renderer renderer;
  std::string bytes(renderer.render(screen, PC_SIZE));
  EXPECT_EQ(bytes.rfind("\x1B[0m", 0), 0u);
  EXPECT_NE(bytes.find("\x1B[2J"), std::string::npos);
  EXPECT_NE(bytes.find("╔═╗ █▓▒░ «tag» ☺☻♥ ↑↓→← £ß"), std::string::npos);
  TerminalMirror mirror;
  mirror.feed(bytes);
  expectMirrorShows(mirror, screen);
}

// The comparison of all pairs starts at 1 because byte 0 is drawn as a space, the glyph that 0x20
// has as well.
TEST(Renderer, GlyphTableCoversEveryByte) {
  struct {
    uint8_t byte;
    char32_t glyph;
  } const CASES[] = {{0x00, U' '},      {0x01, U'\u263A'}, {0x0F, U'\u263C'}, {0x1F, U'\u25BC'},
                     {'A', U'A'},       {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
                     {0xAE, U'\u00AB'}, {0xAF, U'\u00BB'}, {0xB3, U'\u2502'}, {0xC5, U'\u253C'},
                     {0xDB, U'\u2588'}, {0xDF, U'\u2580'}, {0xE0, U'\u03B1'}, {0xFE, U'\u25A0'},
                     {0xFF, U'\u00A0'}};
  for (const auto& c : CASES) EXPECT_EQ(CP437_GLYPHS[c.byte], c.glyph) << int{c.byte};
  // Every byte from 01 up has a visible glyph of its own.
  for (int b = 1; b < 256; ++b)
    for (int other = b + 1; other < 256; ++other)
      ASSERT_NE(CP437_GLYPHS[b], CP437_GLYPHS[other]) << b << " and " << other;
  EXPECT_EQ(cp437ByteOf(U'\u00E9'), 0x82);
  EXPECT_EQ(cp437ByteOf(U'\u263A'), -1);  // the control-range glyphs are not typed keys
}

TEST(Renderer, OneCellChangeCostsAFewBytes) {
  LocalScreen screen;
  Renderer renderer;
  // The first paint is a full one and has to be out of the way before the cost of a change can be
  // measured.
  renderer.render(screen, PC_SIZE);
  EXPECT_EQ(renderer.render(screen, PC_SIZE), "");  // nothing changed, nothing written

  screen.moveCursor(40, 12);
  screen.setAttribute(makeAttribute(14, 1, false));
  screen.write("X");
  std::string bytes(renderer.render(screen, PC_SIZE));
  // Foreground 14 becomes 93 and background 1 becomes 44. Blink is still off from the first paint,
  // so it costs nothing.
  EXPECT_EQ(bytes, "\x1B[12;40H\x1B[93;44mX");
  EXPECT_LE(bytes.size(), 36u);

  screen.write("\xDB");  // the next cell: no cursor move, no colour change
  EXPECT_EQ(renderer.render(screen, PC_SIZE), "█");

  screen.write(" Y");  // a blank unchanged between: written again, cheaper than a move
  EXPECT_EQ(renderer.render(screen, PC_SIZE), " Y");
  screen.moveCursor(60, 12);
  screen.write("Z");  // further on: a move
  // The Y went to column 43 and left the cursor on 44, so column 60 is 16 further on. The colours
  // are unchanged and are not sent again.
  EXPECT_EQ(renderer.render(screen, PC_SIZE), "\x1B[16CZ");
}

// A paint of the rows above the cursor leaves the rows still being drawn for the next paint.
TEST(Renderer, APaintAheadLeavesTheRowsBelowForLater) {
  LocalScreen screen;
  Renderer renderer;
  renderer.render(screen, PC_SIZE);
  screen.moveCursor(1, 2);
  screen.write("top");
  screen.moveCursor(1, 10);
  screen.write("below");
  // The limited paint does not move the terminal's cursor to row 10, where the screen has it. The
  // next paint sends only what was held back, without repeating "top".
  EXPECT_EQ(renderer.render(screen, PC_SIZE, {}, 5), "\x1B[2Htop");
  EXPECT_EQ(renderer.render(screen, PC_SIZE), "\x1B[10Hbelow");
}

TEST(Renderer, Colours) {
  struct {
    Attribute attr;
    const char* sgr;  // what the cell costs after a light grey on black cell
  } const CASES[] = {
      {makeAttribute(7, 0, false), ""},
      {makeAttribute(15, 0, false), "\x1B[97m"},
      {makeAttribute(6, 0, false), "\x1B[33m"},
      {makeAttribute(14, 0, false), "\x1B[93m"},
      {makeAttribute(1, 0, false), "\x1B[34m"},
      {makeAttribute(12, 0, false), "\x1B[91m"},
      {makeAttribute(8, 0, false), "\x1B[90m"},
      {makeAttribute(7, 4, false), "\x1B[41m"},
      {makeAttribute(7, 3, false), "\x1B[46m"},
      {makeAttribute(7, 0, true), "\x1B[5m"},
      {makeAttribute(0, 7, true), "\x1B[30;47;5m"},
  };
  for (const auto& c : CASES) {
    LocalScreen screen;
    Renderer renderer;
    TerminalMirror mirror;
    // Hidden before the first paint, so that the hide sequence falls there and not into the bytes
    // compared below.
    screen.hideCursor();
    mirror.feed(renderer.render(screen, PC_SIZE));
    screen.moveCursor(10, 3);
    screen.write("a");
    screen.setAttribute(c.attr);
    screen.write("b");
    std::string bytes(renderer.render(screen, PC_SIZE));
    EXPECT_EQ(bytes, std::string("\x1B[3;10Ha") + c.sgr + "b") << int{c.attr};
    mirror.feed(bytes);
    expectMirrorShows(mirror, screen);
  }
}

TEST(Renderer, IncrementalPaintsRebuildTheModel) {
  LocalScreen screen;
  Renderer renderer;
  TerminalMirror mirror;
  mirror.feed(renderer.render(screen, PC_SIZE));
  unsigned seed = 7;
  // Returns 0 to n-1. The division drops the low 16 bits, which repeat after short periods in a
  // generator of this kind; the fixed seed keeps the drawn values the same from run to run.
  auto next = [&](unsigned n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
  for (int round = 0; round < 40; ++round) {
    for (int k = 0; k < 30; ++k) {
      screen.moveCursor(static_cast<int>(next(80)) + 1, static_cast<int>(next(24)) + 1);
      screen.setAttribute(static_cast<Attribute>(next(256)));
      screen.putByte(static_cast<uint8_t>(next(256)));
    }
    if (round % 7 == 3) screen.write("\r\nscrolled\r\n");
    // The cursor is hidden in rounds 1, 6, 11 and so on and shown again in the round after, so
    // both changes are painted along with changed cells.
    if (round % 5 == 1) screen.hideCursor();
    if (round % 5 == 2) screen.showCursor();
    mirror.feed(renderer.render(screen, PC_SIZE));
    // Compares the whole screen and not just the 30 cells touched, so a wrong write elsewhere is
    // caught in the round that made it.
    expectMirrorShows(mirror, screen);
  }
}

TEST(Renderer, SmallTerminalGetsANoticeUntilItGrows) {
  LocalScreen screen;
  screen.write("hello");
  Renderer renderer;
  std::string notice(renderer.render(screen, {70, 20}));
  EXPECT_NE(notice.find("needs a terminal of 80x25;\x1B[2;1Hthis one is 70x20."),
            std::string::npos);
  EXPECT_EQ(notice.find('\n'), std::string::npos);
  // Each row of the notice fits a terminal of 50 columns.
  std::string narrow(Renderer().render(screen, {50, 20}));
  std::size_t second = narrow.find("\x1B[2;1H");
  ASSERT_NE(second, std::string::npos) << narrow;
  EXPECT_LE(second - narrow.find("The local"), 50u);
  // The 6 is the length of the cursor move itself, ESC [ 2 ; 1 H.
  EXPECT_LE(narrow.size() - second - 6, 50u);
  EXPECT_EQ(renderer.render(screen, {70, 20}), "");  // shown once per size
  EXPECT_NE(renderer.render(screen, {80, 24}).find("this one is 80x24."), std::string::npos);

  // A terminal larger than needed still gets an 80-column picture: the mirror fails on anything
  // written past column 80.
  std::string full(renderer.render(screen, {100, 30}));
  EXPECT_NE(full.find("\x1B[2J"), std::string::npos);
  TerminalMirror mirror;
  mirror.feed(full);
  expectMirrorShows(mirror, screen);
}

TEST(Renderer, InvalidateRepaintsEverything) {
  LocalScreen screen;
  Renderer renderer;
  std::string first(renderer.render(screen, PC_SIZE));
  // Without this call the second paint would be empty, as nothing on the screen has changed.
  renderer.invalidate();
  EXPECT_EQ(renderer.render(screen, PC_SIZE), first);
}

TEST(TerminalPainter, FollowsTheTerminalsSize) {
  cdy::testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  auto resize = [&](unsigned short columns, unsigned short rows) {
    winsize ws{};
    ws.ws_col = columns;
    ws.ws_row = rows;
    ioctl(pty.slave, TIOCSWINSZ, &ws);
  };
  resize(100, 40);
  TerminalPainter painter(pty.slave);
  ASSERT_TRUE(painter.active());
  LocalScreen screen;
  screen.write("hello");
  painter.paint(screen);
  EXPECT_TRUE(cdy::testing::textArrives(pty.master, "\x1B[2J"));
  painter.paint(screen);
  EXPECT_EQ(cdy::testing::waitingBytes(pty.master), "");

  // raise returns only after a handler has run, so the next paint already knows of the signal. The
  // size is still 100x40, yet everything is sent again.
  raise(SIGWINCH);  // a resize: everything again, the terminal may have lost it
  painter.paint(screen);
  EXPECT_TRUE(cdy::testing::textArrives(pty.master, "hello"));

  // A terminal that is not the controlling one sends no SIGWINCH: its size is asked again at
  // idle waits.
  resize(60, 20);
  painter.paint(screen);
  EXPECT_EQ(cdy::testing::waitingBytes(pty.master), "");  // the size as it was last asked
  painter.refreshSize();
  painter.paint(screen);
  EXPECT_TRUE(cdy::testing::textArrives(pty.master, "this one is 60x20."));
  resize(80, 25);
  painter.refreshSize();
  painter.paint(screen);
  EXPECT_TRUE(cdy::testing::textArrives(pty.master, "hello"));
}

TEST(TerminalPainter, PaintsNothingWhenNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalPainter painter(fds[1]);
  LocalScreen screen;
  screen.write("hello");
  painter.paint(screen);
  EXPECT_FALSE(painter.active());
  EXPECT_EQ(painter.bytesWritten(), 0);
  // The write end must be closed before the read, which would otherwise block on the empty pipe. A
  // result of 0 is end of file: not one byte had been written.
  close(fds[1]);
  char c;
  EXPECT_EQ(read(fds[0], &c, 1), 0);
  close(fds[0]);
}

}  // namespace
}  // namespace cdy
