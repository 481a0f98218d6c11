/*
 * Turns CP437 bytes into UTF-8 through one table indexed by the byte value. There are two
 * conversions: one draws every byte as its glyph, the other lets ASCII and terminal controls
 * through so that escape sequences still work. The second shares its pass-through test with the
 * check for text that needs no conversion, so the two agree on every byte. The reverse lookup
 * searches the upper half of the same table, so the order of the entries matters to both
 * directions.
 */
#include "base/cp437.h"

namespace cdy {

// clang-format off
const std::array<char32_t, 256> CP437_GLYPHS = {
    // 00..1F: the glyphs of the control range (00 shows as a blank)
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    // 20..7E: ASCII
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~',
    U'\u2302',  // 7F: house
    // 80..AF: accented letters, currency, guillemets
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // B0..DF: shades, box drawing, blocks
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // E0..FF: Greek letters and mathematical signs (FF is a blank)
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

void appendUtf8(std::string& out, char32_t cp) {
  auto put = [&](char32_t v) { out.push_back(static_cast<char>(v)); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    // Two bytes carry 5 and 6 bits: U+00E9 becomes C3 A9.
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+2588 becomes E2 96 88.
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    // Every glyph in the table lies below U+10000, so only a code point from elsewhere gets here.
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  // Controls are drawn too: 0x0D comes out as the note U+266A, not as a carriage return. The cast
  // matters where char is signed, since a byte from 0x80 up would otherwise index below the table.
  for (char c : bytes) appendUtf8(out, CP437_GLYPHS[static_cast<unsigned char>(c)]);
  return out;
}

// Control bytes left out of this list, such as 0x0B, are drawn as glyphs by the terminal
// conversion.
bool isTerminalControl(unsigned char byte) {
  switch (byte) {
    case 0x00:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0C:
    case 0x0D:
    case 0x1B:
      return true;
    default:
      return false;
  }
}

namespace {
// 0x7F is excluded although it is ASCII, because the table has a glyph for it.
bool passesAsItIs(unsigned char byte) {
  return (byte >= 0x20 && byte < 0x7F) || isTerminalControl(byte);
}
}  // namespace

// Appends to what `out` already holds. ESC [ 1 m passes byte for byte, while 0xDB grows to the
// three bytes E2 96 88.
void appendCp437ForUtf8Terminal(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (passesAsItIs(byte))
      out.push_back(c);
    else
      appendUtf8(out, CP437_GLYPHS[byte]);
  }
}

// Empty text counts as the same.
bool sameForUtf8Terminal(std::string_view bytes) {
  for (char c : bytes)
    if (!passesAsItIs(static_cast<unsigned char>(c))) return false;
  return true;
}

int cp437ByteOf(char32_t codePoint) {
  // Starting at 0x80 means ASCII and the glyphs of the control range give -1: U+00E9 is found at
  // 0x82, but U+263A is not found.
  for (int byte = 0x80; byte <= 0xFF; ++byte)
    if (CP437_GLYPHS[static_cast<std::size_t>(byte)] == codePoint) return byte;
  return -1;
}

}  // namespace cdy
