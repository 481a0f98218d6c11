/*
 * Drives the door's key waits, time checks and hangup handling against fakes for the line, the
 * local keyboard and the clock. A test queues bytes on fx.port for the caller or on fx.keyboard
 * for the sysop, calls a read function, then compares the key, the bytes sent and the screen rows.
 * When no key is queued the wait calls fx.idler: its onIdle hook is where a test types the key
 * that ends the wait, and stepMs moves the fake clock on. Code that ends the visit runs inside
 * endingOf, which yields the exit code.
 */
#include "door/input.h"
#include "door/prompts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "base/hangup.h"
#include "door/door_harness.h"
#include "door/output.h"

namespace cdy::testing {
namespace {

using InputTest = DoorTest;

// Counts the passes of the polling loop (each pass asks the local keyboard once).
class PassCounter final : public LocalKeyboard {
 public:
  explicit PassCounter(LocalKeyboard& keys) : keys_(keys) {}
  long passes = 0;
  bool keyPressed() override {
    ++passes;
    return keys_.keyPressed();
  }
  uint8_t readKey() override { return keys_.readKey(); }

 private:
  // Held by reference, so the wrapped keyboard must outlive the counter.
  LocalKeyboard& keys_;
};

TEST_F(InputTest, ControlAAndControlNAreNeverReturned) {
  struct {
    const char* remote;
    const char* local;
    char key;
  } const CASES[] = {
      {"\x01\x0Ex", "", 'x'},
      {"", "\x0E\x01y", 'y'},
      {"\x0E", "z", 'z'},
  };
  for (const auto& c : CASES) {
    fx.port.type(c.remote);
    fx.keyboard.type(c.local);
    EXPECT_EQ(readKey(door), c.key) << c.key;
    // Drops unread caller bytes, so that one case cannot feed the next.
    fx.port.incoming.clear();
  }
}

TEST_F(InputTest, TheSourceOfTheKeyIsRecorded) {
  fx.port.type("r");
  readKey(door);
  EXPECT_TRUE(door.input().fromCaller());
  fx.keyboard.type("l");
  readKey(door);
  EXPECT_FALSE(door.input().fromCaller());
}

TEST_F(InputTest, HotkeyIgnoresKeysOutsideTheSetSilently) {
  // 'x' and '1' are dropped without an echo; 'q' matches the set because the key is compared and
  // recorded in upper case.
  fx.port.type("x1q");
  EXPECT_EQ(readHotkey(door, "Q"), 'Q');
  EXPECT_EQ(door.input().lastKey(), 'Q');
  EXPECT_EQ(fx.port.sent, "");
}

TEST_F(InputTest, RedrawKeyPutsTheCursorBackAndWaitsOn) {
  struct {
    uint8_t context;
    std::string sent;
  } const CASES[] = {
      {ACADEMY_MENU_CONTEXT, "\x1B[7;10f"},
      {STATUS_SCREEN_CONTEXT,
       "\r\n\x1B[35m                   \x1B[36mYour Command \x1B[1;36mRookie\x1B[0;36m : "
       "\x1B[7;10f"},
  };
  for (const auto& c : CASES) {
    door.output().noteColors(7, 0);
    door.screen().moveCursor(10, 7);
    // Entered anew for each case, because a finished read leaves NO_REDRAW_CONTEXT behind.
    door.input().enter(c.context);
    // The redraw key does not end the wait: 'q' is still needed. The cursor sequence gives the row
    // first, so column 10, row 7 becomes 7;10.
    fx.port.type("\x03");
    fx.port.type("q");
    EXPECT_EQ(readHotkey(door, "Q"), 'Q');
    EXPECT_EQ(fx.port.take(), c.sent) << int{c.context};
    EXPECT_EQ(door.input().context(), NO_REDRAW_CONTEXT);
  }
}

TEST_F(InputTest, PrintableKeyMapping) {
  struct {
    uint8_t key;
    char result;
  } const CASES[] = {{27, '.'},  {200, '.'}, {127, 8},   {7, '.'},  {0x0E, '.'}, {8, 8},
                     {9, 9},     {13, 13},   {22, 22},   {23, 23},  {24, 24},    {25, 25},
                     {' ', ' '}, {'~', '~'}, {'a', 'a'}, {26, '.'}, {255, '.'}};
  // A caller's DEL is the Backspace key.
  for (const auto& c : CASES) {
    fx.port.incoming.push_back(c.key);
    if (c.key == 0x0E) fx.port.type("x");  // Ctrl-N is swallowed before the mapping
    // Ctrl-N yields no key of its own, so the read goes on to the 'x' behind it and the '.' in the
    // table is not what is compared.
    char expected = c.key == 0x0E ? 'x' : c.result;
    EXPECT_EQ(readPrintableKey(door), expected) << int{c.key};
  }
}

TEST_F(InputTest, IdleTimeIsGivenUpOnceEveryHundredAndOnePasses) {
  PassCounter counter(fx.keyboard);
  door.attachKeyboard(&counter);
  std::vector<long> idleAt;
  fx.idler.onIdle = [&] {
    idleAt.push_back(counter.passes);
    // The third idle wait supplies the key; without it readKey would go on waiting.
    if (idleAt.size() == 3) fx.port.type("k");
  };
  EXPECT_EQ(readKey(door), 'k');
  // The first wait comes at pass 100 and the others 101 passes apart: 100 + 101 = 201, 201 + 101 =
  // 302.
  EXPECT_EQ(idleAt, (std::vector<long>{100, 201, 302}));

  // Without time checks the counter is never wrapped, but idle time is still given up at the
  // same pace: a key wait must not keep a core busy.
  door.timer().setChecks(false);
  idleAt.clear();
  // The passes are compared as absolute numbers, so the second half has to count from zero again.
  counter.passes = 0;
  fx.idler.onIdle = [&] {
    idleAt.push_back(counter.passes);
    if (idleAt.size() == 2) fx.port.type("k");
  };
  EXPECT_EQ(readKey(door), 'k');
  EXPECT_EQ(idleAt, (std::vector<long>{100, 201}));
  EXPECT_EQ(door.input().passes(), 202) << "the counter runs on unwrapped";
}

// A key wait shows what was written at once, the caller's bytes first; an idle wait paints again
// (the status line's clock) before it gives the time away.
TEST_F(InputTest, AKeyWaitShowsTheScreenAtOnceAndIdlingPaintsFirst) {
  std::string order;
  fx.port.onFlush = [&] { order += "flush "; };
  door.output().paintWith([&] { order += "paint "; });
  fx.idler.onIdle = [&] {
    order += "idle ";
    fx.port.type("k");
  };
  readKey(door);
  // "flush paint" belongs to the start of the key wait, "paint flush idle" to the one idle wait,
  // whose hook types the key.
  EXPECT_EQ(order, "flush paint paint flush idle ");
}

// Work left for idle time runs once, at the first idle wait after it was left, never before a key
// that comes at once.
TEST_F(InputTest, IdleWorkRunsOnceAtTheNextIdleWait) {
  std::string order;
  door.whenIdle([&] { order += "work "; });
  fx.port.type("a");
  readKey(door);
  EXPECT_EQ(order, "");
  fx.idler.onIdle = [&] {
    order += "idle ";
    // The first read found its key at once and used no idle wait, so call 2 is the second wait of
    // this read. The work shows up before the first "idle" and not again before the second.
    if (fx.idler.calls == 2) fx.port.type("k");
  };
  readKey(door);
  EXPECT_EQ(order, "work idle idle ");
}

TEST_F(InputTest, InactivityEndsTheCallAtTheFirstCheckFromThreeMinutesOn) {
  // Starting at second 59 shows that clock minutes are compared, not elapsed seconds: from minute
  // 10:00 the limit is met at 10:03:00, after just 2 minutes and 1 second.
  fx.clock.set(10, 0, 59);
  fx.idler.stepMs = 1000;
  door.output().noteColors(7, 0);
  EXPECT_EQ(endingOf([&] { readHotkey(door, "Q"); }), 0);
  EXPECT_EQ(fx.clock.now, (TimeOfDay{10, 3, 0, 0}));
  EXPECT_EQ(row(23), std::string(21, ' ') + "***  I guess you fell asleep!  ***");
  EXPECT_EQ(fx.port.sent,
            "\x1B[23;1f\x1B[K                     \x1B[1;37m***  \x1B[31mI guess you fell "
            "asleep!  \x1B[37m***\r\n");
  EXPECT_EQ(door.screen().windowBottom(), 24);
  EXPECT_TRUE(door.screen().cursorVisible());
}

TEST_F(InputTest, InactivityOverMidnight) {
  fx.clock.set(23, 59, 30);
  // Moves the start of the visit along with the clock, so that the elapsed time stays at a few
  // minutes and the time limit does not end the wait first.
  door.timer().begin(fx.clock.now);
  fx.idler.stepMs = 1000;
  EXPECT_EQ(endingOf([&] { readHotkey(door, "Q"); }), 0);
  // The minute of the day falls from 1439 to 0 at midnight. The wait ends as if counted from 0:00,
  // at 0:03:00; counting from 23:59 would have ended it at 0:02:00.
  EXPECT_EQ(fx.clock.now, (TimeOfDay{0, 3, 0, 0}));
}

TEST_F(InputTest, NoInactivityExitDuringAChat) {
  door.input().holdChat(true);
  fx.idler.stepMs = 1000;
  fx.idler.onIdle = [&] {
    // At one second per idle wait the clock is well past the three-minute limit by minute 10, so
    // getting the key at all proves that the chat hold works.
    if (fx.clock.now.minute == 10) fx.port.type("k");
  };
  EXPECT_EQ(readHotkey(door, "K"), 'K');
}

TEST_F(InputTest, ElapsedTimeAndTimeLeft) {
  struct {
    TimeOfDay start, now;
    ElapsedTime elapsed;
    int16_t left;  // with 60 minutes at the start
  } const CASES[] = {
      {{10, 0, 0, 0}, {10, 9, 59, 0}, {0, 9, 59}, 51},
      {{10, 0, 30, 0}, {11, 2, 15, 0}, {1, 1, 45}, -1},
      {{23, 50, 0, 0}, {0, 5, 0, 0}, {0, 15, 0}, 45},
      {{23, 59, 59, 0}, {0, 0, 0, 0}, {0, 0, 1}, 60},
  };
  // The time left is the 60 minutes less the whole minutes elapsed, with seconds dropped: 9:59
  // leaves 60 - 9 = 51, and 1:01:45 is 61 minutes and leaves -1, so the result can be negative. A
  // start later than now means that midnight was passed: 23:50 to 0:05 is 15 minutes.
  for (const auto& c : CASES) {
    ElapsedTime e = elapsedTime(c.now, c.start);
    EXPECT_EQ(e.hours, c.elapsed.hours);
    EXPECT_EQ(e.minutes, c.elapsed.minutes);
    EXPECT_EQ(e.seconds, c.elapsed.seconds);
    door.timer().begin(c.start);
    fx.clock.now = c.now;
    EXPECT_EQ(timeLeft(door.timer(), door.clock()), c.left) << c.now.hour << ":" << c.now.minute;
  }
  door.timer().clearAdjustment();
  // Start and clock are still those of the last case, where 60 minutes were left, so the
  // adjustment gives 60 - 15 = 45.
  door.timer().adjust(-15);
  EXPECT_EQ(timeLeft(door.timer(), door.clock()), 45);
}

TEST_F(InputTest, TimeLimit) {
  door.timer().give(10);
  fx.clock.set(10, 9, 59);
  // Activity is noted at the new time before each check; otherwise the ten minutes' jump could end
  // the call for inactivity instead of the time limit.
  door.timer().noteActivity(fx.clock.now.minuteOfDay());
  checkTime(door);
  // Index 73 is column 74 of the status row. Nine whole minutes of ten are used, which leaves
  // 0:01.
  EXPECT_EQ(row(25).substr(73), "0:01");

  fx.clock.set(10, 10, 0);
  door.timer().noteActivity(fx.clock.now.minuteOfDay());
  EXPECT_EQ(endingOf([&] { checkTime(door); }), 0);
  EXPECT_EQ(fx.port.sent, "(*** Time limit exceeded ***)\r\n\r\n");
  EXPECT_EQ(row(1), "(*** Time limit exceeded ***)");
  EXPECT_EQ(door.screen().cellAt(1, 1).attr, makeAttribute(14, 1, false));  // status colours
  EXPECT_EQ(door.screen().windowBottom(), 25);  // left as the status frame had it
}

TEST_F(InputTest, EightTwiceEndsTheCallAtTheNextCheck) {
  door.timer().give(10);
  door.input().enter(ACADEMY_MENU_CONTEXT);
  fx.keyboard.extended(0x42);
  fx.keyboard.extended(0x42);
  fx.keyboard.type("x");
  // The two extended keys take 10 minutes off and leave 0, yet this read still returns its 'x';
  // the limit takes effect at the next read.
  EXPECT_EQ(readKey(door), 'x');
  EXPECT_EQ(door.timer().adjustment(), -10);
  EXPECT_EQ(timeLeft(door.timer(), door.clock()), 0);
  EXPECT_EQ(endingOf([&] { readKey(door); }), 0);
  EXPECT_NE(fx.port.sent.find("(*** Time limit exceeded ***)"), std::string::npos);
}

TEST_F(InputTest, StatusOffMeansNoClockAndNoTimeExits) {
  door.timer().setChecks(false);
  door.timer().give(0);
  door.timer().noteActivity(0);
  // Each idle wait is a full minute, so the three waits pass the inactivity limit as well as the
  // time limit of 0.
  fx.idler.stepMs = 60000;
  fx.idler.onIdle = [&] {
    if (fx.idler.calls == 3) fx.port.type("k");
  };
  EXPECT_EQ(readKey(door), 'k');
  EXPECT_EQ(row(25), "");

  fx.port.carrier = false;  // the carrier is still tested
  EXPECT_EQ(endingOf([&] { readKey(door); }), 0);
}

TEST_F(InputTest, CarrierLossAtAKeyWait) {
  fx.port.type("k");
  // The carrier is gone from the first check on, so the visit ends although a key is waiting. The
  // message goes to the local screen alone, and on a fresh row because the cursor stood behind
  // "abc".
  fx.port.carrierChecksLeft = 0;
  door.screen().moveCursor(1, 5);
  door.screen().write("abc");
  EXPECT_EQ(endingOf([&] { readKey(door); }), 0);
  EXPECT_EQ(fx.port.sent, "");
  EXPECT_EQ(row(5), "abc");
  EXPECT_EQ(row(6), "Carrier Dropped, returning to BBS.");
  EXPECT_EQ(door.screen().cursorRow(), 7);
  EXPECT_EQ(door.screen().cursorColumn(), 1);
}

// Saves and restores the process's signal actions around a test that installs the handlers.
class HangupTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    // A null new action makes sigaction report the current one without changing it. This has to
    // come before the handlers are installed, or they would be saved as the old actions.
    for (std::size_t i = 0; i < SIGNALS.size(); ++i) sigaction(SIGNALS[i], nullptr, &saved_[i]);
    installHangupHandlers();
  }
  void TearDown() override {
    // The hangup mark outlives a door, so it is cleared here to keep later tests from ending at
    // their first check.
    clearHangupSignal();
    for (std::size_t i = 0; i < SIGNALS.size(); ++i) sigaction(SIGNALS[i], &saved_[i], nullptr);
  }
  static constexpr std::array<int, 3> SIGNALS = {SIGHUP, SIGTERM, SIGPIPE};
  std::array<struct sigaction, 3> saved_{};
};

