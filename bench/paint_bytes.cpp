// Bytes the renderer writes to the local terminal: a full paint of a busy screen, and the
// changes the program makes most (one cell, the status clock, a line of text). Run by hand:
//   build/default/bench_paint_bytes

#include <chrono>
#include <cstdio>
#include <string>

#include "door/local_screen.h"
#include "door/renderer.h"

namespace {

// Draws into one in-memory screen and counts the bytes one renderer produces for it; only the size
// of each result is used, and nothing is sent to a terminal. Each figure after the full paint is
// the cost of the changes since the render before it, so the steps in main depend on their order:
// moving or dropping one alters the figures that follow.
constexpr cdy::TerminalSize SIZE{80, 25};

// A screen like the academy's: a double-line box, coloured text on every row, the status line.
void drawBusyScreen(cdy::LocalScreen& screen) {
  screen.setAttribute(cdy::makeAttribute(9, 0, false));
  screen.moveCursor(1, 1);
  screen.write("\xC9" + std::string(78, '\xCD') + "\xBB");
  for (int row = 2; row < 24; ++row) {
    screen.setAttribute(cdy::makeAttribute(9, 0, false));
    screen.moveCursor(1, row);
    screen.write("\xBA");
    screen.moveCursor(80, row);
    screen.write("\xBA");
    screen.moveCursor(4, row);
    for (int word = 0; word < 6; ++word) {
      // The colour stays in 1 to 15, never 0, which would be black on black. Row 14 gives 15 for
      // its first word and 1 for the next, so neighbouring words always differ in colour.
      screen.setAttribute(cdy::makeAttribute((row + word) % 15 + 1, 0, false));
      // The literal is split because a hex escape takes every hex digit after it, and the d of
      // drill would be read as part of it.
      screen.write(
          "Cadet \xAE"
          "drill\xAF ");
    }
  }
  screen.setAttribute(cdy::makeAttribute(9, 0, false));
  screen.moveCursor(1, 24);
  // 79 characters, so the border stops short of column 80 in row 24.
  screen.write("\xC8" + std::string(78, '\xCD'));
  // The window takes in row 25 only while the status line is written, then goes back to 24.
  screen.setWindowBottom(25);
  screen.setAttribute(cdy::makeAttribute(14, 1, false));
  screen.moveCursor(1, 25);
  screen.clearToLineEnd();
  screen.write("John Smith                    Cadetry v2.56 - Node 1");
  screen.moveCursor(74, 25);
  screen.write("29:07");
  screen.setWindowBottom(24);
  // Leaves the cursor where the one-cell change is made, so that figure holds no cursor travel.
  screen.moveCursor(40, 15);
}

}  // namespace

int main() {
  cdy::LocalScreen screen;
  cdy::Renderer renderer;
  std::size_t blank = renderer.render(screen, SIZE).size();
  drawBusyScreen(screen);
  // Without this the next render would be a difference from the blank screen, not a full paint.
  renderer.invalidate();
  auto start = std::chrono::steady_clock::now();
  std::size_t full = renderer.render(screen, SIZE).size();
  auto took = std::chrono::steady_clock::now() - start;

  screen.moveCursor(40, 15);
  screen.setAttribute(cdy::makeAttribute(14, 0, false));
  screen.write("Q");
  std::size_t oneCell = renderer.render(screen, SIZE).size();

  screen.moveCursor(10, 5);  // a cell away from the cursor, in a new colour
  screen.setAttribute(cdy::makeAttribute(12, 4, true));
  screen.write("\xDB");
  // The cursor returns to where the Q left it, so the figure covers the way there and back.
  screen.moveCursor(41, 15);
  std::size_t farCell = renderer.render(screen, SIZE).size();

  screen.setWindowBottom(25);
  screen.setAttribute(cdy::makeAttribute(14, 1, false));
  screen.moveCursor(74, 25);
  // Only the last digit differs from the 29:07 already shown.
  screen.write("29:06");
  screen.setWindowBottom(24);
  screen.moveCursor(41, 15);
  std::size_t clockTick = renderer.render(screen, SIZE).size();

  screen.moveCursor(1, 23);
  screen.setAttribute(cdy::makeAttribute(11, 0, false));
  screen.write("          You gain 10 experience hours on the obstacle course.");
  std::size_t line = renderer.render(screen, SIZE).size();

  start = std::chrono::steady_clock::now();
  std::size_t unchanged = renderer.render(screen, SIZE).size();
  auto idleTook = std::chrono::steady_clock::now() - start;

  auto us = [](auto d) { return std::chrono::duration<double, std::micro>(d).count(); };
  std::printf("full paint of a blank screen: %zu bytes\n", blank);
  std::printf("full paint of a busy screen:  %zu bytes (%.1f us to render)\n", full, us(took));
  std::printf("one-cell change:              %zu bytes (ratio to full paint 1:%.0f)\n", oneCell,
              static_cast<double>(full) / static_cast<double>(oneCell));
  std::printf("one cell away from the cursor: %zu bytes\n", farCell);
  std::printf("status clock tick:            %zu bytes\n", clockTick);
  std::printf("a 62-character line:          %zu bytes\n", line);
  std::printf("nothing changed:              %zu bytes (%.1f us to compare)\n", unchanged,
              us(idleTook));
  return 0;
}
