// Door initialisation over real lines (a socket pair as the handed-over connection, a pty as a
// tty device): local mode, the failed open, the RIP probe and its timing, carrier loss at a key
// wait, and the exit procedure's drain and close.

#include "door/door_init.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "base/hangup.h"
#include "door/input.h"
#include "door/output.h"
#include "door/pty.h"
#include "serial/line_support.h"
#include "support/endings.h"
#include "support/fakes.h"
#include "support/fresh_data_directory.h"

namespace cdy {
namespace {

using namespace std::chrono_literals;
using testing::bytesArrive;
using testing::endingOf;
using testing::FreshDataDirectory;
using testing::SocketPair;
using testing::writeAll;

// What the caller's terminal gets from the probe before any answer is read: the RIP query and a
// cursor position request.
constexpr std::string_view PROBE = "\x1B[0;30m\r\n\x1B[!\x1B[6n";
// The character set's test after it: a position request after a UTF-8 "é", then the line cleared.
constexpr std::string_view CHARSET_TEST = "\xC3\xA9\x1B[6n\r\x1B[K";

class InitDoor : public ::testing::Test {
 protected:
  void TearDown() override { exits.run(ProgramEnd{}); }

  // A caller handed over on the socket pair's door end, on port 1.
  void handOver(const std::string& extraLines = "") {
    FreshDataDirectory::write("PX.1",
                              "DESCRIPTOR " + std::to_string(pair.door) + "\r\n" + extraLines);
    start.commPort = 1;
  }
  // The door's start, and what it sent written out, as the game's first key wait does.
  void init() {
    initDoor(door, exits, "PX.1", start);
    door.output().flushCaller();
  }
  std::string row(int r) const { return door.screen().rowText(r); }

