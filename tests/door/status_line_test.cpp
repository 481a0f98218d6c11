/*
 * Tests what the sysop has at the local console: the status row with its countdown, the function
 * keys and the chat with the caller. The row is drawn by checkTime from a fake clock, so a test
 * sets the time, calls it and reads row 25. Function keys are tried at three depths:
 * handleSysopKey takes the key's number, readLocalKey decodes a scan code by the current context,
 * and readKey carries the action through to an ending or a chat. The chat runs inside readKey, so
 * its keys are typed from the idler's hook while it waits.
 */
#include "door/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "door/door_harness.h"
#include "door/input.h"
#include "door/output.h"
#include "door/sysop_keys.h"

namespace cdy::testing {
namespace {

using StatusLineTest = DoorTest;

// Second bytes of extended keys, which the keyboard delivers after a zero byte.
constexpr uint8_t F2 = 0x3C, F3 = 0x3D, F7 = 0x41, F10 = 0x44;
// UP and DOWN have the same values as the letters H and P. Where an arrow has no meaning of its
// own, that letter is what comes out.
constexpr uint8_t UP = 0x48, DOWN = 0x50, HOME = 0x47;

const std::string HELP =
    " F1=Help Toggle \xB3 F2=Chat \xB3 F7=+5Min \xB3 F8=-5Min \xB3 F10=Eject \xB3";

// Pads the left part to 73 characters, so the clock begins at column 74. A longer left part would
// be cut to fit.
std::string statusRow(std::string left, const std::string& clock) {
  left.resize(73, ' ');
  return left + clock;
}

std::string playerPart() { return "John Doe" + std::string(20, ' ') + "Cadetry v2.56 - Node 2"; }

// The cursor, colour and window are given values of their own first, so that the checks at the end
// can tell whether drawing row 25 put them back. The window must end at row 24 again, or the
// caller's text could scroll the status row away.
TEST_F(StatusLineTest, ShowsTheCallerTitleAndCountdownOnTheLocalScreenOnly) {
  door.screen().moveCursor(5, 7);
  door.screen().setForeground(3);
  checkTime(door);
  EXPECT_EQ(row(25), statusRow(playerPart(), "60:00"));
  EXPECT_EQ(door.screen().cellAt(1, 25).attr, makeAttribute(14, 1, false));
  EXPECT_EQ(door.screen().cellAt(74, 25).attr, makeAttribute(14, 1, false));
  EXPECT_EQ(fx.port.sent, "");
  // Everything put back.
  EXPECT_EQ(door.screen().cursorColumn(), 5);
  EXPECT_EQ(door.screen().cursorRow(), 7);
  EXPECT_EQ(door.screen().attribute(), makeAttribute(3, 0, false));
  EXPECT_EQ(door.screen().windowBottom(), 24);
  EXPECT_TRUE(door.screen().cursorVisible());

  struct {
    int minute, second;
    const char* clock;
  } const TICKS[] = {{0, 1, "59:59"}, {0, 53, "59:07"}, {1, 0, "59:00"}, {31, 30, "28:30"}};
  for (const auto& t : TICKS) {
    fx.clock.set(10, t.minute, t.second);
    // Notes activity at the new time before the check, so that the jump from 10:01 to 10:31 does
    // not count as a caller sitting idle.
    door.timer().noteActivity(fx.clock.now.minuteOfDay());
    checkTime(door);
    EXPECT_EQ(row(25), statusRow(playerPart(), t.clock)) << t.clock;
  }
}

// The clock compares only the seconds with those it drew last: 9:07 after 5:07 leaves the old text
// standing. Later calls change the seconds to get a redraw. Seconds may be 60, which carries into
// the minutes, so 57 and 60 show 58:00.
TEST_F(StatusLineTest, ClockIsDrawnOnlyWhenItsSecondsChange) {
  door.screen().setWindowBottom(25);  // as the status frame has it
  door.statusLine().drawClock(door.screen(), 5, 7);
  EXPECT_EQ(row(25).substr(73), "5:07");
  door.statusLine().drawClock(door.screen(), 9, 7);
  EXPECT_EQ(row(25).substr(73), "5:07");
  // A clock too wide for the row shows the largest time that fits rather than scroll the screen
  // or be cut.
  door.screen().moveCursor(1, 1);
  door.screen().write("top");
  door.statusLine().drawClock(door.screen(), 12345, 8);
  EXPECT_EQ(row(25).substr(73), "999:59");
  EXPECT_EQ(row(1), "top");
  // The first second of a minute is the whole minute.
  door.statusLine().drawClock(door.screen(), 57, 60);
  EXPECT_EQ(row(25).substr(73), "58:00");
}

// F1 repaints the row with the reminder both times and wipes the clock. After the second press
// only the flag has changed, and the player part returns with the next checkTime. That check comes
// within the same second, so the key must also make the clock draw again although its seconds are
// unchanged.
TEST_F(StatusLineTest, F1ShowsTheReminderAndTheSecondBringsThePlayerPartBack) {
  checkTime(door);
  EXPECT_EQ(handleSysopKey(door, 1), 0);
  EXPECT_EQ(row(25), HELP);  // at once; the clock comes with the next check
  EXPECT_TRUE(door.statusLine().helpShown());
  fx.clock.set(10, 0, 5);
  checkTime(door);
  EXPECT_EQ(row(25), statusRow(HELP, "59:55"));

  EXPECT_EQ(handleSysopKey(door, 1), 0);
  EXPECT_EQ(row(25), HELP);
  EXPECT_FALSE(door.statusLine().helpShown());
  checkTime(door);
  EXPECT_EQ(row(25), statusRow(playerPart(), "59:55"));
  EXPECT_EQ(fx.port.sent, "");
}

TEST_F(StatusLineTest, F7AndF8AdjustTheTimeLeft) {
  EXPECT_EQ(handleSysopKey(door, 7), 0);
  EXPECT_EQ(timeLeft(door.timer(), door.clock()), 65);
  EXPECT_EQ(handleSysopKey(door, 8), 0);
  EXPECT_EQ(timeLeft(door.timer(), door.clock()), 60);
  EXPECT_EQ(handleSysopKey(door, 8), 0);
  EXPECT_EQ(timeLeft(door.timer(), door.clock()), 55);
}

// The contexts 4 and 5, and 19 and 20, lie on either side of where F7 starts and stops working. An
// arrow gives its letter in contexts 0, 6 and 9 but is swallowed in 10 and 12. Other extended
// keys, such as F3 and HOME in context 6, give 0.
TEST_F(StatusLineTest, ExtendedKeysWorkOnlyInTheirContexts) {
  struct {
    uint8_t context;
    uint8_t scanCode;
    char key;
    int16_t adjust;
  } const CASES[] = {
      {0, F7, 0, 0},  {0, UP, 'H', 0}, {0, DOWN, 'P', 0}, {6, UP, 'H', 0},   {10, UP, 0, 0},
      {10, F7, 0, 5}, {5, F7, 0, 5},   {19, F7, 0, 5},    {20, F7, 0, 0},    {4, F7, 0, 0},
      {6, F3, 0, 0},  {6, HOME, 0, 0}, {12, DOWN, 0, 0},  {9, DOWN, 'P', 0},
  };
  for (const auto& c : CASES) {
    // Adjustments add up, so without this the second F7 that works would show 10 instead of 5.
    door.timer().clearAdjustment();
    door.input().enter(c.context);
    fx.keyboard.extended(c.scanCode);
    EXPECT_EQ(readLocalKey(door), c.key) << int{c.context} << "/" << int{c.scanCode};
    EXPECT_EQ(door.timer().adjustment(), c.adjust) << int{c.context} << "/" << int{c.scanCode};
  }
  fx.keyboard.type("a");
  EXPECT_EQ(readLocalKey(door), 'a');
  fx.keyboard.keys.push_back(0);  // a zero with nothing after it
  EXPECT_EQ(readLocalKey(door), 0);
}

// Two line ends come before the message, so it stands on row 3 of the empty screen. Caller and
// console both get it before the door ends with 0.
TEST_F(StatusLineTest, F10EjectsTheCaller) {
  door.input().enter(ACADEMY_MENU_CONTEXT);
  fx.keyboard.extended(F10);
  EXPECT_EQ(endingOf([&] { readKey(door); }), 0);
  EXPECT_EQ(fx.port.sent,
            "\r\n\r\n\x1B[1;37mThe SYSOP has terminated the game and is returning you to the BBS!");
  EXPECT_EQ(row(3), "The SYSOP has terminated the game and is returning you to the BBS!");
  EXPECT_EQ(fx.clock.delayed, std::chrono::milliseconds(500));
  EXPECT_GE(fx.idler.calls, 2);
}

TEST_F(StatusLineTest, F2IsRefusedWhileAChatOrTheReaderRuns) {
  door.input().holdChat(true);
  EXPECT_EQ(handleSysopKey(door, 2), 0);
  EXPECT_EQ(fx.port.sent, "");
  EXPECT_EQ(door.input().chat(), 1);
}

// Runs one chat and keeps a copy of the screen from just before it ends. The stage is never set
// back, so a test can call chat only once.
class ChatTest : public DoorTest {
 protected:
  // Starts a chat with F2 from the academy menu. Once the chat waits for a key, `keys` are typed
  // by the caller (or on the local keyboard); when they have all been taken the screen and the
  // caller's bytes are captured and the chat is left with ESC.
  char chat(const std::string& keys, bool local = false) {
    door.input().enter(ACADEMY_MENU_CONTEXT);
    fx.keyboard.extended(F2);
    // The hook must be in place before readKey, which returns only after the chat is over. It does
    // nothing until the chat has begun. Its first call types the keys; the next means they have
    // been used up, so it takes the copies and then types ESC. The copies have to come before ESC,
    // because leaving the chat clears rows 19 to 24.
    fx.idler.onIdle = [this, keys, local] {
      if (!door.input().chat() || stage_ == 2) return;
      if (stage_ == 1) {
        screen = door.screen();
        sentBeforeEsc = fx.port.sent;
      }
      std::string next = stage_ == 0 ? keys : std::string("\x1B");
      local ? fx.keyboard.type(next) : fx.port.type(next);
      ++stage_;
    };
    return readKey(door);
  }
  std::string chatRows(int first, int last) const {
    std::string all;
    for (int r = first; r <= last; ++r) all += screen.rowText(r) + "|";
    return all;
  }
  // Reads the cursor from the copy; by now the door's own cursor has moved on.
  int column() const { return screen.cursorColumn(); }
  int chatRow() const { return screen.cursorRow(); }

