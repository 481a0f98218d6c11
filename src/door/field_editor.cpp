// The field editor. The field is drawn and echoed with the caller's ANSI sequences, which the
// local screen interprets too while localAnsi is set: a blank cell on blue before the text, the
// text in yellow on blue, and one blank cell after the longest text.

#include "door/field_editor.h"

#include <string>
#include <string_view>

#include "base/keys.h"
#include "door/input.h"
#include "door/output.h"

namespace cdy {
namespace {

constexpr std::string_view BLUE_BLANK = "\x1B[;44m ";
constexpr std::string_view ECHO_COLORS = "\x1B[;44m\x1B[1;33m";
constexpr std::string_view ERASE_LAST = "\x08\x1B[;44m \x08";
constexpr std::string_view FIELD_END = "\x1B[0;40m";

bool accepted(const FieldOptions& options, char key) {
  if (key == KEY_BACKSPACE || key == KEY_ENTER || (key >= '0' && key <= '9')) return true;
  return !options.digitsOnly && (key == 'A' || key == 'a');
}

char readAcceptedKey(Door& door, const FieldOptions& options) {
  char key = 0;
  do {
    key = readPrintableKey(door);
  } while (!accepted(options, key));
  return key;
}

// maxLength + 2 blank cells; the cursor goes back to the second.
void drawField(DoorOutput& out, uint8_t maxLength) {
  std::string field;
  for (int i = 0; i < maxLength + 2; ++i) field += BLUE_BLANK;
  field.append(static_cast<std::size_t>(maxLength) + 1, '\x08');
  out.printText(field);
}

}  // namespace

Text readField(Door& door, const FieldOptions& options) {
  AnsiArt art(door.output());
  door.output().printColor("`$");
  drawField(door.output(), options.maxLength);
  Text typed;
  for (char key = readAcceptedKey(door, options); key != KEY_ENTER;
       key = readAcceptedKey(door, options)) {
    if (key == KEY_BACKSPACE) {
      if (typed.empty()) continue;
      typed.popBack();
      door.output().printText(ERASE_LAST);
    } else if (typed.size() < options.maxLength) {
      typed += key;
      door.output().printText(Text(ECHO_COLORS) + (options.masked ? '*' : key));
    }
  }
  door.output().printText(FIELD_END);
  door.output().noteColorsReset();
  return typed;
}

}  // namespace cdy
