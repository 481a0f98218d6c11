// The caller's line over a pty, a socket pair and a loopback TCP connection: the bytes both ways,
// every form of hangup, the transmit buffer that never blocks for good, XFOSSIL, and telnet.

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "base/hangup.h"
#include "door/pty.h"
#include "serial/handed_over_line.h"
#include "serial/line_settings.h"
#include "serial/line_support.h"
#include "serial/tty_line.h"
#include "support/fakes.h"
#include "support/process_state.h"

namespace cdy {
namespace {

using testing::bytesArrive;
using testing::keysArrive;
using testing::LoopbackListener;
using testing::SocketPair;
using testing::writeAll;

void send(Transport& line, std::string_view bytes) {
  for (char c : bytes) line.sendByte(static_cast<uint8_t>(c));
  line.flush();
}

// Waits for the line to notice a hangup.
bool carrierDrops(Transport& line) {
  return testing::waitUntil([&] { return !line.carrierPresent(); });
}

LineSettings handedOver(int fd, bool xfossil = false, bool telnet = false) {
  LineSettings config;
  config.xfossil = xfossil;
  config.connection = Connection::Descriptor;
  config.descriptor = fd;
  config.telnet = telnet;
  return config;
}

const std::string ALL_BYTES = [] {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  return all;
}();

struct TtyFixture {
  testing::Pty pty;
  TtyLine line{{std::string(ptsname(pty.master)), "/dev/null", "", ""}};
};

TEST(TtyLine, RawBytesBothWaysAndSettingsRestored) {
  TtyFixture f;
  ASSERT_TRUE(f.pty.ok());
  termios before{};
  tcgetattr(f.pty.slave, &before);
  ASSERT_TRUE(f.line.openPort(1)) << f.line.openError();
  f.line.setSpeed(19200);
  termios during{};
  tcgetattr(f.pty.slave, &during);
  EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B19200));
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON), 0u);
  EXPECT_EQ(during.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(during.c_cflag & (CRTSCTS | CLOCAL | CREAD), CRTSCTS | CLOCAL | CREAD);
  f.line.setSpeed(0);  // leaves the line as it is
  tcgetattr(f.pty.slave, &during);
  EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B19200));

  send(f.line, ALL_BYTES);
  EXPECT_TRUE(bytesArrive(f.pty.master, ALL_BYTES));
  f.pty.type("q\r\x1B[A");
  EXPECT_TRUE(keysArrive(f.line, "q\r\x1B[A"));

  f.line.drainOutput();
  f.line.closePort(1);
  termios after{};
  tcgetattr(f.pty.slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
}

TEST(TtyLine, OpenFailuresNameTheDevice) {
  TtyLine line{{"/nonexistent/ttyS9", "/dev/null", "", ""}};
  EXPECT_FALSE(line.openPort(1));
  EXPECT_EQ(line.openError(), "/nonexistent/ttyS9: No such file or directory");
  EXPECT_FALSE(line.openPort(2));
  EXPECT_EQ(line.openError(), "/dev/null: Inappropriate ioctl for device");
  EXPECT_FALSE(line.openPort(5));
}

TEST(TtyLine, MasterClosedIsCarrierLoss) {
  TtyFixture f;
  ASSERT_TRUE(f.line.openPort(1));
  EXPECT_TRUE(f.line.carrierPresent());
  close(f.pty.master);
  f.pty.master = -1;
  EXPECT_TRUE(carrierDrops(f.line));
}

TEST(TtySpeed, HeldToTheRangeAndTakenToAStandardRate) {
  const std::pair<int32_t, speed_t> cases[] = {{110, B300},       {300, B300},     {2400, B2400},
                                               {14400, B9600},    {28800, B19200}, {38400, B38400},
                                               {200000, B115200}, {-5, B300}};
  for (auto [bps, code] : cases) EXPECT_EQ(ttySpeed(bps), code) << bps;
}

TEST(HandedOverLine, SocketBytesBothWaysWithoutTelnet) {
  SocketPair pair;
  HandedOverLine line(handedOver(pair.door));
  ASSERT_TRUE(line.openPort(1));
  send(line, ALL_BYTES);
  EXPECT_TRUE(bytesArrive(pair.caller, ALL_BYTES));
  writeAll(pair.caller, "\xFF\r\n");
  EXPECT_TRUE(keysArrive(line, "\xFF\r\n"));
}

