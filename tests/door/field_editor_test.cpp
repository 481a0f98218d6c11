// The field editor: the blue field and its echoes reach the caller byte for byte, and the local
// screen draws them through its ANSI interpreter.

#include "door/field_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "door/local_screen.h"
#include "door/output.h"
#include "support/fakes.h"

namespace cdy {
namespace {

using testing::DoorFixture;

const std::string YELLOW = "\x1B[1;33m";
// The empty first parameter counts as 0 and resets the colours, so the blank is drawn in 7 on
// blue.
const std::string BLUE_BLANK = "\x1B[;44m ";
const std::string ECHO = "\x1B[;44m\x1B[1;33m";
// Step back, overwrite with a blue blank, step back again: the cursor ends on the cell just
// cleared.
const std::string ERASE = "\x08\x1B[;44m \x08";
const std::string FIELD_END = "\x1B[0;40m";

// The field is one blank wider on each side. For a length of 4 it is 6 blanks and 5 backspaces,
// which take the cursor from column 39 to 45 and back to 40, the first character's place.
std::string field(int maxLength) {
  std::string bytes;
  for (int i = 0; i < maxLength + 2; ++i) bytes += BLUE_BLANK;
  return bytes + std::string(static_cast<std::size_t>(maxLength) + 1, '\x08');
}

struct FieldFixture {
  DoorFixture f;
  Door door{f.ports()};
  FieldOptions options;
  explicit FieldFixture(bool masked = false, bool digitsOnly = false)
      : options{4, masked, digitsOnly} {
    f.wire(door);
    door.timer().setChecks(false);
    door.screen().moveCursor(39, 15);
  }
  // All keys are queued before the editor runs, so they must end with a carriage return. maxLength
  // is copied here, which lets a test change it after construction.
  Text type(const std::string& keys) {
    f.port.type(keys);
    options.maxLength = static_cast<uint8_t>(maxLength);
    return readField(door, options);
  }
  int maxLength = 4;
};

TEST(FieldEditor, APinFieldShowsFourAsterisksAndRefusesAFifthDigitSilently) {
  FieldFixture p(true, true);
  EXPECT_EQ(p.type("12345\r"), "1234");
  // The fifth digit leaves no trace in the bytes: four echoes, then the end.
  EXPECT_EQ(p.f.port.take(),
            YELLOW + field(4) + ECHO + "*" + ECHO + "*" + ECHO + "*" + ECHO + "*" + FIELD_END);
  const LocalScreen& screen = p.door.screen();
  EXPECT_EQ(screen.rowText(15), std::string(38, ' ') + " ****");
  EXPECT_EQ(screen.cellAt(39, 15), (Cell{' ', makeAttribute(7, 1, false)}));
  EXPECT_EQ(screen.cellAt(40, 15), (Cell{'*', makeAttribute(14, 1, false)}));
  EXPECT_EQ(screen.cellAt(44, 15), (Cell{' ', makeAttribute(7, 1, false)}));
  // Four characters from column 40 leave the cursor on the right margin.
  EXPECT_EQ(screen.cursorColumn(), 44);
  EXPECT_FALSE(p.door.output().ansiArt());
}

TEST(FieldEditor, BackspaceErasesTheLastCharacterAndNothingOnAnEmptyField) {
  FieldFixture a;
  a.maxLength = 10;
  // The literal is split because a hex escape would swallow the digits after it.
  EXPECT_EQ(a.type("\x08"
                   "12\x08"
                   "3\r"),
            "13");
  EXPECT_EQ(a.f.port.take(),
            YELLOW + field(10) + ECHO + "1" + ECHO + "2" + ERASE + ECHO + "3" + FIELD_END);
  EXPECT_EQ(a.door.screen().rowText(15), std::string(38, ' ') + " 13");
  EXPECT_EQ(a.door.screen().cellAt(42, 15), (Cell{' ', makeAttribute(7, 1, false)}));
}

TEST(FieldEditor, LettersOtherThanAAndOtherKeysAreIgnored) {
  const struct {
    bool digitsOnly;
    const char* keys;
    const char* value;
  } CASES[] = {
      {true, "A1a\xC8x #2\r", "12"},  // 200 comes back from the key input as "."
      {false, "A1a\xC8x #2\r", "A1a2"},
  };
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.digitsOnly);
    FieldFixture a(false, c.digitsOnly);
    a.maxLength = 10;
    EXPECT_EQ(a.type(c.keys), c.value);
    std::string echoes;
    // One echo for each accepted key; a refused key sends nothing.
    for (const char* k = c.value; *k != '\0'; ++k) echoes += ECHO + *k;
    EXPECT_EQ(a.f.port.take(), YELLOW + field(10) + echoes + FIELD_END);
  }
}

TEST(FieldEditor, TheColourAskedForAfterTheFieldIsSent) {
  FieldFixture a;
  a.type("\r");
  // Discards the field's own bytes, so that only what printColor sends is compared.
  a.f.port.take();
  a.door.output().printColor("`$x");
  // The field ended with a colour reset, so yellow must be sent again although the editor used it
  // before.
  EXPECT_EQ(a.f.port.take(), YELLOW + "x");
}

}  // namespace
}  // namespace cdy
