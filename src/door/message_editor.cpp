#include "door/message_editor.h"

#include <string>

#include "base/color_text.h"
#include "base/keys.h"
#include "door/input.h"
#include "door/output.h"

namespace cdy {
namespace {

constexpr int PROMPT_COLUMN = 4;
constexpr int TEXT_COLUMN = 5;
constexpr int FIRST_ROW = 19;
constexpr int WRAP_AFTER_COLUMN = 75;
constexpr std::string_view LINE_PROMPT = "\xAF";
constexpr std::string_view ERASE_ONE = "\x08 \x08";
constexpr uint8_t MAX_EDITOR_LINES = 15;
constexpr std::size_t LINE_LENGTH = 80;  // a message text line

// The one place that says which keys erase: Backspace, and DEL as a caller's terminal sends it.
bool isBackspace(char key) { return key == KEY_BACKSPACE || key == KEY_DELETE; }

// A key that is stored in a message: printable ASCII and the code page's graphic characters, but
// for the guillemets, which frame a message file's tags and end marker.
bool isStorableKey(char key) {
  auto c = static_cast<unsigned char>(key);
  return !isControlByte(c) && c != 0xFF && c != 0xAE && c != 0xAF;  // 0xFF: non-breaking blank
}

bool onlyBlanks(const Text& line) {
  return line.view().find_first_not_of(KEY_BLANK) == std::string_view::npos;
}

class LineEditor {
 public:
  LineEditor(Door& door, uint8_t limit)
      : door_(door), limit_(limit), lines_(static_cast<std::size_t>(limit) + 1) {}

  std::vector<Text> run() {
    door_.output().moveCursor(PROMPT_COLUMN, FIRST_ROW);
    door_.output().printColor("`!");
    door_.output().printText(LINE_PROMPT);
    while (!done_) handle(nextKey());
    if (!word_.empty()) line() += word_.view();
    line().truncate(LINE_LENGTH);
    lines_.resize(static_cast<std::size_t>(current_));
    return std::move(lines_);
  }

 private:
  // Line n (1-based) of the message; one more than the limit is held for Enter past the last.
  Text& line() { return lines_[static_cast<std::size_t>(current_ - 1)]; }
  int column() const { return door_.screen().cursorColumn(); }

  char nextKey() {
    for (;;) {
      int column = door_.screen().cursorColumn();
      int row = door_.screen().cursorRow();
      KeyEvent event = readKeyEvent(door_, MESSAGE_EDITOR_CONTEXT);
      if (!event.repaint()) return event.key;
      door_.output().moveCursor(column, row);
    }
  }

  void handle(char key) {
    if (key == KEY_ESCAPE) {
      done_ = true;
    } else if (isBackspace(key)) {
      erase();
    } else if (key == KEY_ENTER) {
      door_.output().printText("\r");
      commitWord();
      if (!line().empty() && onlyBlanks(line())) {
        discardLine();
      } else {
        nextLine();
      }
      word_ = Text();
    } else if (isStorableKey(key)) {
      door_.output().printText(std::string(1, key));
      if (key == KEY_BLANK) {
        commitWord();
        line() += KEY_BLANK;
        line().truncate(LINE_LENGTH);
        lastBlankColumn_ = column();
      } else {
        word_ += key;
      }
      if (column() > WRAP_AFTER_COLUMN && !done_) wrap();
    }
  }

  // The last character typed goes, from the word or else from the line. At the text column the
  // key is not echoed (nothing left of it is erased), but the cell under the cursor is blanked.
  void erase() {
    bool atTextColumn = column() <= TEXT_COLUMN;
    if (!atTextColumn) door_.output().printText("\x08");
    door_.output().printText(" \x08");
    if (atTextColumn) return;
    if (!word_.empty()) {
      word_.popBack();
      return;
    }
    line().popBack();
    std::size_t blank = line().view().rfind(KEY_BLANK);
    lastBlankColumn_ =
        blank == std::string_view::npos ? 0 : TEXT_COLUMN + 1 + static_cast<int>(blank);
  }

  void commitWord() {
    line() += word_.view();
    line().truncate(LINE_LENGTH);
    word_ = Text();
  }

  // A line of blanks only is typed again on the same row.
  void discardLine() {
    door_.output().printText("\r");
    line() = Text();
    door_.output().moveCursor(PROMPT_COLUMN, door_.screen().cursorRow());
    door_.output().printText(LINE_PROMPT);
    lastBlankColumn_ = 0;
  }

  void nextLine() {
    ++current_;
    door_.output().printText("\n");
    door_.output().moveCursor(PROMPT_COLUMN, door_.screen().cursorRow());
    door_.output().printText(LINE_PROMPT);
    lastBlankColumn_ = 0;
    if (current_ > limit_) {
      line() = Text();
      current_ = limit_;
      done_ = true;
    }
  }

  // The word that reached the margin opens the next line. A word with no blank before it on
  // the line cannot move: it is broken at the margin, and the rest goes on on the next line.
  void wrap() {
    if (lastBlankColumn_ == 0) {
      commitWord();
      nextLine();
      return;
    }
    while (column() > lastBlankColumn_) door_.output().printText(ERASE_ONE);
    if (onlyBlanks(line())) {
      discardLine();
    } else {
      door_.output().printText("\r");
      nextLine();
    }
    if (!done_) door_.output().printText(word_.view());
  }

  Door& door_;
  int limit_;
  std::vector<Text> lines_;
  int current_ = 1;
  Text word_;
  int lastBlankColumn_ = 0;
  bool done_ = false;
};

}  // namespace

std::vector<Text> editMessageLines(Door& door, uint8_t lineLimit) {
  if (lineLimit < 1) lineLimit = 1;
  if (lineLimit > MAX_EDITOR_LINES) lineLimit = MAX_EDITOR_LINES;
  return LineEditor(door, lineLimit).run();
}

}  // namespace cdy