TEST(HandedOverLine, EveryFormOfHangupIsCarrierLoss) {
  {
    SocketPair pair;  // the peer's FIN
    HandedOverLine line(handedOver(pair.door));
    ASSERT_TRUE(line.openPort(1));
    EXPECT_TRUE(line.carrierPresent());
    shutdown(pair.caller, SHUT_WR);
    EXPECT_TRUE(carrierDrops(line));
  }
  {
    LoopbackListener listener;  // a reset
    LineSettings config;
    config.connection = Connection::ConnectBack;
    config.connectPort = listener.port;
    HandedOverLine line(config);
    ASSERT_TRUE(line.openPort(1)) << line.openError();
    int peer = listener.accept();
    linger hard{1, 0};
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(peer);
    EXPECT_TRUE(carrierDrops(line));
  }
  {
    SocketPair pair;  // a write to a closed connection (EPIPE, SIGPIPE ignored)
    installHangupHandlers();
    HandedOverLine line(handedOver(pair.door));
    ASSERT_TRUE(line.openPort(1));
    pair.closeCaller();
    send(line, "lost");
    EXPECT_FALSE(line.carrierPresent());
  }
  {
    SocketPair pair;  // SIGHUP from the BBS
    installHangupHandlers();
    HandedOverLine line(handedOver(pair.door));
    ASSERT_TRUE(line.openPort(1));
    raise(SIGHUP);
    EXPECT_FALSE(line.carrierPresent());
    clearHangupSignal();
  }
}

TEST(HandedOverLine, AFullBufferWaitsOnlyWhileTheCarrierHolds) {
  SocketPair pair;
  HandedOverLine line(handedOver(pair.door));
  ASSERT_TRUE(line.openPort(1));
  pid_t sender = gettid();
  std::thread hangup([&] {
    // Once the sender waits on the full connection, the caller goes.
    testing::waitUntil([&] {
      testing::Activity now = testing::activityOf(getpid(), sender);
      return now != testing::Activity::Running && now != testing::Activity::Unknown;
    });
    pair.closeCaller();
  });
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 4 * 1024 * 1024; ++i) line.sendByte('x');  // the caller never reads
  hangup.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, testing::GENEROUS_WAIT);
  EXPECT_FALSE(line.carrierPresent());
}

// A caller sending far more than the game takes: the door reads in only a little ahead of the
// game, the rest waits on the line (holding the sender back), and nothing is lost.
TEST(HandedOverLine, AFloodWaitsOnTheLineUntilTheGameTakesIt) {
  SocketPair pair;
  HandedOverLine line(handedOver(pair.door));
  testing::ScriptedClock clock;
  clock.steadyStep = LOOK_INTERVAL;  // every look of the line's a look interval after the last
  line.useClock(clock);
  ASSERT_TRUE(line.openPort(1));
  std::string flood(32768, '\0');
  for (std::size_t i = 0; i < flood.size(); ++i) flood[i] = static_cast<char>('a' + i % 26);
  writeAll(pair.caller, flood);
  std::string taken;
  auto heldByTheDoor = [&] {
    int unread = 0;
    EXPECT_EQ(ioctl(pair.door, FIONREAD, &unread), 0);
    return flood.size() - static_cast<std::size_t>(unread) - taken.size();
  };
  // The polling loop looks at the carrier on every pass, many times while the game takes a key.
  for (int pass = 0; pass < 40; ++pass) {
    ASSERT_TRUE(line.carrierPresent());
    EXPECT_LE(heldByTheDoor(), RECEIVE_BUFFER + 4096);  // at most one read past the buffer
    if (line.byteWaiting()) taken.push_back(static_cast<char>(line.receiveByte()));
  }
  EXPECT_TRUE(testing::waitUntil([&] {
    while (line.byteWaiting()) taken.push_back(static_cast<char>(line.receiveByte()));
    return taken.size() >= flood.size();
  }));
  EXPECT_EQ(taken, flood);
}