TEST_F(HangupTest, HangupSignalsEndTheVisitAsALostCarrier) {
  struct {
    int signal;
    bool remote;
    bool duringOutput;
  } const CASES[] = {
      {SIGHUP, true, false},
      {SIGHUP, false, false},  // local mode: the sysop's terminal went away
      {SIGTERM, true, true},
  };
  for (const auto& c : CASES) {
    // The fixture is declared before the door that uses its ports, so it is destroyed after it.
    // Each case needs a new pair because the visit of the last one has ended.
    DoorFixture f;
    Door fresh{f.ports()};
    f.wire(fresh, c.remote);
    f.port.type("k");
    // raise returns after the handler has run, so the mark can be tested at once.
    std::raise(c.signal);
    EXPECT_TRUE(hangupSignalled());
    int code = endingOf([&] {
      if (c.duringOutput) {
        fresh.output().printLine("text");
      } else {
        readKey(fresh);
      }
    });
    EXPECT_EQ(code, 0) << c.signal;
    EXPECT_EQ(f.port.sent, "");
    EXPECT_EQ(fresh.screen().rowText(2), "Carrier Dropped, returning to BBS.");
    clearHangupSignal();
  }
  struct sigaction pipe {};
  sigaction(SIGPIPE, nullptr, &pipe);
  // With SIGPIPE ignored, a write to a closed connection returns an error instead of killing the
  // process.
  EXPECT_EQ(pipe.sa_handler, SIG_IGN);
}

}  // namespace
}  // namespace cdy::testing
