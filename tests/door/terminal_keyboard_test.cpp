#include "door/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "door/pty.h"
#include "support/fakes.h"

namespace cdy {
namespace {

using namespace std::chrono_literals;
using cdy::testing::GENEROUS_WAIT;
using cdy::testing::Pty;

std::string drain(KeyDecoder& decoder) {
  std::string keys;
  while (decoder.hasKey()) keys += static_cast<char>(decoder.nextKey());
  return keys;
}

std::string ext(uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

TEST(KeyDecoder, TerminalSequencesBecomePcKeys) {
  struct {
    std::string input;
    std::string expected;
  } const CASES[] = {
      {"abc\r", "abc\r"},
      {"\x7F", "\x08"},  // the terminal's backspace
      {"\x08", "\x08"},
      {"\x03\x0E", "\x03\x0E"},
      {"\x1BOP\x1BOQ\x1BOR\x1BOS", ext(0x3B) + ext(0x3C) + ext(0x3D) + ext(0x3E)},
      {"\x1B[11~\x1B[12~\x1B[13~\x1B[14~", ext(0x3B) + ext(0x3C) + ext(0x3D) + ext(0x3E)},
      {"\x1B[15~\x1B[17~\x1B[18~\x1B[19~\x1B[20~\x1B[21~",
       ext(0x3F) + ext(0x40) + ext(0x41) + ext(0x42) + ext(0x43) + ext(0x44)},
      {"\x1B[[A\x1B[[E", ext(0x3B) + ext(0x3F)},  // Linux console F1, F5
      {"\x1B[A\x1B[B\x1B[D\x1B[C", ext(0x48) + ext(0x50) + ext(0x4B) + ext(0x4D)},
      {"\x1BOA\x1BOB\x1BOD\x1BOC", ext(0x48) + ext(0x50) + ext(0x4B) + ext(0x4D)},
      {"\x1B[H\x1B[F\x1B[1~\x1B[4~\x1BOH\x1BOF",
       ext(0x47) + ext(0x4F) + ext(0x47) + ext(0x4F) + ext(0x47) + ext(0x4F)},
      {"\x1B[5~\x1B[6~\x1B[2~\x1B[3~", ext(0x49) + ext(0x51) + ext(0x52) + ext(0x53)},
      {"x\x1B[1;5Ay", "xy"},        // a modified key the PC has no code for is dropped whole
      {"\x1B[99~z", "z"},           // an unknown sequence too
      {"\x1B[200~paste", "paste"},  // a bracketed-paste mark
      {"\x1Bx", ""},                // Alt-x
      {"\x1B\x1B[A", "\x1B" + ext(0x48)},
      {"\x1B\r", "\x1B\r"},
      {"\x1B[1\rq", "\rq"},                          // broken off by a control byte
      {"\x1B[" + std::string(40, '1') + "~k", "k"},  // over-long, dropped up to its end
      {std::string("a\0b", 3), "a" + ext(0x03) + "b"},
      {"\xC3\xA9\xC2\xBD\xE2\x96\x88", "\x82\xAB\xDB"},  // é ½ █ typed in UTF-8
      {"\xE2\x98\xBA!", "!"},                            // a character code page 437 cannot type
      {"\xC3"
       "a",
       "a"},  // a broken character
      {"\xFF\x80o", "o"},
  };
  for (const auto& c : CASES) {
    KeyDecoder decoder;
    auto t0 = std::chrono::steady_clock::time_point{};
    for (char ch : c.input) decoder.feed(static_cast<uint8_t>(ch), t0);
    decoder.expire(t0 + 100ms);
    EXPECT_EQ(drain(decoder), c.expected) << ::testing::PrintToString(c.input);
    EXPECT_FALSE(decoder.holding());
  }
}

TEST(KeyDecoder, LoneEscapeIsDecidedByTheWait) {
  struct {
    const char* name;
    std::vector<std::pair<int, std::string>> steps;  // (milliseconds, bytes)
    std::string expected;
  } const CASES[] = {
      {"ESC alone", {{0, "\x1B"}}, "\x1B"},
      {"a sequence arriving in parts", {{0, "\x1B"}, {10, "["}, {25, "A"}}, ext(0x48)},
      {"ESC then a late bracket", {{0, "\x1B"}, {40, "[A"}}, "\x1B[A"},
      {"half a sequence is dropped", {{0, "\x1B[1"}, {40, "5"}}, "5"},
  };
  for (const auto& c : CASES) {
    KeyDecoder decoder;
    auto t0 = std::chrono::steady_clock::time_point{};
    std::string keys;
    for (const auto& [ms, bytes] : c.steps) {
      auto t = t0 + std::chrono::milliseconds(ms);
      decoder.expire(t);
      for (char ch : bytes) decoder.feed(static_cast<uint8_t>(ch), t);
    }
    decoder.expire(t0 + 29ms + std::chrono::milliseconds(c.steps.back().first));
    bool loneEscape = c.steps.back().second == "\x1B";
    EXPECT_EQ(decoder.holding(), loneEscape) << c.name;
    decoder.expire(t0 + 30ms + std::chrono::milliseconds(c.steps.back().first));
    EXPECT_EQ(drain(decoder), c.expected) << c.name;
  }
}

TEST(TerminalKeyboard, ReadsKeysFromTheTerminal) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.makeRaw();
  testing::ScriptedClock clock;
  clock.steadyStep = std::chrono::microseconds(0);  // the look interval passes when moved on
  TerminalKeyboard keyboard(pty.slave, clock);
  EXPECT_EQ(keyboard.waitDescriptor(), pty.slave);
  EXPECT_FALSE(keyboard.keyPressed());
  pty.type("q\x1B[21~");
  ASSERT_TRUE(testing::waitUntil([&] {
    clock.advance(TerminalKeyboard::LOOK_INTERVAL);
    return keyboard.keyPressed();
  }));
  EXPECT_EQ(keyboard.readKey(), 'q');
  EXPECT_EQ(keyboard.readKey(), 0);
  ASSERT_TRUE(keyboard.keyPressed());  // the scan code is waiting with the zero
  EXPECT_EQ(keyboard.readKey(), 0x44);
  EXPECT_FALSE(keyboard.keyPressed());

  pty.type("\x1B");
  // Once the terminal holds the escape and the keyboard's look interval has passed (it is no
  // later than its length), one call decides it.
  pollfd typed{pty.slave, POLLIN, 0};
  ASSERT_EQ(poll(&typed, 1, static_cast<int>(GENEROUS_WAIT.count() * 1000)), 1);
  clock.advance(TerminalKeyboard::LOOK_INTERVAL);
  ASSERT_TRUE(keyboard.keyPressed());
  EXPECT_EQ(keyboard.readKey(), 27);
}

// What an idle wait saw stands for the next look while it is fresh: a key it found is read at
// once, even within the look interval, and a wait that found nothing spares the look it made.
TEST(TerminalKeyboard, AnIdleWaitsAnswerStandsForTheNextLookWhileFresh) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.makeRaw();
  testing::ScriptedClock clock;
  clock.steadyStep = std::chrono::microseconds(0);
  TerminalKeyboard keyboard(pty.slave, clock);
  auto typed = [&](const char* key) {
    pty.type(key);
    pollfd there{pty.slave, POLLIN, 0};
    return poll(&there, 1, static_cast<int>(GENEROUS_WAIT.count() * 1000)) == 1;
  };
  EXPECT_FALSE(keyboard.keyPressed());  // a look: the next is an interval away

