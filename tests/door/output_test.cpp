/*
 * Checks byte for byte what the door's output sends to the caller, and what the same call leaves
 * on the local screen. The fake port collects the caller's bytes, and take() hands them over and
 * empties it, so a later check sees only what came after. The colours in force carry over between
 * calls and decide which codes are sent, so the colour tables set them with noteColors before a
 * case. The text helpers are tested on plain strings, and the prompt and pause tests at the end
 * run through the same output and port, with typed keys added.
 */
#include "door/output.h"
#include <memory>
#include "base/ascii.h"
#include "base/color_text.h"
#include "door/prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "door/door_harness.h"

namespace cdy::testing {
namespace {

using OutputTest = DoorTest;

// Colours run from 0 to 31 here: the low four bits are the PC colour and 16 and up means blinking.
// attr(28, 4) is thus colour 12 on 4 with the blink flag set.
constexpr Attribute attr(int fg, int bg) { return makeAttribute(fg & 15, bg, fg >= 16); }

// A terminal can add bright (1) or blink (5) to what is in force, but these sequences drop them
// only with a reset (0). A reset also loses the background, so it must be sent again unless it is
// black: from 14 on 1 to 6 gives 0, then 33, then 44. Going from 10 to 28 only adds blink, so 5;31
// is enough.
TEST_F(OutputTest, ForegroundSendsTheShortestSequenceForEveryClassPair) {
  struct {
    // PC and ANSI colours number red and blue the other way round, so the codes don't follow the
    // table's numbers: PC 4 is sent as 31, PC 1 as 34 and PC 3 as 36.
    int from, bg, to;
    const char* sent;
  } const CASES[] = {
      // The design's examples.
      {3, 0, 11, "\x1B[1;36m"},
      {11, 0, 3, "\x1B[0;36m"},
      {9, 0, 14, "\x1B[33m"},
      {3, 0, 28, "\x1B[1;5;31m"},
      {14, 1, 6, "\x1B[0;33;44m"},
      // Light grey on black is always the plain reset.
      {5, 0, 7, "\x1B[0m"},
      {15, 0, 7, "\x1B[0m"},
      {5, 1, 7, "\x1B[37m"},
      // New colour 4 (normal) from each class; a reset gives the background back.
      {2, 0, 4, "\x1B[31m"},
      {10, 0, 4, "\x1B[0;31m"},
      {18, 0, 4, "\x1B[0;31m"},
      {26, 0, 4, "\x1B[0;31m"},
      {2, 2, 4, "\x1B[31m"},
      {10, 2, 4, "\x1B[0;31;42m"},
      {26, 2, 4, "\x1B[0;31;42m"},
      // New colour 12 (bright).
      {2, 0, 12, "\x1B[1;31m"},
      {10, 0, 12, "\x1B[31m"},
      {18, 0, 12, "\x1B[0;1;31m"},
      {26, 0, 12, "\x1B[0;1;31m"},
      {18, 2, 12, "\x1B[0;1;31;42m"},
      {2, 2, 12, "\x1B[1;31m"},
      // New colour 20 (blinking).
      {2, 0, 20, "\x1B[5;31m"},
      {10, 0, 20, "\x1B[0;5;31m"},
      {18, 0, 20, "\x1B[31m"},
      {26, 0, 20, "\x1B[0;5;31m"},
      {10, 2, 20, "\x1B[0;5;31;42m"},
      // New colour 28 (bright blinking): never a reset.
      {2, 0, 28, "\x1B[1;5;31m"},
      {10, 0, 28, "\x1B[5;31m"},
      {18, 0, 28, "\x1B[1;31m"},
      {26, 0, 28, "\x1B[31m"},
      {10, 2, 28, "\x1B[5;31m"},
      // The colour in force, or one out of range: nothing at all.
      {3, 0, 3, ""},
      {3, 0, 32, ""},
      {3, 0, 40, ""},
      {3, 0, -1, ""},
  };
  for (const auto& c : CASES) {
    // noteColors changes only the record of the caller's colours and sends nothing. Without it a
    // case would start from the colours the case before it left.
    door.output().noteColors(static_cast<uint8_t>(c.from), static_cast<uint8_t>(c.bg));
    door.output().setForeground(c.to);
    EXPECT_EQ(fx.port.take(), c.sent) << c.from << " on " << c.bg << " to " << c.to;
    // A colour outside 0 to 31 must leave the record alone as well as the line: from 3 to 32 the
    // colour in force is still 3. If the record moved on, later sequences would be worked out from
    // a colour the caller never got.
    int expected = (c.to >= 0 && c.to < 32) ? c.to : c.from;
    EXPECT_EQ(door.output().callerForeground(), expected) << c.from << " to " << c.to;
  }
}

// A change to black needs 40 only when no reset is sent. From 14 on 1 to 6 on 0 the reset for the
// lost brightness already gives black, so 0;33 will do; from 3 on 1 to 5 on 0 there is no reset
// and 40 must follow 35. Grey on black is again the bare reset, but setting the background alone
// under colour 14 sends 40, since a reset would lose the yellow.
TEST_F(OutputTest, BackgroundAndBothColours) {
  struct {
    // Foregrounds go up to 31 but backgrounds only up to 7, so 8 is the first one refused. A pair
    // with one bad half is refused whole.
    int fg, bg, newFg, newBg;  // newFg < 0: setBackground only
    const char* sent;
  } const CASES[] = {
      {7, 0, -1, 1, "\x1B[44m"},
      {7, 1, -1, 0, "\x1B[0m"},
      {14, 1, -1, 0, "\x1B[40m"},
      {7, 1, -1, 1, ""},
      {7, 0, -1, 8, ""},
      {7, 0, 15, 1, "\x1B[1;37;44m"},
      {14, 1, 7, 0, "\x1B[0m"},
      {14, 1, 6, 0, "\x1B[0;33m"},
      {14, 1, 3, 2, "\x1B[0;36;42m"},
      {3, 1, 5, 0, "\x1B[35;40m"},
      {3, 0, 28, 4, "\x1B[1;5;31;41m"},
      {7, 0, 7, 3, "\x1B[46m"},  // only the background differs
      {7, 0, 3, 0, "\x1B[36m"},  // only the foreground differs
      {14, 1, 14, 1, ""},        // the pair in force
      {7, 0, 32, 1, ""},         // out of range: nothing, not even the background
      {7, 0, 3, 8, ""},
  };
  for (const auto& c : CASES) {
    door.output().noteColors(static_cast<uint8_t>(c.fg), static_cast<uint8_t>(c.bg));
    if (c.newFg < 0) {
      door.output().setBackground(c.newBg);
    } else {
      door.output().setColors(c.newFg, c.newBg);
    }
    EXPECT_EQ(fx.port.take(), c.sent) << c.fg << "/" << c.bg << " to " << c.newFg << "/" << c.newBg;
  }
  // The table looks only at the bytes sent. This last step checks that one setColors call also
  // moves the caller's record and the local screen's attribute to the new pair.
  door.output().noteColors(7, 0);
  door.output().setColors(15, 1);
  EXPECT_EQ(door.output().callerForeground(), 15);
  EXPECT_EQ(door.output().callerBackground(), 1);
  EXPECT_EQ(door.screen().attribute(), attr(15, 1));
}

// A backtick and the character after it choose a colour and take up no column. "You gain " fills
// columns 1 to 9, so the bright "10" starts at column 10 and the text after it at 13, which is
// where the attributes are looked up.
TEST_F(OutputTest, PrintColorWritesTextAndCodesInOrder) {
  door.output().printColor("`3You gain `!10 `3experience");
  EXPECT_EQ(fx.port.take(), "\x1B[36mYou gain \x1B[1;36m10 \x1B[0;36mexperience");
  EXPECT_EQ(row(1), "You gain 10 experience");
  EXPECT_EQ(door.screen().cellAt(1, 1).attr, attr(3, 0));
  EXPECT_EQ(door.screen().cellAt(10, 1).attr, attr(11, 0));
  EXPECT_EQ(door.screen().cellAt(13, 1).attr, attr(3, 0));
  EXPECT_EQ(door.output().callerForeground(), 3);  // stays in force
  EXPECT_EQ(door.output().localForeground(), 3);
}

// A backtick uses up the character after it even when the two make no colour code, so "a``b" shows
// "ab" and the x of "`x" vanishes. A backtick at the end of the text is dropped. In "`$`@`#" only
// the first code sends the 1, because the next two colours are bright as well.
TEST_F(OutputTest, ColourCodesAndBackticksThatAreNone) {
  struct {
    const char* text;
    const char* sent;
    const char* shown;
    int fg;
  } const CASES[] = {
      {"a``b", "ab", "ab", 7},
      {"ab`", "ab", "ab", 7},
      {"`", "", "", 7},
      {"`x`3q", "\x1B[36mq", "q", 3},
      {"`a`zq", "q", "q", 7},  // lower-case letters are no codes
      {"`0", "\x1B[1;32m", "", 10},
      {"`*", "\x1B[30m", "", 0},
      {"`%", "\x1B[1;37m", "", 15},
      {"`A", "\x1B[5;30m", "", 16},
      {"`Pz", "\x1B[1;5;37mz", "z", 31},
      {"`$`@`#", "\x1B[1;33m\x1B[31m\x1B[35m", "", 13},
  };
  for (const auto& c : CASES) {
    // A new door for each case gives it colour 7 and an empty first row, which the expected values
    // count on. The fixture is declared before the door because the door is built on its ports and
    // must be destroyed first.
    DoorFixture f;
    Door fresh{f.ports()};
    f.wire(fresh);
    fresh.output().printColor(c.text);
    EXPECT_EQ(f.port.sent, c.sent) << c.text;
    EXPECT_EQ(fresh.screen().rowText(1), c.shown) << c.text;
    EXPECT_EQ(fresh.output().callerForeground(), c.fg) << c.text;
  }
}

// The empty text uses up the one check that passes, which shows that a write without bytes still
// looks at the carrier. The next write finds the line gone before it sends anything, so "lost"
// never reaches the port and the door ends with 0. The notice appears on the local screen only.
TEST_F(OutputTest, EveryWriteTestsTheCarrierOnceEvenWhenEmpty) {
  fx.port.carrierChecksLeft = 1;  // the first check passes, the second finds the line gone
  door.output().printText("");
  EXPECT_EQ(endingOf([&] { door.output().printText("lost"); }), 0);
  EXPECT_EQ(fx.port.sent, "");
  EXPECT_EQ(row(2), "Carrier Dropped, returning to BBS.");
}

// The caller's colours are recorded even while nothing is sent. When the line is used again,
// setting 3 on 1 therefore sends nothing, being in force by the record, and 11 needs only the
// added brightness.
TEST_F(OutputTest, LocalModeSendsNothingButKeepsTheCallersColours) {
  fx.wire(door, false);
  fx.port.carrier = false;  // never asked in local mode
  door.output().setForeground(3);
  door.output().setBackground(1);
  door.output().printLine("local");
  EXPECT_EQ(fx.port.sent, "");
  EXPECT_EQ(door.output().callerForeground(), 3);
  EXPECT_EQ(door.output().callerBackground(), 1);
  EXPECT_EQ(door.screen().cellAt(1, 1).attr, attr(3, 1));

  door.output().setLocalOnly(false);  // a later change from the same state
  fx.port.carrier = true;
  door.output().setForeground(3);
  door.output().setBackground(1);
  EXPECT_EQ(fx.port.take(), "");
  door.output().setForeground(11);
  EXPECT_EQ(fx.port.take(), "\x1B[1;36m");
}

// With local colour off the console stays grey on black, yet the output still remembers 14 on 1 as
// its local colours. The caller's sequence is not affected by the setting.
TEST_F(OutputTest, MonoLeavesTheLocalColoursButRecordsThem) {
  door.output().takeLocalSettings(false, false);
  door.output().setColors(14, 1);
  EXPECT_EQ(door.screen().attribute(), attr(7, 0));
  EXPECT_EQ(door.output().localForeground(), 14);
  EXPECT_EQ(door.output().localBackground(), 1);
  EXPECT_EQ(fx.port.take(), "\x1B[1;33;44m");
}

TEST_F(OutputTest, LinesCursorAndClears) {
  door.output().printLine("one");
  door.output().printText("two");
  EXPECT_EQ(fx.port.take(), "one\r\ntwo");
  EXPECT_EQ(row(1), "one");
  EXPECT_EQ(row(2), "two");

  // The arguments are column, then row, but the sequence carries the row first: (27, 12) becomes
  // 12;27.
  door.output().moveCursor(27, 12);
  EXPECT_EQ(fx.port.take(), "\x1B[12;27f");
  EXPECT_EQ(door.screen().cursorColumn(), 27);
  EXPECT_EQ(door.screen().cursorRow(), 12);

  door.output().moveCursor(2, 1);
  // Throws away the bytes of the cursor move, so the next check sees the clear alone.
  fx.port.take();
  door.output().clearToLineEnd();
  EXPECT_EQ(fx.port.take(), "\x1B[K");
  EXPECT_EQ(row(1), "o");

  // Row 25 lies outside the normal window, so the bottom is lowered to write there and put back
  // before the clear. The local clear keeps to the window of rows 1 to 24, while the caller is
  // sent a clear of the whole screen.
  door.screen().setWindowBottom(25);
  door.screen().moveCursor(1, 25);
  door.screen().write("status");
  door.screen().setWindowBottom(24);
  door.output().clearScreen();
  EXPECT_EQ(fx.port.take(), "\x1B[2J");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(25), "status");  // the status line survives
  EXPECT_EQ(door.screen().cursorColumn(), 1);
  EXPECT_EQ(door.screen().cursorRow(), 1);
}

// The arguments are the column, the first row and the last row. A row is cleared by a cursor move
// and a clear to the line end, so from column 5 the first four characters stay and the cursor is
// left at column 5 of the last row. When the last row lies before the first, as with 20 and 19,
// nothing is sent and the cursor does not move.
TEST_F(OutputTest, ClearRowsClearsFromTheColumnOn) {
  for (int r = 3; r <= 5; ++r) {
    door.screen().moveCursor(1, r);
    door.screen().write("0123456789");
  }
  door.output().clearRows(5, 3, 4);
  EXPECT_EQ(fx.port.take(), "\x1B[3;5f\x1B[K\x1B[4;5f\x1B[K");
  EXPECT_EQ(row(3), "0123");
  EXPECT_EQ(row(4), "0123");
  EXPECT_EQ(row(5), "0123456789");
  EXPECT_EQ(door.screen().cursorColumn(), 5);
  EXPECT_EQ(door.screen().cursorRow(), 4);

  door.output().clearRows(1, 20, 19);
  EXPECT_EQ(fx.port.take(), "");
  EXPECT_EQ(door.screen().cursorRow(), 4);
}

// With the local screen off the caller still gets everything. Locally the texts only push the
// cursor on: 5 characters of "Hello" and 3 of "abc" take it from column 1 to 9, and the line end
// between them is not followed. The colour goes on record but not to the screen.
TEST_F(OutputTest, LocalScreenOffShowsOnlyTheNotice) {
  door.output().takeLocalSettings(true, true);
  door.screen().moveCursor(1, 3);
  door.output().printColorLine("`3Hello");
  door.output().printText("abc");
  EXPECT_EQ(fx.port.take(), "\x1B[36mHello\r\nabc");
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(door.screen().cursorColumn(), 9);  // moved on by the texts, no line end
  EXPECT_EQ(door.screen().cursorRow(), 3);
  EXPECT_EQ(door.screen().attribute(), attr(7, 0));
  EXPECT_EQ(door.output().localForeground(), 3);

  door.output().clearScreen();
  EXPECT_EQ(fx.port.take(), "\x1B[2J");
  EXPECT_EQ(row(10), std::string(32, ' ') + "Cadetry v2.56");
  EXPECT_EQ(row(12), std::string(25, ' ') + "Local screen mode turned off.");
  EXPECT_EQ(door.screen().cellAt(34, 10).attr, attr(14, 0));
  EXPECT_EQ(door.screen().cursorColumn(), 1);
  EXPECT_EQ(door.screen().cursorRow(), 1);

  // Moves the cursor to where the notice begins and clears from there. The caller's clear must not
  // wipe the notice from the console.
  door.output().moveCursor(26, 12);
  door.output().clearToLineEnd();
  EXPECT_EQ(row(12), std::string(25, ' ') + "Local screen mode turned off.");
}

// The interpreter is on for as long as an AnsiArt object lives; it is held by pointer here so that
// the test can end it halfway. The caller gets the same raw bytes either way. Locally 2;5f places
// the Y at column 5 of row 2, after four blanks.
TEST_F(OutputTest, RawAnsiGoesThroughTheLocalInterpreterWhileItIsOn) {
  auto art = std::make_unique<AnsiArt>(door.output());
  door.output().printText("\x1B[1;33mX");
  door.output().printLine("\x1B[2;5fY");
  door.output().printText("Z");
  EXPECT_EQ(fx.port.take(), "\x1B[1;33mX\x1B[2;5fY\r\nZ");
  EXPECT_EQ(row(1), "X");
  EXPECT_EQ(door.screen().cellAt(1, 1).attr, attr(14, 0));
  EXPECT_EQ(row(2), "    Y");
  EXPECT_EQ(row(3), "Z");

  art.reset();  // off again: the sequence shows as it is on the console
  door.output().printText("\x1B[K");
  EXPECT_EQ(row(3), "Z\x1B[K");
}

// The values lie on both sides of the point where a comma is added, with and without a sign.
// INT32_MIN has its own case because its positive value does not fit in an int32_t, so it cannot
// simply be negated first.
TEST(TextUtilities, FormatNumber) {
  struct {
    int32_t value;
    const char* text;
  } const CASES[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {-999, "-999"},
      {-1000, "-1,000"},
      {12345, "12,345"},
      {123456, "123,456"},
      {12345678, "12,345,678"},
      {-1234567, "-1,234,567"},
      {2147483647, "2,147,483,647"},
      {INT32_MIN, "-2,147,483,648"},
  };
  for (const auto& c : CASES) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
  EXPECT_EQ(numberToText(-1234567), "-1234567");
  EXPECT_EQ(numberToText(42), "42");
}

// Only the start of the text or a blank begins a new word. An apostrophe or hyphen does not, so
// the N of O'NEIL and the B of 2-B become small. upperCase leaves the byte 0x82, which is not
// ASCII, as it is.
TEST(TextUtilities, CaseChanges) {
  struct {
    const char* text;
    const char* proper;
  } const CASES[] = {
      {"POLICE ACADEMY", "Police Academy"},
      {"O'NEIL'S BAR", "O'neil's Bar"},
      {"MAIN  STREET", "Main  Street"},
      {"PATROX 2-B", "Patrox 2-b"},  // digits and punctuation stay as they are
      {"A", "A"},
      {"", ""},
  };
  for (const auto& c : CASES) EXPECT_EQ(properCase(c.text), c.proper) << c.text;
  EXPECT_EQ(upperCase("abc Xyz 1!\x82"), "ABC XYZ 1!\x82");
}

// The width is counted without colour codes, though they stay in the result: "Your Choice : " has
// 14 visible characters, so (76 - 14) / 2 gives 31 blanks. An odd rest is rounded down, 7 / 2 to
// 3. Blanks are added on the left only, and a text wider than the field comes back unchanged.
TEST(TextUtilities, CentringCountsOnlyVisibleCharacters) {
  EXPECT_EQ(stripColorCodes("`3a``b`"), "ab");
  EXPECT_EQ(centerText("`3Your Choice : ", 76).str(), std::string(31, ' ') + "`3Your Choice : ");
  EXPECT_EQ(centerText("abc", 10), "   abc");
  EXPECT_EQ(centerText("too wide", 4), "too wide");
}

TEST_F(OutputTest, CommandPromptStyles) {
  struct {
    PromptStyle style;
    const char* shown;
  } const CASES[] = {
      {PromptStyle::Plain, "                   Your Command Rookie :"},
      {PromptStyle::Quit, "                   Your Command Rookie [Q] :"},
      {PromptStyle::ShortQuit, "  Your Command Rookie [Q] :"},
      {PromptStyle::View, "                   Your Command Rookie V [Q] :"},
      {PromptStyle::Money, "                   Your Command Rookie V [$12,345] :"},
      {PromptStyle::None, ""},
  };
  for (const auto& c : CASES) {
    door.screen().clearWindow();
    commandPrompt(door, c.style, PromptKeys::Bare);
    EXPECT_EQ(row(1), c.shown) << static_cast<int>(c.style);
  }
  door.output().noteColors(7, 0);
  fx.port.take();
  // The prompt has to switch the interpreter off itself, since this object is still alive when
  // ansiArt() is checked.
  AnsiArt art(door.output());
  commandPrompt(door, PromptStyle::Money, PromptKeys::Bare);
  EXPECT_FALSE(door.output().ansiArt());
  EXPECT_EQ(fx.port.take(),
            "\x1B[35m                   \x1B[36mYour Command \x1B[1;36mRookie \x1B[0mV\x1B[1;34m "
            "[\x1B[32m$12,345\x1B[34m]\x1B[0;36m : ");
}

TEST_F(OutputTest, CommandPromptKeyModes) {
  struct {
    PromptKeys keyMode;
    const char* lead;  // what is sent before the prompt
    bool readsKey;
  } const CASES[] = {{PromptKeys::BlankLine, "\r\n", false},
                     {PromptKeys::ReadKey, "", true},
                     {PromptKeys::Bare, "", false}};
  for (const auto& c : CASES) {
    // A mode that reads no key leaves the "k" waiting, and the last key read stays on record. Both
    // are cleared so that a case cannot pass on what the one before it left.
    fx.port.incoming.clear();
    fx.port.type("k");
    door.input().keep(0);
    door.output().noteColors(3, 0);
    fx.port.take();
    commandPrompt(door, PromptStyle::ShortQuit, c.keyMode);
    std::string sent = fx.port.take();
    // Cuts off what was sent before the prompt's first colour code. If that code were missing, the
    // whole text would be compared and the check would fail.
    EXPECT_EQ(sent.substr(0, sent.find("\x1B[35m")), c.lead) << static_cast<int>(c.keyMode);
    EXPECT_EQ(door.input().lastKey(), c.readsKey ? 'k' : 0) << static_cast<int>(c.keyMode);
    EXPECT_EQ(fx.port.incoming.empty(), c.readsKey) << static_cast<int>(c.keyMode);
  }
}

TEST_F(OutputTest, PauseForKeyModes) {
  const std::string prompt = "  X\x1B[1;34m<\x1B[36m10-4\x1B[34m>";
  struct {
    PauseMode mode;
    std::string sent;
  } const CASES[] = {
      {PauseMode::BlankAfter, prompt + "\r\n"},
      {PauseMode::BlankAround, "\r\n" + prompt + "\r\n"},
      {PauseMode::BlankBefore, "\r\n" + prompt},
  };
  for (const auto& c : CASES) {
    door.output().noteColors(7, 0);
    fx.port.type("k");
    // Starts from another context, so that the check after the pause proves the pause itself
    // changed it.
    door.input().enter(STATUS_SCREEN_CONTEXT);
    pauseForKey(door, "X", c.mode);
    EXPECT_EQ(fx.port.take(), c.sent) << static_cast<int>(c.mode);
    EXPECT_EQ(door.input().lastKey(), 'k');
    EXPECT_EQ(door.input().context(), NO_REDRAW_CONTEXT);
  }
}

// The redraw key, byte 3, does not end the pause; it waits on until the q. In the academy menu the
// cursor is sent back to column 16 of row 18, three times for these three keys. The first pause
// leaves the no-redraw context behind, which is why the second one sends nothing after its prompt.
TEST_F(OutputTest, PauseForKeyWaitsOnAfterTheRedrawKey) {
  door.input().enter(ACADEMY_MENU_CONTEXT);
  fx.port.type("\x03\x03q");
  pauseForKey(door, "", PauseMode::BlankBefore);
  std::string sent = fx.port.take();
  EXPECT_EQ(sent.substr(sent.find('>') + 1), "\x1B[18;16f\x1B[18;16f\x1B[18;16f");
  EXPECT_EQ(door.input().lastKey(), 'q');
  EXPECT_EQ(door.input().context(), NO_REDRAW_CONTEXT);

  fx.port.type("\x03q");  // outside the menu the cursor stays
  pauseForKey(door, "", PauseMode::BlankBefore);
  sent = fx.port.take();
  EXPECT_EQ(sent.substr(sent.find('>') + 1), "");
  EXPECT_EQ(door.input().lastKey(), 'q');
}

}  // namespace
}  // namespace cdy::testing