// What an idle wait saw stands for the line's next look while it is fresh: input it found is read
// within the look interval, a wait that found nothing spares the look, a hang-up it saw drops the
// carrier, and input it found when the door holds as much as it takes stays on the line.
TEST(HandedOverLine, AnIdleWaitsAnswerStandsForTheNextLookWhileFresh) {
  SocketPair pair;
  HandedOverLine line(handedOver(pair.door));
  testing::ScriptedClock clock;
  clock.steadyStep = std::chrono::microseconds(0);
  line.useClock(clock);
  ASSERT_TRUE(line.openPort(1));
  auto arrived = [&] {
    pollfd there{pair.door, POLLIN, 0};
    return poll(&there, 1, static_cast<int>(testing::GENEROUS_WAIT.count() * 1000)) == 1;
  };
  EXPECT_FALSE(line.byteWaiting());  // a look: the next is an interval away

  writeAll(pair.caller, "k");
  ASSERT_TRUE(arrived());
  EXPECT_FALSE(line.byteWaiting());
  line.waitEnded(POLLIN);
  ASSERT_TRUE(line.byteWaiting());
  EXPECT_EQ(line.receiveByte(), 'k');

  writeAll(pair.caller, "j");
  ASSERT_TRUE(arrived());
  clock.advance(LOOK_INTERVAL);
  line.waitEnded(0);
  EXPECT_FALSE(line.byteWaiting());
  clock.advance(LOOK_INTERVAL);
  line.waitEnded(0);
  clock.advance(LOOK_INTERVAL);  // too old to stand for a look
  ASSERT_TRUE(line.byteWaiting());
  EXPECT_EQ(line.receiveByte(), 'j');

  std::string flood(4 * RECEIVE_BUFFER, 'f');
  writeAll(pair.caller, flood);
  for (int pass = 0; pass < 8; ++pass) {
    line.waitEnded(POLLIN);
    ASSERT_TRUE(line.carrierPresent());
  }
  int unread = 0;
  ASSERT_EQ(ioctl(pair.door, FIONREAD, &unread), 0);
  EXPECT_GE(static_cast<std::size_t>(unread), flood.size() - RECEIVE_BUFFER - 4096);

  line.waitEnded(POLLHUP);
  EXPECT_FALSE(line.carrierPresent());
}

TEST(HandedOverLine, DrainAtTheEndIsBoundedInTime) {
  SocketPair pair;
  // The connection is full: the caller has stopped reading.
  fcntl(pair.door, F_SETFL, O_NONBLOCK);
  while (write(pair.door, "xxxxxxxxxxxxxxxx", 16) > 0) {
  }
  fcntl(pair.door, F_SETFL, 0);
  HandedOverLine line(handedOver(pair.door));
  testing::ScriptedClock clock;
  line.useClock(clock);
  ASSERT_TRUE(line.openPort(1));
  send(line, std::string(1000, 'y'));
  Instant start = clock.steadyNow();
  line.drainOutput();
  auto took = clock.steadyNow() - start;
  // It waits its limit out, and then ends.
  EXPECT_GE(took, DRAIN_LIMIT);
  EXPECT_LT(took, DRAIN_LIMIT + std::chrono::milliseconds(200));
}

// A caller who takes nothing holds no send for ever: after the stall limit, or as soon as the
// visit's patience runs out (its time is up), the caller counts as gone and the send returns.
TEST(HandedOverLine, ASendToACallerWhoTakesNothingGivesUp) {
  for (bool patient : {true, false}) {
    SCOPED_TRACE(patient);
    SocketPair pair;
    HandedOverLine line(handedOver(pair.door));
    testing::ScriptedClock clock;
    line.useClock(clock);
    int asked = 0;
    if (!patient) line.setPatience([&] { return ++asked < 5; });
    ASSERT_TRUE(line.openPort(1));
    Instant start = clock.steadyNow();
    send(line, std::string(4 << 20, 'y'));  // far more than the connection holds
    EXPECT_FALSE(line.carrierPresent());
    auto waited = clock.steadyNow() - start;
    if (patient) {
      EXPECT_GE(waited, SEND_STALL_LIMIT);
      EXPECT_LT(waited, SEND_STALL_LIMIT + std::chrono::seconds(5));
    } else {
      EXPECT_EQ(asked, 5);
      EXPECT_LT(waited, std::chrono::seconds(5));
    }
  }
}

TEST(HandedOverLine, XfossilLeavesTheDescriptorOpen) {
  for (bool xfossil : {true, false}) {
    SocketPair pair;
    int fd = dup(pair.door);
    {
      HandedOverLine line(handedOver(fd, xfossil));
      ASSERT_TRUE(line.openPort(1));
      line.drainOutput();
      line.closePort(1);
    }
    EXPECT_EQ(fcntl(fd, F_GETFD) >= 0, xfossil) << xfossil;
    if (xfossil) close(fd);
  }
}