  ASSERT_TRUE(typed("k"));
  EXPECT_FALSE(keyboard.keyPressed());
  keyboard.waitEnded(POLLIN);
  ASSERT_TRUE(keyboard.keyPressed());
  EXPECT_EQ(keyboard.readKey(), 'k');

  ASSERT_TRUE(typed("j"));
  clock.advance(TerminalKeyboard::LOOK_INTERVAL);
  keyboard.waitEnded(0);  // as if the wait had ended just before the key came
  EXPECT_FALSE(keyboard.keyPressed());
  clock.advance(TerminalKeyboard::LOOK_INTERVAL);
  keyboard.waitEnded(0);
  clock.advance(TerminalKeyboard::LOOK_INTERVAL);  // too old to stand for a look
  ASSERT_TRUE(keyboard.keyPressed());
  EXPECT_EQ(keyboard.readKey(), 'j');
}

// The rest of a sequence that ends the ESC's wait is read on what the wait saw, and makes the
// whole key.
TEST(TerminalKeyboard, TheRestOfASequenceThatEndsTheEscapesWaitMakesTheKey) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.makeRaw();
  testing::ScriptedClock clock;
  clock.steadyStep = std::chrono::microseconds(0);
  TerminalKeyboard keyboard(pty.slave, clock);
  clock.waitSees = POLLIN;
  clock.onWait = [&](std::chrono::milliseconds) {
    pty.type("[A");
    pollfd there{pty.slave, POLLIN, 0};
    EXPECT_EQ(poll(&there, 1, static_cast<int>(GENEROUS_WAIT.count() * 1000)), 1);
    return 1ms;
  };
  pty.type("\x1B");
  ASSERT_TRUE(testing::waitUntil([&] {
    clock.advance(TerminalKeyboard::LOOK_INTERVAL);
    return keyboard.keyPressed();
  }));
  EXPECT_EQ(keyboard.readKey(), 0);
  EXPECT_EQ(keyboard.readKey(), 0x48);  // up
  EXPECT_FALSE(keyboard.keyPressed());
}

TEST(TerminalKeyboard, GoneTerminalIsNoLongerWaitedOn) {
  auto pty = std::make_unique<Pty>();
  ASSERT_TRUE(pty->ok());
  pty->makeRaw();
  int slave = dup(pty->slave);
  TerminalKeyboard keyboard(slave);
  close(pty->master);
  pty->master = -1;
  EXPECT_FALSE(keyboard.keyPressed());
  EXPECT_EQ(keyboard.waitDescriptor(), -1);
  close(slave);

  int fds[2];  // an input that ends: a pipe whose writer closed
  ASSERT_EQ(pipe(fds), 0);
  close(fds[1]);
  TerminalKeyboard ended(fds[0]);
  EXPECT_FALSE(ended.keyPressed());
  EXPECT_EQ(ended.waitDescriptor(), -1);
  close(fds[0]);
}

}  // namespace
}  // namespace cdy
