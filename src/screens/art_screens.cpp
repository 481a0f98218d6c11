// The fixed ANSI pictures: the academy title (a firing range with the title bar), the ATM and
// the banknote in its cash slot. Each line positions the cursor itself; the local screen draws
// them through its ANSI interpreter.

#include "screens/art_screens.h"

#include <array>
#include <span>
#include <string_view>

#include "door/output.h"

namespace cdy {

namespace {

constexpr int ART_ATM = 1;
constexpr int ART_BANKNOTE = 2;
constexpr int ART_TITLE = 4;

// Rows 16 to 23 from column 2: a grey cabinet with a blue face, keypad, card reader and cash slot.
constexpr std::array<std::string_view, 8> ATM_ART = {
    "\x1B[16;2H\x1B[40m\x1B[0m\xDB\x1B[1;34;47m\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC"
    "\xDC\xDC\xDC\xDC\xDC\xDC\x1B[0m\xDB\x1B[1;30m\xDC",
    "\x1B[17;2H\x1B[0m\xDB\x1B[1;34;47m\xDB\x1B[44m       \x1B[33mATM      \x1B[34;47m\xDB\x1B[0m"
    "\xDB\x1B[1;30m\xDB",
    "\x1B[18;2H\x1B[0m\xDB\x1B[1;34;47m\xDB\x1B[44m \x1B[33m1 2 3   \x1B[0;31;44m \x1B[D\x10\x1B[1;"
    "37m\xCD\xCD\xCD\xCD\x1B[0;31;44m \x1B[D\x11 \x1B[1;34;47m\xDB\x1B[0m\xDB\x1B[1;30m\xDB",
    "\x1B[19;2H\x1B[0m\xDB\x1B[1;34;47m\xDB\x1B[44m \x1B[33m4 5 6    CARD  \x1B[34;47m\xDB\x1B[0m"
    "\xDB\x1B[1;30m\xDB",
    "\x1B[20;2H\x1B[0m\xDB\x1B[1;34;47m\xDB\x1B[44m \x1B[33m7 8 9   \x1B[37m\xD5\xCD\xCD\xCD\xCD"
    "\xCD\xB8\x1B[34;47m\xDB\x1B[0m\xDB\x1B[1;30m\xDB",
    "\x1B[21;2H\x1B[0m\xDB\x1B[1;34;47m\xDB\x1B[44m   \x1B[33m0     \x1B[37m\xD4\xCD\xCD\xCD\xCD"
    "\xCD\xBE\x1B[34;47m\xDB\x1B[0m\xDB\x1B[1;30m\xDB",
    "\x1B[22;2H\x1B[0m\xDB\x1B[1;34;47m\xDB\x1B[44m\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC"
    "\xDC\xDC\xDC\xDC\x1B[47m\xDB \x1B[30;40m\xDB",
    "\x1B[23;2H\x1B[0m\xDF\x1B[1;30;47m\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC"
    "\xDC\xDC\xDC\xDC\x1B[40m\xDB\x1B[0m",
};

// A green note with a dollar sign at each end and a face in the middle, in the ATM's cash slot.
constexpr std::array<std::string_view, 1> BANKNOTE_ART = {
    "\x1B[21;14H\x1B[0;1;42m$  \x1B[D\x02 $\x1B[40m\x1B[0m",
};

// Rows 1 to 8: the "Firing Range!" sign in yellow blocks (columns 7 to 16), three dark grey posts
// (columns 22, 38 and 54) with a shot-through paper target between each pair, the yellow-on-brown
// ground of the two lanes on row 7, and the title bar filling columns 1 to 78 of row 8.
constexpr std::array<std::string_view, 8> TITLE_ART = {
    "\x1B[1;7H\x1B[0;1;33;40m\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\x1B[1;22H\x1B[0;1;30;40m"
    "\xB1\x1B[1;38H\x1B[0;1;30;40m\xB1\x1B[1;54H\x1B[0;1;30;40m\xB1\x1B[0m",
    "\x1B[2;7H\x1B[0;1;33;40m\xDB\x1B[0;35;47m Firing \x1B[0;1;33;40m\xDB\x1B[2;22H\x1B[0;1;30;"
    "40m\xB1\x1B[2;38H\x1B[0;1;30;40m\xB1\x1B[2;54H\x1B[0;1;30;40m\xB1\x1B[2;29H\x1B[0;47m \x1B[1;"
    "30;47m\xF8\x1B[0;47m \x1B[2;45H\x1B[0;47m\x1B[1;30;47m\xF8\x1B[0;47m  \x1B[0m",
    "\x1B[3;7H\x1B[0;1;33;40m\xDB\x1B[0;35;47m Range! \x1B[0;1;33;40m\xDB\x1B[3;22H\x1B[0;1;30;"
    "40m\xB1\x1B[3;38H\x1B[0;1;30;40m\xB1\x1B[3;54H\x1B[0;1;30;40m\xB1\x1B[3;26H\x1B[0;47m       "
    "  \x1B[3;42H\x1B[0;47m      \x1B[1;30;47m\xF8\x1B[0;47m  \x1B[0m",
    "\x1B[4;7H\x1B[0;1;33;40m\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\x1B[4;22H\x1B[0;1;30;40m"
    "\xB1\x1B[4;38H\x1B[0;1;30;40m\xB1\x1B[4;54H\x1B[0;1;30;40m\xB1\x1B[4;25H\x1B[0;47m   \x1B[1;"
    "30;47m\xF8\x1B[0;47m   \x1B[1;30;47m\xF8\x1B[0;47m   \x1B[4;41H\x1B[0;47m  \x1B[1;30;47m\xF8"
    "\x1B[0;47m        \x1B[0m",
    "\x1B[5;22H\x1B[0;1;30;40m\xB1\x1B[5;38H\x1B[0;1;30;40m\xB1\x1B[5;54H\x1B[0;1;30;40m\xB1\x1B"
    "[5;25H\x1B[0;47m      \x1B[1;30;47m\xF8\x1B[0;47m    \x1B[5;41H\x1B[0;47m    \x1B[1;30;47m"
    "\xF8\x1B[0;47m    \x1B[1;30;47m\xF8\x1B[0;47m \x1B[0m",
    "\x1B[6;22H\x1B[0;1;30;40m\xB1\x1B[6;38H\x1B[0;1;30;40m\xB1\x1B[6;54H\x1B[0;1;30;40m\xB1\x1B"
    "[6;26H\x1B[0;47m \x1B[1;30;47m\xF8\x1B[0;47m     \x1B[1;30;47m\xF8\x1B[0;47m \x1B[6;42H\x1B[0;"
    "47m     \x1B[1;30;47m\xF8\x1B[0;47m   \x1B[0m",
    "\x1B[7;22H\x1B[0;1;30;40m\xB1\x1B[7;38H\x1B[0;1;30;40m\xB1\x1B[7;54H\x1B[0;1;30;40m\xB1\x1B"
    "[7;23H\x1B[0;1;33;43m\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\x1B[7;39H"
    "\x1B[0;1;33;43m\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\x1B[0m",
    "\x1B[8;1H\x1B[0;1;34;40m\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\x1B[0;37m\xB0\xB1\xB2\xDB\x1B[34;47mCadetry v2.56"
    "\x1B[0;37m\xDB\xB2\xB1\xB0\x1B[1;34m\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\x1B[0m",
};

std::span<const std::string_view> artLines(int kind) {
  switch (kind) {
    case ART_ATM:
      return ATM_ART;
    case ART_BANKNOTE:
      return BANKNOTE_ART;
    case ART_TITLE:
      return TITLE_ART;
    default:
      return {};
  }
}

}  // namespace

void showArtScreen(Session& s, int kind) {
  Door& door = s.door;
  {
    AnsiArt art(door.output());
    if (kind == ART_TITLE) door.output().clearScreen();
    std::span<const std::string_view> lines = artLines(kind);
    for (std::string_view line : lines) door.output().printText(line);
    if (!lines.empty()) door.output().noteColorsReset();  // every picture ends with a reset
  }
  door.output().printColorLine("`!");
}

}  // namespace cdy
