// The sysop's chat on rows 19..24 of both screens: the caller types in yellow, the sysop in
// white, and the five rows below the banner are used as two halves that are cleared in turn.
#include "base/keys.h"
#include "door/input.h"
#include "door/output.h"
#include "door/sysop_keys.h"

namespace cdy {
namespace {

constexpr std::string_view CHAT_BANNER = " The MAYOR wants to chat with you.       [ESC] to exit.";
constexpr std::string_view ROW_MARK = "\xAF";
constexpr int BANNER_ROW = 19;
constexpr int FIRST_ROW = 20;
constexpr int LAST_ROW = 24;
constexpr int LOWER_HALF_ROW = 22;
constexpr int WRAP_COLUMN = 75;

struct ChatState {
  Text word;            // the word being typed
  int wordStart = 0;    // column after the last blank on this row; 0 when there was none
  bool remote = false;  // who typed last
};

int column(const LocalScreen& screen) { return screen.cursorColumn(); }
int row(const LocalScreen& screen) { return screen.cursorRow(); }

void markRow(DoorOutput& out, int markedRow) {
  out.moveCursor(1, markedRow);
  out.printText(ROW_MARK);
}

void scrollChatArea(DoorOutput& out, LocalScreen& screen, bool newLine) {
  if (row(screen) == LAST_ROW) {
    // Back to the upper half: rows 20 and 21 start afresh.
    out.clearRows(1, FIRST_ROW, FIRST_ROW + 1);
    out.printText(ROW_MARK);
    markRow(out, FIRST_ROW);
  } else if (newLine) {
    out.printLine("");
    if (row(screen) == 21 || row(screen) == 23 || row(screen) == 24) out.printText(ROW_MARK);
  }
  if (row(screen) == LOWER_HALF_ROW) {
    // Into the lower half: rows 22..24 start afresh.
    out.clearRows(2, LOWER_HALF_ROW, LAST_ROW);
    markRow(out, 23);
    markRow(out, 24);
    out.moveCursor(2, LOWER_HALF_ROW);
  }
}

void openChat(DoorOutput& out) {
  out.moveCursor(1, BANNER_ROW);
  out.setColors(1, 3);
  out.printText(CHAT_BANNER);
  out.clearToLineEnd();
  out.setColors(15, 0);
  out.clearRows(1, FIRST_ROW, LAST_ROW);
  for (int markedRow = FIRST_ROW; markedRow <= LAST_ROW; ++markedRow) markRow(out, markedRow);
  out.moveCursor(2, FIRST_ROW);
  out.setForeground(15);
}

void enter(DoorOutput& out, LocalScreen& screen, ChatState& chat) {
  if (row(screen) > 23) {
    scrollChatArea(out, screen, false);
  } else {
    out.printText("\x0A");
    if (row(screen) == LOWER_HALF_ROW) scrollChatArea(out, screen, false);
  }
  out.moveCursor(2, row(screen));
  chat.wordStart = 0;
  chat.word = Text();
}

// At the right edge a word in progress moves whole to the next row; a row without a blank
// breaks where it is. Either way the new row has no blank yet, so a word that still does not fit
// breaks at the next edge instead of being moved (and written) again.
void wrap(DoorOutput& out, LocalScreen& screen, ChatState& chat) {
  if (chat.wordStart == 0) {
    scrollChatArea(out, screen, true);
    out.moveCursor(2, row(screen));
    return;
  }
  while (column(screen) > chat.wordStart) out.printText("\x08 \x08");
  scrollChatArea(out, screen, true);
  out.printText(chat.word);
  chat.wordStart = 0;
}

// A key typed by the caller (`fromCaller`) or the sysop.
void typeKey(DoorOutput& out, LocalScreen& screen, ChatState& chat, char key, bool fromCaller) {
  if (fromCaller != chat.remote) {
    chat.remote = fromCaller;
    out.setForeground(chat.remote ? 14 : 15);
  }
  if (key != KEY_BACKSPACE || column(screen) >= 3) out.printText(std::string_view(&key, 1));
  if (key == KEY_BACKSPACE) {
    out.printText(" \x08");
    chat.word.popBack();
  } else if (key == KEY_ENTER) {
    enter(out, screen, chat);
  } else if (key == ' ') {
    chat.wordStart = column(screen);
    chat.word = Text();
  } else {
    chat.word += key;
  }
  if (column(screen) > WRAP_COLUMN) wrap(out, screen, chat);
}

}  // namespace

void sysopChat(Door& door) {
  openChat(door.output());
  ChatState chat;
  for (KeyEvent event; event.key != KEY_ESCAPE;) {
    event = readKeyEvent(door, door.input().context());
    typeKey(door.output(), door.screen(), chat, event.key, event.from == KeyFrom::Caller);
  }
  door.output().setColors(7, 0);
  door.output().clearRows(1, BANNER_ROW, LAST_ROW);
}

}  // namespace cdy
