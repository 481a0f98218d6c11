// The status screen (the player's record in a lattice frame) and the best-times board below it.

#include "screens/status_screen.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "base/color_text.h"
#include "base/file_names.h"
#include "data/message_file.h"
#include "door/input.h"
#include "door/output.h"

namespace cdy {

namespace {

constexpr std::size_t HOLDER_WIDTH = 18;

// A time as the board reads it: its digits d1..d4. A stored time below 1000 is led by zeros so
// the board never reads past its text.
Text fourDigits(int value) {
  std::string digits = std::to_string(value);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return Text(digits);
}

// A holder's name as the board shows it: its first 17 characters and a blank.
Text boardHolderName(const Text& holderName) {
  Text name = harmless(stripColorCodesByWalks(holderName));
  while (name.size() < HOLDER_WIDTH) name += ' ';
  name.truncate(HOLDER_WIDTH);
  name.setByte(HOLDER_WIDTH - 1, ' ');
  return name;
}

}  // namespace

BoardTexts boardTextsOf(const Visit& v) {
  BoardTexts texts;
  texts.barricadeBest = fourDigits(v.academy.barricadeBest);
  for (std::size_t e = 0; e < v.bestTimes.entries.size(); ++e) {
    const BestTime& entry = v.bestTimes.entries[e];
    texts.recordTimes[e] = fourDigits(entry.time);
    // The shown names are made beside the best times, not in their place: the best times are
    // saved at the end of the visit, and the holders' names must reach the file as they were.
    texts.holderNames[e] = boardHolderName(entry.holderName);
  }
  return texts;
}

namespace {

// Colours of the picture.
constexpr int BLACK = 0;
constexpr int BLUE = 1;
constexpr int CYAN = 3;
constexpr int RED = 4;
constexpr int BRIGHT_WHITE = 15;
constexpr std::array<int, 3> GREYS = {8, 7, 15};  // dark grey, white, bright white

constexpr std::size_t LEFT_CELL_WIDTH = 30;
constexpr std::size_t BOARD_CELL_WIDTH = 31;
constexpr int FIRST_BOTTOM_ROW = 18;
constexpr std::string_view KEY_PROMPT = "                                  `5`1<`!ANY KEY`1>";

// The lattice: a two-column border, 25 cells three columns wide, a two-column border (79 columns).
// Pieces are numbered 0 (left border) to 26 (right border); the panel and its shading cover
// pieces 3 to 23 (columns 9 to 71).
constexpr int LATTICE_PIECES = 27;
constexpr int PANEL_FIRST_PIECE = 3;
constexpr int PANEL_LAST_PIECE = 23;

struct LatticeGlyphs {
  std::string_view left;
  std::string_view cell;
  std::string_view right;
};
constexpr LatticeGlyphs TOP_ROW = {"\xDA\xC4", "\xC4\xC2\xC4", "\xC4\xBF"};
constexpr LatticeGlyphs MIDDLE_ROW = {"\xC3\xC4", "\xC4\xC5\xC4", "\xC4\xB4"};
constexpr LatticeGlyphs BOTTOM_ROW = {"\xC0\xC4", "\xC4\xC1\xC4", "\xC4\xD9"};

void paint(DoorOutput& out, int fg, int bg, std::string_view text) {
  out.setBackground(bg);
  out.setForeground(fg);
  out.printText(text);
}

// Neighbouring pieces, across and down, never share a grey.
int greyOf(int row, int piece) { return GREYS[static_cast<std::size_t>((2 * row + piece) % 3)]; }

void paintLattice(DoorOutput& out, const LatticeGlyphs& glyphs, int row, int first, int last) {
  for (int piece = first; piece <= last; ++piece) {
    std::string_view glyph = piece == 0                    ? glyphs.left
                             : piece == LATTICE_PIECES - 1 ? glyphs.right
                                                           : glyphs.cell;
    paint(out, greyOf(row, piece), BLACK, glyph);
  }
}

void latticeRow(DoorOutput& out, const LatticeGlyphs& glyphs, int row) {
  paintLattice(out, glyphs, row, 0, LATTICE_PIECES - 1);
  out.printLine("");
}

// One panel row: the lattice and shading around `drawPanel`, which fills columns 12 to 68.
template <typename DrawPanel>
void panelRow(DoorOutput& out, int row, DrawPanel drawPanel) {
  paintLattice(out, MIDDLE_ROW, row, 0, PANEL_FIRST_PIECE - 1);
  paint(out, CYAN, BLACK, "\xB0\xB1\xB2");
  drawPanel();
  paint(out, CYAN, BLACK, "\xB2\xB1\xB0");
  paintLattice(out, MIDDLE_ROW, row, PANEL_LAST_PIECE + 1, LATTICE_PIECES - 1);
  out.printLine("");
}

Text padRight(Text text, std::size_t width) {
  while (text.size() < width) text += ' ';
  return text;
}

Text alignRight(std::string_view label, const Text& value, std::size_t width) {
  Text text(label);
  for (std::size_t n = value.size(); n < width; ++n) text += ' ';
  return text + value;
}

Text repeated(std::string_view piece, int count) {
  Text text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// The red-lined box, columns 43 to 68.
void boxEdge(DoorOutput& out, std::string_view left, std::string_view fill,
             std::string_view right) {
  paint(out, RED, CYAN, Text(left) + repeated(fill, 24) + right);
}

void boxLine(DoorOutput& out, std::string_view content, int contentFg) {
  paint(out, RED, CYAN, "\xB3");
  paint(out, contentFg, CYAN, content);
  paint(out, RED, CYAN, "\xB3");
}

// A left cell of the record (30 columns) and the blank before the box.
void leftCell(DoorOutput& out, const Text& text) {
  paint(out, BLUE, CYAN, padRight(text, LEFT_CELL_WIDTH) + " ");
}

void slotLine(DoorOutput& out, const PlayerRecord& p, int slot) {
  paint(out, RED, CYAN, "\xB3");
  paint(out, BLUE, CYAN, "(" + numberToText(slot) + ") ");
  paint(out, BLUE, CYAN, itemName(p.pocketItems[static_cast<std::size_t>(slot)]));
  paint(out, RED, CYAN, "\xB3");
}

// Row 3: the alias centred in 38 columns from column 21 (it may carry colour codes).
void aliasRow(DoorOutput& out, const PlayerRecord& p) {
  Text centred = centerText(p.alias.text(), 38);
  paint(out, BLUE, CYAN, Text(9, ' '));
  out.printColor(centred);
  std::size_t shown = stripColorCodes(centred).size();
  paint(out, BLUE, CYAN, Text(shown < 48 ? 48 - shown : 0, ' '));
}

Text healthText(const PlayerRecord& p) {
  Text weight = formatNumber(p.weight);
  Text health = formatNumber(p.health);
  Text text = " Health: ";
  for (std::size_t n = weight.size() + health.size(); n < 13; ++n) text += ' ';
  return text + weight + " lbs.  " + health + "%";
}

Text pinText(const PlayerRecord& p) {
  return padRight(p.atmPin == 0 ? Text("None") : numberToText(p.atmPin), 13);
}

// Rows 5 to 16: the record's labels and values beside the pocket slots.
std::array<Text, 12> recordLines(const PlayerRecord& p) {
  return {alignRight(" Rank: ", rankName(p.rank), 23),
          healthText(p),
          alignRight(" Hours Left: ", formatNumber(p.hoursLeft()), 17),
          alignRight(" Total Hours: ", formatNumber(p.experienceHours), 16),
          alignRight(" Self-Esteem:  ", formatNumber(p.selfEsteem), 15),
          alignRight(" Arrests: ", formatNumber(p.arrests), 20),
          alignRight(" Most Wanted: ", formatNumber(p.mostWanted), 16),
          alignRight(" Weapon: ", weaponName(p.weapon), 21),
          alignRight(" Gear:", gearName(p.gear), 24),
          alignRight(" Pocket Money: ", formatNumber(p.pocketMoney), 15),
          alignRight(" Banked Money: ", formatNumber(p.bankedMoney), 15),
          Text(" ATM Pin Number: ") + pinText(p)};
}

// Rows 1 to 4: the lattice, the alias and the box's top edge. The answer to the key begins to
// show while the rest is made: a caller's clear leaves at once, and on the sysop's screen of a
// local visit row 1 is painted as soon as it is made.
void drawRecordTop(DoorOutput& out, const PlayerRecord& p) {
  out.setBackground(BLACK);
  out.clearScreen();
  out.moveCursor(1, 1);
  latticeRow(out, TOP_ROW, 1);
  out.sendFirstPart();
  latticeRow(out, MIDDLE_ROW, 2);
  panelRow(out, 3, [&] { aliasRow(out, p); });
  panelRow(out, 4, [&] {
    leftCell(out, "");
    boxEdge(out, "\xDA", "\xC4", "\xBF");
  });
}

// Rows 5 to 16: the record's lines beside the pocket's items.
void drawRecordLines(DoorOutput& out, const PlayerRecord& p) {
  std::array<Text, 12> lines = recordLines(p);
  for (int i = 0; i < 12; ++i) {
    panelRow(out, 5 + i, [&] {
      leftCell(out, lines[static_cast<std::size_t>(i)]);
      if (i == 0) {
        boxLine(out, "     Items in Pocket    ", BRIGHT_WHITE);
      } else if (i == 1) {
        boxEdge(out, "\xC6", "\xCD", "\xB5");
      } else {
        slotLine(out, p, i - 2);
      }
    });
  }
}

// Row 17: the box's bottom edge, or the board's heading.
void drawRecordEnd(DoorOutput& out, bool withBoard) {
  panelRow(out, 17, [&] {
    leftCell(out, "");
    if (withBoard) {
      paint(out, RED, CYAN, Text("\xC3") + repeated("\xC4", 8));
      paint(out, BRIGHT_WHITE, CYAN, "Best Times");
      paint(out, RED, CYAN, repeated("\xC4", 6) + "\xB4");
    } else {
      boxEdge(out, "\xC0", "\xC4", "\xD9");
    }
  });
}

// A time's four digits with the separators of its event put in.
Text timeText(const Text& digits, std::string_view pattern) {
  Text text;
  std::size_t next = 0;
  for (char c : pattern)
    text += c == 'd' && next < digits.size() ? Text(1, digits[next++]) : Text(1, c);
  return text;
}

struct BoardLine {
  std::string_view label;
  std::string_view bestPattern;
  std::string_view recordPattern;  // the holder's name comes before it
};
constexpr std::array<BoardLine, 3> BOARD_LINES = {{
    {" Barricade           ", "dd.dd", " `1dd.dd"},
    {" Mile Run       ", "d min dd.d", "`1d:dd.d"},
    {" Rope Climb          ", "d.ddd", " `1d.ddd"},
}};

void boardRow(DoorOutput& out, const BoardTexts& texts, std::size_t e, const Text& bestDigits) {
  const BoardLine& line = BOARD_LINES[e];
  Text left = Text(line.label) + timeText(bestDigits, line.bestPattern) + " sec ";
  Text record =
      Text("`%") + texts.holderNames[e] + timeText(texts.recordTimes[e], line.recordPattern);
  out.setBackground(CYAN);
  out.printColor("`1" + padRight(left, BOARD_CELL_WIDTH) + "`4\xB3" + record + "`4\xB3");
}

void drawClosingRows(DoorOutput& out) {
  latticeRow(out, MIDDLE_ROW, 18);
  latticeRow(out, BOTTOM_ROW, 19);
}

// The key prompt under the picture, after it (not part of it).
void keyPromptAfter(DoorOutput& out, bool withBoard) {
  if (withBoard) {
    out.printColor(KEY_PROMPT);
    out.moveCursor(43, 24);
  } else {
    out.printColorLine(KEY_PROMPT);
    out.moveCursor(43, 20);
  }
}

// Rows 18 to 23 of the best-times board.
void drawBestTimesBoard(DoorOutput& out, const Visit& v) {
  BoardTexts texts = boardTextsOf(v);
  const std::array<Text, 3> bests = {texts.barricadeBest, fourDigits(v.academy.mileRunBest),
                                     fourDigits(v.academy.ropeClimbBest)};
  for (std::size_t e = 0; e < 3; ++e)
    panelRow(out, 18 + static_cast<int>(e), [&] { boardRow(out, texts, e, bests[e]); });
  panelRow(out, 21, [&] {
    paint(out, BLUE, CYAN, Text(BOARD_CELL_WIDTH, ' '));
    boxEdge(out, "\xC0", "\xC4", "\xD9");
  });
  latticeRow(out, MIDDLE_ROW, 22);
  latticeRow(out, BOTTOM_ROW, 23);
}

// The board is shown when the run mode keeps the records and its academy file exists.
bool boardShown(const Visit& v) {
  return v.mode().keepsRecords && fileExists(v.mode().files->academyFile);
}

// Empty slots go to the end; the filled ones keep their order and their values.
void orderPocket(PlayerRecord& p) {
  for (int pass = 0; pass < 9; ++pass) {
    for (std::size_t i = 0; i + 1 < p.pocketItems.size(); ++i) {
      if (p.pocketItems[i] == EMPTY_POCKET && p.pocketItems[i + 1] != EMPTY_POCKET) {
        std::swap(p.pocketItems[i], p.pocketItems[i + 1]);
        std::swap(p.pocketItemValues[i], p.pocketItemValues[i + 1]);
      }
    }
  }
}

void drawBottom(DoorOutput& out, const Visit& v, bool withBoard) {
  if (withBoard) {
    drawBestTimesBoard(out, v);
  } else {
    drawClosingRows(out);
  }
}

}  // namespace

void showStatusScreen(Session& s) {
  Door& door = s.door;
  orderPocket(s.visit.player);
  // The balance as the visitor's messages will leave it: money an intruder took already waits
  // there as a debit, and the ATM does not hand it out again.
  bool withBoard = false;
  {
    AnsiArt art(door.output());
    // The screen's first part is on its way before the message file is looked at.
    drawRecordTop(door.output(), s.visit.player);
    PlayerRecord shown = s.visit.player;
    shown.bankedMoney = balanceLessDebits(shown.bankedMoney, debitsWaiting(s, s.visit.playerIndex));
    drawRecordLines(door.output(), shown);
    // Whether the academy file is there is asked where the picture first depends on it, so the
    // record's rows are on their way by then.
    withBoard = boardShown(s.visit);
    drawRecordEnd(door.output(), withBoard);
    drawBottom(door.output(), s.visit, withBoard);
  }
  keyPromptAfter(door.output(), withBoard);
  // A sysop chat overwrites the bottom rows: they are drawn again with the same values.
  while (readKeyEvent(door, STATUS_SCREEN_CONTEXT).repaint()) {
    {
      AnsiArt art(door.output());
      door.output().moveCursor(1, FIRST_BOTTOM_ROW);
      drawBottom(door.output(), s.visit, withBoard);
    }
    keyPromptAfter(door.output(), withBoard);
  }
}

}  // namespace cdy
