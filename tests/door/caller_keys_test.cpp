// A caller's keys as the game sees them: the byte streams of common terminals' keys, split at
// every point (the rest arriving within the ESC wait), in the menus and in the message editor; and
// the keys read through the polling loop.

#include "door/caller_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "door/input.h"
#include "serial/handed_over_line.h"
#include "serial/line_support.h"
#include "support/fakes.h"

namespace cdy {
namespace {

using namespace std::chrono_literals;
using testing::DoorFixture;

constexpr uint8_t MENU = 6;
constexpr uint8_t MESSAGE_EDITOR = 10;

// The keys the game gets for `first`, then `second` `gap` later, then whatever the ESC wait
// decides.
std::string keysOf(uint8_t context, std::string_view first, std::string_view second,
                   std::chrono::milliseconds gap = 10ms, bool utf8 = false) {
  DoorFixture f;
  Door door{f.ports()};
  f.wire(door);
  door.input().enter(context);
  door.callerKeys().takeUtf8(utf8);
  KeyDecoder::Time t0{};
  std::string keys;
  auto take = [&](KeyDecoder::Time now) {
    for (char key = takeCallerKey(door, now); key != 0; key = takeCallerKey(door, now))
      keys.push_back(key);
  };
  f.port.type(first);
  take(t0);
  f.port.type(second);
  take(t0 + gap);
  take(t0 + gap + door.callerKeys().escapeWait());
  return keys;
}

TEST(CallerKeys, SequencesSplitAtEveryPoint) {
  struct {
    std::string bytes;
    std::string inMenu;
    std::string inEditor;
  } const CASES[] = {
      {"\x1B[A\x1B[B", "HP", ""},  // Up and Down type what the sysop's arrows type
      {"\x1BOA\x1BOB", "HP", ""},
      {"\x1B[C\x1B[D\x1BOC\x1BOD", "", ""},  // Left and Right do nothing
      {"\x1B[1~\x1B[2~\x1B[3~\x1B[4~\x1B[H\x1B[F\x1BOH\x1BOF\x1B[5~\x1B[6~", "", ""},
      {"\x1BOP\x1BOQ\x1BOR\x1BOS", "", ""},  // F1..F4: never the sysop's function keys
      {"\x1B[11~\x1B[12~\x1B[15~\x1B[17~\x1B[21~\x1B[23~\x1B[24~", "", ""},
      {"a\x1B[1;5Cb", "ab", "ab"},  // a modified key is swallowed whole
      {"q\x7F", "q\b", "q\b"},      // DEL is Backspace
      {"\x1B", "\x1B", "\x1B"},     // a lone ESC, decided by the wait
      {"\x1Bq", "\x1Bq", "\x1Bq"},  // ESC and a key in one read are both keys
      {"\x1B\x1B[A", "\x1BH", "\x1B"},
      {"\x82\xDB\xFE", "\x82\xDB\xFE", "\x82\xDB\xFE"},  // CP437 bytes pass as they are
      {"\r", "\r", "\r"},
  };
  for (const auto& c : CASES) {
    for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
      std::string_view bytes(c.bytes);
      SCOPED_TRACE(::testing::PrintToString(c.bytes) + " split at " + std::to_string(split));
      EXPECT_EQ(keysOf(MENU, bytes.substr(0, split), bytes.substr(split)), c.inMenu);
      EXPECT_EQ(keysOf(MESSAGE_EDITOR, bytes.substr(0, split), bytes.substr(split)), c.inEditor);
    }
  }
}

// A client may send a key's ESC in a segment of its own and the rest a round trip later: the
// caller's ESC wait covers it, and still decides a lone ESC.
TEST(CallerKeys, TheRestOfASequenceARoundTripLaterIsStillTheKey) {
  EXPECT_EQ(keysOf(MENU, "\x1B", "[A", 41ms), "H");
  EXPECT_EQ(keysOf(MESSAGE_EDITOR, "\x1B", "[D", 41ms), "");  // Left: not an ESC in the editor
  EXPECT_EQ(keysOf(MENU, "\x1B", "", 41ms), "\x1B");
}

TEST(CallerKeys, TheEscapeWaitFollowsTheLinesRoundTrip) {
  struct {
    std::optional<std::chrono::microseconds> roundTrip;
    std::chrono::milliseconds wait;
  } const CASES[] = {
      {std::nullopt, 300ms},  // not measured
      {2ms, 150ms},           // a local line: the floor, well above the sysop keyboard's 30 ms
      {41ms, 150ms},          // 2 x 41 + 50 = 132
      {100ms, 250ms},        {400600us, 852ms},  // rounded up to the millisecond
      {2s, 1000ms},  // at most a second, so a lone ESC is still soon decided
  };
  for (const auto& c : CASES) EXPECT_EQ(callerEscapeWait(c.roundTrip), c.wait);
}

// A UTF-8 caller's characters become the code page's bytes; one the code page has no byte for
// is dropped like any unusable key. A CP437 caller's bytes pass as they are.
TEST(CallerKeys, AUtf8CallersCharactersBecomeTheCodePage) {
  std::string typed = "\xC3\xA9\xE2\x96\x88\xE2\x82\xAC\xF0\x9F\x98\x80q\xC3\x9C";
  EXPECT_EQ(keysOf(MENU, typed.substr(0, 5), typed.substr(5), 10ms, true), "\x82\xDBq\x9A");
  EXPECT_EQ(keysOf(MENU, typed, "", 10ms, false), typed);
}

// A character split by a slow line is kept for as long as a second, well past the ESC wait of a
// quick line (a lone lead byte is no key that needs deciding soon); later, it is dropped.
TEST(CallerKeys, AUtf8CharacterSplitByASlowLineIsKept) {
  for (auto [gap, key] : {std::pair{200ms, 0x82}, std::pair{999ms, 0x82}, std::pair{1001ms, 0}}) {
    SCOPED_TRACE(gap.count());
    KeyDecoder decoder(KeySource::Caller);
    decoder.takeUtf8(true);
    decoder.setEscapeWait(150ms);  // a line measured quick
    KeyDecoder::Time t0{};
    decoder.feed(0xC3, t0);
    decoder.expire(t0 + gap);
    decoder.feed(0xA9, t0 + gap);
    EXPECT_EQ(decoder.nextKey(), key);
    EXPECT_FALSE(decoder.hasKey());
  }
}

TEST(CallerKeys, TypedAheadKeysWaitOnTheLineUntilTheGameTakesThem) {
  DoorFixture f;
  Door door{f.ports()};
  f.wire(door);
  f.port.type(std::string(10000, 'a') + "\x1B[Aq");
  KeyDecoder::Time t0{};
  EXPECT_EQ(takeCallerKey(door, t0), 'a');
  EXPECT_EQ(f.port.incoming.size(), 10000u + 3u);  // the rest is still the line's
  for (int i = 1; i < 10000; ++i) ASSERT_EQ(takeCallerKey(door, t0), 'a');
  EXPECT_EQ(takeCallerKey(door, t0), 'H');
  EXPECT_EQ(takeCallerKey(door, t0), 'q');
  EXPECT_EQ(takeCallerKey(door, t0), 0);
}

TEST(CallerKeys, ReadKeyGetsWholeKeysAndTheLoneEscape) {
  DoorFixture f;
  Door door{f.ports()};
  f.wire(door);
  door.timer().setChecks(false);
  f.port.type("\x1B[Ax\x1B[3~\x7F\x1B");
  EXPECT_EQ(readKey(door), 'H');
  EXPECT_TRUE(door.input().fromCaller());
  EXPECT_EQ(readKey(door), 'x');
  EXPECT_EQ(readKey(door), '\b');
  EXPECT_EQ(readKey(door), '\x1B');  // once the ESC wait has passed
}

// The bytes that end a wait on the caller are read at once, though the line was looked at just
// before and its throttle would let no look through: the wait tells the line what it saw.
TEST(WaitForCaller, TheBytesThatEndTheWaitAreReadAtOnce) {
  testing::SocketPair pair;
  DoorConfig config;
  config.connection = Connection::Descriptor;
  config.descriptor = pair.door;
  HandedOverLine line(config);
  testing::ScriptedClock lineClock;
  lineClock.steadyStep = 0us;  // the line's own time stands still
  line.useClock(lineClock);
  ASSERT_TRUE(line.openPort(1)) << line.openError();
  SystemClock clock;
  Door door{DoorPorts{&clock}};
  door.useLine(&line);
  EXPECT_FALSE(line.byteWaiting());  // a look: the next is an interval away

  testing::writeAll(pair.caller, "k");
  waitForCaller(door, testing::GENEROUS_WAIT);
  ASSERT_TRUE(line.byteWaiting());
  EXPECT_EQ(line.receiveByte(), 'k');
  line.closePort(1);
}

}  // namespace
}  // namespace cdy