bool sendsAtOnce(int socket) {
  int on = 0;
  socklen_t size = sizeof on;
  EXPECT_EQ(getsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, &size), 0);
  return on != 0;
}

// The door gathers its bytes itself: a TCP socket handed over sends its writes at once for the
// visit, and is given back as it came (with XFOSSIL it is not touched).
TEST(HandedOverLine, AnInheritedTcpSocketSendsAtOnceForTheVisitOnly) {
  LoopbackListener listener;
  int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(listener.port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(caller, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  int call = listener.accept();
  ASSERT_GE(call, 0);
  for (bool xfossil : {false, true}) {
    SCOPED_TRACE(xfossil ? "XFOSSIL" : "FOSSIL");
    int handed = dup(call);
    HandedOverLine line(handedOver(handed, xfossil));
    ASSERT_TRUE(line.openPort(1));
    EXPECT_EQ(sendsAtOnce(call), !xfossil);
    line.closePort(1);
    EXPECT_FALSE(sendsAtOnce(call));
    if (xfossil) close(handed);  // kept open by the door
  }
  close(call);
  close(caller);
}

TEST(HandedOverLine, InheritedTtyIsRawForTheVisitAndUntouchedWithXfossil) {
  for (bool xfossil : {false, true}) {
    testing::Pty pty;
    int fd = dup(pty.slave);
    termios before{};
    tcgetattr(fd, &before);
    HandedOverLine line(handedOver(fd, xfossil));
    ASSERT_TRUE(line.openPort(1));
    termios during{};
    tcgetattr(fd, &during);
    EXPECT_EQ((during.c_lflag & ECHO) == 0, !xfossil);
    EXPECT_EQ(during.c_cflag & (CRTSCTS | CLOCAL), before.c_cflag & (CRTSCTS | CLOCAL));
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);  // the descriptor handed over keeps its flags
    pty.type("k\n");  // a whole line, which a tty in line mode (XFOSSIL's, untouched) passes too
    EXPECT_TRUE(keysArrive(line, "k\n"));
    line.closePort(1);
    termios after{};
    tcgetattr(pty.slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    if (xfossil) close(fd);
  }
}

TEST(HandedOverLine, BadDescriptorAndRefusedConnectionFailTheOpen) {
  HandedOverLine missing(handedOver(987));
  EXPECT_FALSE(missing.openPort(1));
  EXPECT_EQ(missing.openError(), "descriptor 987: Bad file descriptor");

  int port = 0;
  {
    LoopbackListener closed;
    port = closed.port;
  }
  LineSettings config;
  config.connection = Connection::ConnectBack;
  config.connectPort = static_cast<uint16_t>(port);
  HandedOverLine refused(config);
  EXPECT_FALSE(refused.openPort(1));
  EXPECT_EQ(refused.openError(),
            "connection to 127.0.0.1 port " + std::to_string(port) + ": Connection refused");
}

TEST(TelnetLine, NegotiationIsNotKeysAndEnterIsOneKey) {
  LoopbackListener listener;
  LineSettings config;
  config.connection = Connection::ConnectBack;
  config.connectPort = listener.port;
  config.telnet = true;
  HandedOverLine line(config);
  ASSERT_TRUE(line.openPort(1));
  int peer = listener.accept();
  // DO ECHO, WILL NAWS, a subnegotiation, keys, CR NUL, CR LF, an escaped 0xFF, a lone CR.
  constexpr char FROM_CLIENT[] =
      "\xFF\xFD\x01"
      "\xFF\xFB\x1F"
      "a\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0"
      "b\r\0c\r\nd\xFF\xFFz\r";
  writeAll(peer, std::string_view(FROM_CLIENT, sizeof FROM_CLIENT - 1));
  EXPECT_TRUE(keysArrive(line, "ab\rc\rd\xFFz\r"));
  // The door's opening (WILL ECHO, WILL SGA, DO SGA, WILL and DO BINARY), then DONT NAWS: the
  // client's DO ECHO answered the door's offer and is not answered again.
  EXPECT_TRUE(
      bytesArrive(peer, std::string("\xFF\xFB\x01\xFF\xFB\x03\xFF\xFD\x03\xFF\xFB\x00\xFF\xFD\x00"
                                    "\xFF\xFE\x1F",
                                    18)));
  send(line,
       "A\xFF"
       "B");
  EXPECT_TRUE(bytesArrive(peer,
                          "A\xFF\xFF"
                          "B"));
  close(peer);
}

}  // namespace
}  // namespace cdy
