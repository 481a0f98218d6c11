#pragma once
// Colour-coded output: every text goes to the caller (with the shortest ANSI colour sequences)
// and to the local screen. A backtick and one character select a foreground colour.

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "door/door.h"

namespace cdy {

void printColor(Door& door, std::string_view text);
void printColorLine(Door& door, std::string_view text);
void printText(Door& door, std::string_view text);
void printLine(Door& door, std::string_view text);
void printTwoBlankLines(Door& door);
void setForeground(Door& door, int color);
void setBackground(Door& door, int color);
void setColors(Door& door, int foreground, int background);
void moveCursor(Door& door, int column, int row);
void clearScreen(Door& door);
void clearToLineEnd(Door& door);
void clearRows(Door& door, int column, int firstRow, int lastRow);
// Carrier check, then the bytes to the caller (inside the layer; used by the RIP probe too).
void sendRemote(Door& door, std::string_view bytes);

// Text utilities.
Text centerText(std::string_view text, int width);
Text stripColorCodes(std::string_view text);
Text formatNumber(int32_t value);
Text numberToText(int32_t value);
Text properCase(std::string_view text);
Text upperCase(std::string_view text);

// Prompts.
void pauseForKey(Door& door, std::string_view text, int mode);
void commandPrompt(Door& door, int style, int keyMode);

// The blanks most pause prompts pass as their text.
inline constexpr std::string_view PAUSE_BLANKS = "                                ";

}  // namespace cdy