  LocalScreen screen;
  std::string sentBeforeEsc;
  int stage_ = 0;
};

TEST_F(ChatTest, OpensOnRowsNineteenToTwentyFourAndEndsWithTheRedrawKey) {
  door.output().noteColors(7, 0);
  EXPECT_EQ(chat("hi"), REDRAW_KEY);
  EXPECT_EQ(screen.rowText(19), " The MAYOR wants to chat with you.       [ESC] to exit.");
  EXPECT_EQ(screen.cellAt(80, 19).attr, makeAttribute(1, 3, false));
  EXPECT_EQ(chatRows(20, 24), "\xAFhi|\xAF|\xAF|\xAF|\xAF|");
  EXPECT_EQ(screen.cellAt(2, 20).attr, makeAttribute(14, 0, false));  // the caller's yellow
  std::string opening =
      "\x1B[19;1f\x1B[34;46m The MAYOR wants to chat with you.       [ESC] to exit.\x1B[K"
      "\x1B[1;37;40m"
      "\x1B[20;1f\x1B[K\x1B[21;1f\x1B[K\x1B[22;1f\x1B[K\x1B[23;1f\x1B[K\x1B[24;1f\x1B[K"
      "\x1B[20;1f\xAF\x1B[21;1f\xAF\x1B[22;1f\xAF\x1B[23;1f\xAF\x1B[24;1f\xAF\x1B[20;2f";
  // The single ESC after "hi" is the key's own byte. The closing part resets the colours before it
  // clears, so the blue bar's background is not spread over the emptied rows.
  EXPECT_EQ(fx.port.sent,
            opening + "\x1B[33mhi\x1B" + "\x1B[0m" +
                "\x1B[19;1f\x1B[K\x1B[20;1f\x1B[K\x1B[21;1f\x1B[K\x1B[22;1f\x1B[K\x1B[23;1f\x1B[K"
                "\x1B[24;1f\x1B[K" +
                "\x1B[1;36m");
  for (int r = 19; r <= 24; ++r) EXPECT_EQ(row(r), "") << r;
  EXPECT_EQ(door.input().chat(), 0);
}

TEST_F(ChatTest, TheSysopTypesInWhite) {
  chat("ab", true);
  // The literal is split because a hex escape takes in all hex digits that follow: \xAF and "ab"
  // written together would be read as one number.
  EXPECT_EQ(screen.rowText(20),
            "\xAF"
            "ab");
  EXPECT_EQ(screen.cellAt(2, 20).attr, makeAttribute(15, 0, false));
}

// Text starts at column 2, after the mark. The 68 letters end at column 69, the blank is at 70 and
// bcdef fills 71 to 75, so its last letter brings the cursor to 76. The caller's terminal can't
// move text, so five letters are rubbed out with backspace, blank, backspace and sent again on the
// next row.
TEST_F(ChatTest, AWordReachingColumnSeventySixMovesToTheNextRow) {
  chat(std::string(68, 'a') + " bcdef");
  EXPECT_EQ(chatRows(20, 21), "\xAF" + std::string(68, 'a') +
                                  "|\xAF"
                                  "bcdef|");
  EXPECT_EQ(column(), 7);
  EXPECT_EQ(chatRow(), 21);
  EXPECT_NE(sentBeforeEsc.find("f\x08 \x08\x08 \x08\x08 \x08\x08 \x08\x08 \x08\r\n\xAF"
                               "bcdef"),
            std::string::npos);
}

// The moved word opens its new row, which has no blank yet: typed on past the margin, it breaks
// there instead of being moved again and written twice.
TEST_F(ChatTest, AMovedWordTypedOnPastTheMarginBreaksThere) {
  // The first five b's are moved down as a word, and the row then fills up to column 75 with 74 of
  // them. The other 6 go to the next row and leave the cursor at column 8.
  chat(std::string(68, 'a') + " " + std::string(80, 'b'));
  EXPECT_EQ(chatRows(20, 22), "\xAF" + std::string(68, 'a') + "|\xAF" + std::string(74, 'b') +
                                  "|\xAF" + std::string(6, 'b') + "|");
  EXPECT_EQ(chatRow(), 22);
  EXPECT_EQ(column(), 8);
}

TEST_F(ChatTest, ALineWithoutBlanksBreaksWhereItIs) {
  chat(std::string(74, 'x') + "z");
  EXPECT_EQ(chatRows(20, 21), "\xAF" + std::string(74, 'x') +
                                  "|\xAF"
                                  "z|");
}

TEST_F(ChatTest, BackspaceNeverLeavesTheChatArea) {
  chat(
      "\x08"
      "ab\x08"
      "c");
  EXPECT_EQ(screen.rowText(20),
            "\xAF"
            "ac");
  EXPECT_EQ(column(), 4);
  // Skips the 7 bytes of the opening's last cursor move, leaving only what the typing caused. The
  // backspace at the start of the row sends a blank and a step back, so the cursor ends where it
  // was.
  std::string typed = sentBeforeEsc.substr(sentBeforeEsc.find("\x1B[20;2f") + 7);
  EXPECT_EQ(typed,
            "\x1B[33m \x08"
            "ab\x08 \x08"
            "c");
}

// The halves are rows 20 to 21 and 22 to 24. After "five" on row 24 writing goes back to row 20
// and clears the upper half, so "two" is gone while the lower three lines can still be read.
TEST_F(ChatTest, EnterUsesTheTwoHalvesInTurn) {
  chat("one\rtwo\rthree\rfour\rfive\rsix");
  EXPECT_EQ(chatRows(20, 24),
            "\xAFsix|\xAF|\xAFthree|\xAF"
            "four|\xAF"
            "five|");
  EXPECT_EQ(chatRow(), 20);
  EXPECT_EQ(column(), 5);
}

// The Enter after "seven" leads from row 21 to 22, and that step alone clears rows 22 to 24,
// before anything is typed there.
TEST_F(ChatTest, TheLowerHalfIsClearedWhenWritingReachesIt) {
  chat("one\rtwo\rthree\rfour\rfive\rsix\rseven\r");
  EXPECT_EQ(chatRows(20, 24), "\xAFsix|\xAFseven|\xAF|\xAF|\xAF|");
  EXPECT_EQ(chatRow(), 22);
  EXPECT_EQ(column(), 2);
}

}  // namespace
}  // namespace cdy::testing
