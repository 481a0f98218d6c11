#pragma once
// Code page 437 as the PC shows it: every one of the 256 bytes has a glyph, the control range
// included (faces, card suits, arrows), so the local terminal shows what the PC screen showed.

#include <array>
#include <string>
#include <string_view>

namespace cdy {

// The Unicode character of each CP437 byte as the PC's character generator draws it.
extern const std::array<char32_t, 256> CP437_GLYPHS;

void appendUtf8(std::string& out, char32_t codePoint);
std::string cp437ToUtf8(std::string_view bytes);

// The bytes a terminal acts on rather than shows: NUL, BEL, BS, TAB, LF, FF, CR and ESC.
bool isTerminalControl(unsigned char byte);
// CP437 text for a UTF-8 terminal: every shown byte becomes its glyph's UTF-8, while the
// terminal's controls and ASCII pass as they are, so escape sequences arrive unchanged.
void appendCp437ForUtf8Terminal(std::string& out, std::string_view bytes);
// Whether the text is the same in both forms (nothing but ASCII and the terminal's controls).
bool sameForUtf8Terminal(std::string_view bytes);

// The CP437 byte 128..255 that shows `codePoint`, or -1 when there is none.
int cp437ByteOf(char32_t codePoint);

}  // namespace cdy