  FreshDataDirectory dir;
  testing::DoorFixture fx;
  Door door{DoorPorts{&fx.clock, &fx.random, nullptr, &fx.keyboard, &fx.idler}};
  ExitChain exits;
  DoorStart start;
  SocketPair pair;
};

TEST_F(InitDoor, AKeyTheControlFileDoesNotHaveIsNamedAndTheVisitGoesOn) {
  FreshDataDirectory::write("PX.1", "MONO\r\nTELENT\r\n");
  init();
  EXPECT_EQ(row(1), "PX.1 line 2: TELENT is not a key of the control file; the line is ignored.");
  EXPECT_EQ(fx.clock.delayed, 2000ms);  // long enough to be read
  EXPECT_FALSE(door.config().localColor);
  EXPECT_TRUE(door.output().localOnly());
}

TEST_F(InitDoor, RunModeOneIsLocalWhateverThePort) {
  handOver();
  start.forceLocal = true;
  start.commPort = 2;
  init();
  EXPECT_TRUE(door.output().localOnly());
  EXPECT_FALSE(door.ownsLine());
  EXPECT_EQ(testing::waitingBytes(pair.caller), "");
  EXPECT_EQ(row(2), "");  // no probe
  EXPECT_EQ(door.timer().started(), fx.clock.now);
}

TEST_F(InitDoor, LocalStateAndSettingsTakenFromTheControlFile) {
  FreshDataDirectory::write("PX.1", "STATUS OFF\r\nMONO\r\nSTATFORE 12\r\n");
  start.multitasker = 5;
  start.arguments = {"1", "/R", "/V"};
  door.output().noteColors(3, 0);
  door.timer().adjust(9);
  init();
  EXPECT_TRUE(door.output().localOnly());
  EXPECT_FALSE(door.timer().checks());
  EXPECT_FALSE(door.output().localColor());
  EXPECT_TRUE(door.output().localScreenOff());
  EXPECT_EQ(door.graphicsMode(), 5);  // /R in local mode
  EXPECT_EQ(door.statusLine().foreground(), 12);
  EXPECT_EQ(door.output().callerForeground(), 7);
  EXPECT_EQ(door.timer().adjustment(), 0);
  EXPECT_EQ(door.input().multitasker(), 6);
  EXPECT_EQ(door.screen().windowBottom(), 24);
  EXPECT_TRUE(door.statusLine().redrawPending());
}

TEST_F(InitDoor, KeepDosIdleLeavesTheMultitasker) {
  FreshDataDirectory::write("PX.1", "");
  start.multitasker = 5;
  start.arguments = {"/W"};
  init();
  EXPECT_EQ(door.input().multitasker(), 5);
}

struct FailedOpen {
  const char* controlFile;
  std::vector<std::string> rows;  // from row 2 on
};

constexpr const char* TTY_HINT =
    "DEVICE1 names this tty; a caller the BBS hands over needs FOSSIL and STDIO.";

TEST_F(InitDoor, FailedOpenShowsItsTextsWaitsAndEnds) {
  const FailedOpen cases[] = {
      {"DEVICE1 /nonexistent/tty\r\n", {"/nonexistent/tty: No such file or directory", TTY_HINT}},
      {"DIGI\r\nDEVICE1 /nonexistent/tty\r\n",
       {"DigiDriver was not initialized properly!", "/nonexistent/tty: No such file or directory",
        TTY_HINT}},
      {"FOSSIL\r\nDIGI\r\nDESCRIPTOR 987\r\n",
       {"Fossil was not initialized properly!",
        "Check the connection the control file names (STDIO, DESCRIPTOR or CONNECT).",
        "descriptor 987: Bad file descriptor"}},
  };
  for (const FailedOpen& test : cases) {
    testing::ScriptedClock clock;
    Door fresh{DoorPorts{&clock}};
    ExitChain chain;
    FreshDataDirectory::write("PX.1", test.controlFile);
    start.commPort = 1;
    ProgramEnd end = endingOf([&] { initDoor(fresh, chain, "PX.1", start); });
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(clock.delayed, 3000ms) << test.controlFile;
    EXPECT_EQ(fresh.screen().rowText(1), "");
    for (std::size_t i = 0; i < test.rows.size(); ++i)
      EXPECT_EQ(fresh.screen().rowText(static_cast<int>(i) + 2), test.rows[i]) << test.controlFile;
    EXPECT_FALSE(fresh.portOpen());
    chain.run(end);
  }
}

TEST_F(InitDoor, TerminalAnsweringRipIsDetected) {
  handOver();
  writeAll(pair.caller, "RIPSCRIP015400");  // 14 bytes: the probe stops at once
  init();
  EXPECT_EQ(door.graphicsMode(), 5);
  EXPECT_TRUE(door.input().fromCaller());
  EXPECT_EQ(row(2), "Checking for RIP");
  EXPECT_EQ(row(3), "Rip Detected");
  EXPECT_TRUE(bytesArrive(pair.caller, std::string(PROBE) + "\r\n"));  // no status colours
}

TEST_F(InitDoor, LongAnswerEndsTheProbeEarly) {
  handOver();
  writeAll(pair.caller, "NOT-RIP-AT-ALL-0123456789");  // 25 bytes
  init();
  // 14 bytes are taken as they come, with no poll's wait; the mode is unchanged, the rest stays
  // unread.
  EXPECT_EQ(fx.clock.delayed + fx.clock.waited, 0ms);
  EXPECT_EQ(door.graphicsMode(), 3);
  std::string left;
  while (door.line().byteWaiting()) left.push_back(static_cast<char>(door.line().receiveByte()));
  EXPECT_EQ(left, "-0123456789");
}

TEST_F(InitDoor, SilentTerminalRunsTheWholeProbe) {
  handOver("STATBACK 2\r\n");
  fx.clock.steadyStep = 0us;
  init();
  EXPECT_EQ(fx.clock.waited, 222ms);  // the terminal's time to answer
  EXPECT_EQ(fx.clock.delayed, 667 * 2ms);
  EXPECT_EQ(fx.idler.calls, 13);  // at polls 50, 100, ... 650
  EXPECT_EQ(door.graphicsMode(), 3);
  EXPECT_FALSE(door.input().fromCaller());
  EXPECT_EQ(row(3), "");
  // The probe, its line end, then the status colours (7 is already the caller's foreground).
  EXPECT_TRUE(bytesArrive(pair.caller, std::string(PROBE) + "\r\n\x1B[42m"));
  EXPECT_TRUE(door.portOpen());
  EXPECT_TRUE(door.sysopScreen());
  EXPECT_EQ(door.callerKeys().escapeWait(), 300ms);  // no round trip measured
}

// A NUL byte from the terminal is neither part of the answer nor silence: the probe does not
// count it.
TEST_F(InitDoor, NulBytesAreNotCounted) {
  struct NulAnswer {
    std::string bytes;
    std::chrono::milliseconds delayed;
    int mode;
  };
  const NulAnswer cases[] = {
      {std::string(60, '\0'), 667 * 2ms, 3},
      {std::string(2, '\0') + "RIPSCRIP015400", 0ms, 5},
      {std::string(2, '\0') + std::string("\x1B[5;\0"
                                          "1R",
                                          7),
       0ms, 3},  // one inside a report
  };
  start.commPort = 1;
  for (const NulAnswer& test : cases) {
    SocketPair line;
    testing::DoorFixture f;
    Door fresh{DoorPorts{&f.clock, nullptr, nullptr, &f.keyboard, &f.idler}};
    ExitChain chain;
    FreshDataDirectory::write("PX.1", "DESCRIPTOR " + std::to_string(::dup(line.door)) + "\r\n");
    writeAll(line.caller, test.bytes);
    initDoor(fresh, chain, "PX.1", start);
    EXPECT_EQ(f.clock.delayed, test.delayed) << test.bytes.size();
    EXPECT_EQ(fresh.graphicsMode(), test.mode) << test.bytes.size();
    EXPECT_TRUE(fresh.input().fromCaller());
    chain.run(ProgramEnd{});
  }
}

// A terminal that answers the position request without a RIP answer before it has read past the
// query: the probe ends with the answer, and the time it took sets the caller's ESC wait.
TEST_F(InitDoor, APositionAnswerEndsTheProbeAndGivesTheRoundTrip) {
  handOver();
  fx.clock.steadyStep = 0us;
  fx.clock.onWait = [&](std::chrono::milliseconds) {
    writeAll(pair.caller, "\x1B[3;1R");
    return 120ms;
  };
  init();
  EXPECT_EQ(fx.clock.waited, 120ms);
  EXPECT_EQ(fx.clock.delayed, 0ms);
  EXPECT_EQ(door.graphicsMode(), 3);
  EXPECT_FALSE(door.line().byteWaiting());  // the answer is no key
  EXPECT_EQ(door.callerKeys().escapeWait(), 2 * 120ms + 50ms);
  EXPECT_FALSE(door.output().callerUtf8());
}

TEST_F(InitDoor, ARipTerminalThatAlsoAnswersThePositionIsRip) {
  handOver();
  writeAll(pair.caller, "RIPSCRIP015400\x1B[3;1R");
  init();
  EXPECT_EQ(door.graphicsMode(), 5);
  EXPECT_EQ(row(3), "Rip Detected");
  EXPECT_FALSE(door.line().byteWaiting());  // the report taken whole, none of it left as keys
}

TEST_F(InitDoor, TheCallersCharacterSet) {
  struct {
    const char* setting;
    std::string answer;
    bool testSent;
    bool utf8;
  } const CASES[] = {
      {"", "\x1B[3;1R", false, false},
      {"CHARSET UTF8\r\n", "\x1B[3;1R", false, true},
      {"CHARSET AUTO\r\n", "\x1B[3;1R\x1B[3;2R", true, true},   // "é" took one column
      {"CHARSET AUTO\r\n", "\x1B[3;1R\x1B[3;3R", true, false},  // two: a CP437 terminal
      {"CHARSET AUTO\r\n", "", true, false},                    // no answer: CP437
  };
  start.commPort = 1;
  for (const auto& c : CASES) {
    SCOPED_TRACE(std::string(c.setting) + ::testing::PrintToString(c.answer));
    SocketPair line;
    testing::DoorFixture f;
    Door fresh{DoorPorts{&f.clock, nullptr, nullptr, &f.keyboard, &f.idler}};
    ExitChain chain;
    FreshDataDirectory::write("PX.1", "DESCRIPTOR " + std::to_string(::dup(line.door)) + "\r\n" +
                                          c.setting + "STATUS OFF\r\n");
    writeAll(line.caller, c.answer);
    initDoor(fresh, chain, "PX.1", start);
    EXPECT_EQ(fresh.output().callerUtf8(), c.utf8);
    EXPECT_FALSE(fresh.line().byteWaiting());
    fresh.output().printText("\xDB\xFB\x1B[1;33m\x10\r\n");
    fresh.output().flushCaller();
    std::string shown = c.utf8 ? "\u2588\u221A\x1B[1;33m\u25BA\r\n" : "\xDB\xFB\x1B[1;33m\x10\r\n";
    EXPECT_TRUE(bytesArrive(
        line.caller,
        std::string(PROBE) + std::string(c.testSent ? CHARSET_TEST : "") + "\r\n\x1B[44m" + shown));
    chain.run(ProgramEnd{});
  }
}

TEST_F(InitDoor, CallerKeysArriveAndCarrierLossEndsAKeyWait) {
  handOver("STATUS OFF\r\n");
  start.graphicsMode = 5;  // RIP already: no probe
  init();
  writeAll(pair.caller, "q");
  EXPECT_EQ(readKey(door), 'q');
  pair.closeCaller();
  ProgramEnd end = endingOf([&] { readKey(door); });
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(row(2), "Carrier Dropped, returning to BBS.");
}

// A caller who stops reading does not hold the node past the visit's time: the output's wait for
// room watches the time limit, and the visit ends as on a lost carrier, its records saved.
// A caller who stops reading does not hold the node past the visit's time: the output's wait for
// room watches the time limit as a key wait does, and the visit ends as on a lost carrier, its
// records saved. The seconds it took, on the door's clock.
int secondsUntilACallerWhoTakesNothingIsLetGo(Door& door, testing::ScriptedClock& clock,
                                              int minutesLeft) {
  door.timer().give(static_cast<int16_t>(minutesLeft));
  door.timer().begin(clock.now);
  door.timer().noteActivity(clock.now.minuteOfDay());
  TimeOfDay began = clock.now;
  ProgramEnd end = endingOf([&] {
    for (;;) door.output().printText(std::string(4096, 'x'));
  });
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(door.screen().rowText(door.screen().cursorRow() - 1),
            "Carrier Dropped, returning to BBS.");
  ElapsedTime took = elapsedTime(clock.now, began);
  return took.minutes * 60 + took.seconds;
}

TEST_F(InitDoor, ACallerWhoStopsReadingIsLetGoByTheTimeLimit) {
  handOver();
  start.graphicsMode = 5;
  init();
  EXPECT_LE(secondsUntilACallerWhoTakesNothingIsLetGo(door, fx.clock, 2), 120);
}

TEST_F(InitDoor, ACallerWhoStopsReadingWithNoTimeLeftIsLetGoAtOnce) {
  handOver();
  start.graphicsMode = 5;
  init();
  EXPECT_LE(secondsUntilACallerWhoTakesNothingIsLetGo(door, fx.clock, 0), 1);
}

TEST_F(InitDoor, HangupSignalEndsAKeyWait) {
  handOver("STATUS OFF\r\n");
  start.graphicsMode = 5;
  init();
  raise(SIGHUP);
  ProgramEnd end = endingOf([&] { readKey(door); });
  clearHangupSignal();
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(row(2), "Carrier Dropped, returning to BBS.");
}

TEST_F(InitDoor, ExitProcedureDrainsThenClosesUnlessXfossil) {
  for (bool xfossil : {false, true}) {
    SocketPair line;
    int fd = dup(line.door);
    FreshDataDirectory::write("PX.1",
                              "DESCRIPTOR " + std::to_string(fd) + (xfossil ? "\r\nXFOSSIL" : ""));
    Door fresh{DoorPorts{&fx.clock}};
    ExitChain chain;
    start.commPort = 1;
    start.graphicsMode = 5;
    initDoor(fresh, chain, "PX.1", start);
    fresh.output().printText("Goodbye");
    chain.run(ProgramEnd{});
    EXPECT_FALSE(fresh.portOpen());
    EXPECT_TRUE(bytesArrive(line.caller, "Goodbye"));
    EXPECT_EQ(fcntl(fd, F_GETFD) >= 0, xfossil);
    if (xfossil) close(fd);
  }
}

TEST_F(InitDoor, TtyDeviceCaller) {
  testing::Pty pty;
  FreshDataDirectory::write("PX.1", std::string("device1 ") + ptsname(pty.master) +
                                        "\r\nLOCKBAUD 9600\r\nSTATUS OFF\r\n");
  start.commPort = 1;
  start.graphicsMode = 5;
  init();
  door.output().printText("\x1B[1;33mBadge\xFF");
  door.output().flushCaller();
  EXPECT_TRUE(bytesArrive(pty.master, "\x1B[1;33mBadge\xFF"));
  pty.type("x");
  EXPECT_EQ(readKey(door), 'x');
}

// The caller on this process's own standard input/output: nothing painted, no local keyboard.
TEST_F(InitDoor, StandardIoCallerHasNoSeparateConsole) {
  FreshDataDirectory::write("PX.1", "STDIO\r\n");
  start.commPort = 1;
  start.graphicsMode = 5;
  bool painted = false;
  door.output().paintWith([&] { painted = true; });
  int savedIn = dup(0), savedOut = dup(1);
  dup2(pair.door, 0);
  dup2(pair.door, 1);
  init();
  door.output().printText("hello");
  door.output().flushCaller();
  ::testing::AssertionResult hello = bytesArrive(pair.caller, "hello");
  exits.run(ProgramEnd{});
  dup2(savedIn, 0);
  dup2(savedOut, 1);
  close(savedIn);
  close(savedOut);
  EXPECT_FALSE(door.sysopScreen());
  EXPECT_FALSE(door.output().painted());
  EXPECT_FALSE(painted);
  EXPECT_FALSE(door.hasKeyboard());
  EXPECT_TRUE(hello);
}

// A local visit opens no line: a connection setting is named on the sysop's screen with the
// reason, and read for two seconds before the visit goes on.
TEST_F(InitDoor, ALocalVisitSaysItsConnectionSettingIsIgnored) {
  struct Case {
    const char* controlFile;
    std::vector<std::string> switches;
    bool forceLocal;  // the run mode that plays locally
    uint8_t port;
    std::string notice;  // row 1; empty when nothing is said
  };
  const Case cases[] = {
      {"STDIO\r\n", {}, false, 0, "The connection setting STDIO is ignored: port 0 plays locally."},
      {"", {"/S"}, false, 0, "The connection setting STDIO is ignored: port 0 plays locally."},
      {"FOSSIL\r\nDESCRIPTOR 5\r\n",
       {},
       false,
       0,
       "The connection setting DESCRIPTOR 5 is ignored: port 0 plays locally."},
      {"",
       {"/K5000"},
       false,
       0,
       "The connection setting CONNECT 127.0.0.1 5000 is ignored: port 0 plays locally."},
      {"STDIO\r\n",
       {},
       true,
       2,
       "The connection setting STDIO is ignored: this run mode plays locally."},
      {"STATUS ON\r\n", {"/T"}, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice.empty() ? "no connection setting" : c.notice);
    Door local{DoorPorts{&fx.clock, &fx.random}};
    ExitChain localExits;
    FreshDataDirectory::write("PX.1", c.controlFile);
    DoorStart localStart;
    localStart.forceLocal = c.forceLocal;
    localStart.commPort = c.port;
    localStart.arguments = c.switches;
    fx.clock.delayed = 0ms;
    initDoor(local, localExits, "PX.1", localStart);
    EXPECT_TRUE(local.output().localOnly());
    EXPECT_EQ(local.screen().rowText(1), c.notice);
    EXPECT_EQ(fx.clock.delayed, c.notice.empty() ? 0ms : 2000ms);
    localExits.run(ProgramEnd{});
  }
}

}  // namespace
}  // namespace cdy
