// The local ANSI interpreter on any bytes written through it. The first input byte says whether
// the status row is in the window (bit 0) and, with the second, where the bytes are split into
// two writes. The cursor stays in the window, the status row is never written while it is
// outside the window, and a sequence split across two writes does what it does in one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "door/local_ansi.h"
#include "door/local_screen.h"

namespace {

void checkInside(const cdy::LocalScreen& screen) {
  if (screen.cursorColumn() < 1 || screen.cursorColumn() > cdy::LocalScreen::COLUMNS) std::abort();
  if (screen.cursorRow() < 1 || screen.cursorRow() > screen.windowBottom()) std::abort();
  if (screen.windowBottom() == cdy::LocalScreen::ROWS) return;
  for (int column = 1; column <= cdy::LocalScreen::COLUMNS; ++column)
    if (!(screen.cellAt(column, cdy::LocalScreen::ROWS) == cdy::Cell{})) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int bottom = (data[0] & 1) != 0 ? cdy::LocalScreen::ROWS : cdy::LocalScreen::ROWS - 1;
  std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::size_t split = (std::size_t{data[0]} << 8 | data[1]) % (text.size() + 1);

  cdy::LocalScreen whole;
  whole.setWindowBottom(bottom);
  cdy::LocalAnsi(whole).write(text);
  checkInside(whole);

  cdy::LocalScreen parts;
  parts.setWindowBottom(bottom);
  cdy::LocalAnsi ansi(parts);
  ansi.write(text.substr(0, split));
  ansi.write(text.substr(split));
  if (parts.cells() != whole.cells() || parts.cursorColumn() != whole.cursorColumn() ||
      parts.cursorRow() != whole.cursorRow() || parts.attribute() != whole.attribute())
    std::abort();
  return 0;
}
