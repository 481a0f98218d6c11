// pxhost serve as a tiny telnet BBS, called with the real telnet client on a pty: the caller
// picks a player with one key, plays the academy's keys without Enter (the client is in
// character mode throughout, and nothing it types is echoed twice), sees the status screen and
// quits; the visit is in the records. A second caller at the same time gets the next node.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/player_record.h"
#include "door/door_config.h"
#include "e2e/pty_session.h"
#include "e2e/visit_fixture.h"
#include "support/tools.h"
#include "support/waits.h"

namespace cdy::e2e {
namespace {

// pxhost serve on a free loopback port, its log read by the test.
struct Server {
  pid_t pid = -1;
  int log = -1;
  std::string seen;
  std::string port;

  Server(const VisitDirectory& dir, int nodes) {
    int out[2];
    if (pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      int nothing = open("/dev/null", O_RDONLY);
      dup2(nothing, STDIN_FILENO);
      close(out[0]);
      execl(CADETRY_PXHOST_PATH, CADETRY_PXHOST_PATH, "serve", dir.path.c_str(), "--listen",
            "127.0.0.1:0", "--nodes", std::to_string(nodes).c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    log = out[0];
    if (waitFor(" to telnet callers on 127.0.0.1:")) {
      std::size_t at = seen.find("127.0.0.1:") + 10;
      port = seen.substr(at, seen.find(',', at) - at);
    }
  }
  ~Server() {
    if (pid > 0) {
      kill(pid, SIGINT);  // the sysop's Ctrl-C
      waitpid(pid, nullptr, 0);
    }
    close(log);
  }
  bool waitFor(std::string_view text) { return testing::readUntilSeen(log, seen, text); }
};

TEST(TelnetBbs, ACallerPlaysInCharacterModeAndASecondGetsTheNextNode) {
  ASSERT_TRUE(testing::toolInstalled("telnet")) << testing::missingTool("telnet");
  VisitDirectory dir;
  dir.academyOfTodayWithoutInspection("cdy.dat", 150);  // nothing comes between menu and keys
  Server bbs(dir, 2);
  ASSERT_FALSE(bbs.port.empty()) << bbs.seen;

  PtySession first({"/usr/bin/env", "telnet", "127.0.0.1", bbs.port}, dir.path);
  ASSERT_TRUE(first.waitFor("You are on node 1 of 2.")) << first.plainOutput();
  ASSERT_TRUE(first.waitFor("0 Keller 1 Big Joe")) << first.plainOutput();
  ASSERT_TRUE(first.waitFor("Your player number (Q")) << first.plainOutput();
  first.type("0");  // one key, no Enter: echoed once, by the server
  ASSERT_TRUE(first.waitFor("hangs up): 0 To the academy, Keller...")) << first.plainOutput();
  ASSERT_TRUE(first.waitFor("Your Command")) << first.plainOutput();

  PtySession second({"/usr/bin/env", "telnet", "127.0.0.1", bbs.port}, dir.path);
  ASSERT_TRUE(second.waitFor("You are on node 2 of 2.")) << second.plainOutput();
  // The server's doors read a control file of its own (PXH.2), the sysop's PX.2 never written.
  EXPECT_FALSE(dir.find("PX.2"));
  DoorConfig node2;
  std::vector<uint8_t> controlFile = dir.bytes("PXH.2");
  ControlFileResult read =
      applyControlFile(node2, std::string(controlFile.begin(), controlFile.end()), "PX.2");
  EXPECT_EQ(read.error, std::nullopt);
  EXPECT_TRUE(read.warnings.empty());
  EXPECT_EQ(node2.connection, Connection::Descriptor);
  EXPECT_EQ(node2.descriptor, 3);
  EXPECT_TRUE(node2.telnet);
  second.type("q");
  EXPECT_TRUE(second.waitFor("Goodbye.")) << second.plainOutput();
  EXPECT_EQ(second.waitForExit(), 0);

  first.type("p");  // the parade, without Enter
  ASSERT_TRUE(first.waitFor("10-4")) << first.plainOutput();
  first.type(" ");
  ASSERT_TRUE(first.waitFor("Your Command")) << first.plainOutput();
  first.type("v");  // the status screen
  ASSERT_TRUE(first.waitFor("Health:")) << first.plainOutput();
  ASSERT_TRUE(first.waitFor("ANY KEY")) << first.plainOutput();
  first.type(" ");
  ASSERT_TRUE(first.waitFor("Your Command")) << first.plainOutput();
  first.type("q");
  EXPECT_TRUE(first.waitFor("the academy visit ended. Goodbye.")) << first.plainOutput();
  EXPECT_EQ(first.waitForExit(), 0);  // the server closed the connection

  EXPECT_TRUE(bbs.waitFor("node 1: player 0's visit ended, exit code 0")) << bbs.seen;
  EXPECT_EQ(dir.academy("cdy.dat", 0).paradeDone, 1);
  EXPECT_EQ(dir.player("Patrox.dat", 0).nextModule, NEXT_MODULE_ACADEMY);
  dir.expectCleanEnd();
}

// A plain TCP caller: connected to the server, reading what it sends.
struct RawCaller {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  std::string seen;
  explicit RawCaller(const std::string& port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      close(fd);
      fd = -1;
    }
  }
  ~RawCaller() { close(fd); }
  void type(std::string_view keys) { (void)!write(fd, keys.data(), keys.size()); }
  bool waitFor(std::string_view text) { return testing::readUntilSeen(fd, seen, text); }
};

TEST(TelnetBbs, ACallerFindingEveryNodeBusyIsToldSo) {
  VisitDirectory dir;
  Server bbs(dir, 1);
  ASSERT_FALSE(bbs.port.empty()) << bbs.seen;
  RawCaller first(bbs.port);
  ASSERT_TRUE(first.waitFor("Your player number")) << first.seen;
  RawCaller second(bbs.port);
  EXPECT_TRUE(second.waitFor("Every node is busy; call again in a while.")) << second.seen;
  EXPECT_FALSE(second.waitFor("Your player number"));  // the call is closed
  first.type("q");
  EXPECT_TRUE(first.waitFor("Goodbye.")) << first.seen;
}

// Another caller's alias is shown without its colour codes and without control bytes: an escape
// sequence in a name never reaches the callers who pick a player.
TEST(TelnetBbs, TheMenuShowsNoControlByteOfAnAlias) {
  VisitDirectory dir;
  {
    fs::path file = *dir.find("Patrox.dat");
    std::vector<uint8_t> bytes = dir.bytes("Patrox.dat");
    MutableByteSpan record = MutableByteSpan(bytes).subspan(PlayerRecord::SIZE, PlayerRecord::SIZE);
    PlayerRecord p = PlayerRecord::decode(record);
    p.alias = "`4J\x1B]0;x\x07o\x1B[2Je\x1B[7m";
    p.encode(record);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  Server bbs(dir, 1);
  ASSERT_FALSE(bbs.port.empty()) << bbs.seen;
  RawCaller caller(bbs.port);
  ASSERT_TRUE(caller.waitFor("Your player number")) << caller.seen;
  EXPECT_NE(caller.seen.find("1  J.]0;x.o.[2Je.[7m"), std::string::npos) << caller.seen;
  EXPECT_EQ(caller.seen.find('\x1B'), std::string::npos) << caller.seen;
  EXPECT_EQ(caller.seen.find('\x07'), std::string::npos) << caller.seen;
  caller.type("q");
}

// A caller who asks for options without end and never reads the answers is dropped once the
// server's sends have waited their deadline out: the node is free for the next caller.
TEST(TelnetBbs, ACallerWhoNeverReadsIsDroppedAndItsNodeFreed) {
  VisitDirectory dir;
  Server bbs(dir, 1);
  ASSERT_FALSE(bbs.port.empty()) << bbs.seen;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  int small = 4096;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(std::stoi(bbs.port)));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
  // DONT ECHO, DO ECHO, over and over: each one is answered, and nothing is ever read.
  std::string toggles;
  for (int i = 0; i < 4096; ++i) toggles += "\xFF\xFE\x01\xFF\xFD\x01";
  std::size_t sent = 0;
  for (int stalls = 0; sent < (std::size_t{64} << 20) && stalls < 200;) {
    ssize_t n = ::send(fd, toggles.data(), toggles.size(), MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      stalls = 0;
    } else {
      ++stalls;
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 10);
    }
  }
  EXPECT_TRUE(bbs.waitFor("node 1: the caller left without a visit")) << bbs.seen;
  EXPECT_TRUE(bbs.waitFor("node 1: free")) << bbs.seen;
  close(fd);
  RawCaller next(bbs.port);
  EXPECT_TRUE(next.waitFor("You are on node 1 of 1.")) << next.seen;
  next.type("q");
}

TEST(TelnetBbs, APlayerInAVisitOnAnotherNodeIsNotStartedTwice) {
  VisitDirectory dir;
  dir.academyOfTodayWithoutInspection("cdy.dat", 150);
  Server bbs(dir, 2);
  ASSERT_FALSE(bbs.port.empty()) << bbs.seen;
  RawCaller first(bbs.port);
  ASSERT_TRUE(first.waitFor("Your player number")) << first.seen;
  first.type("0");
  ASSERT_TRUE(bbs.waitFor("node 1: player 0 goes to the academy")) << bbs.seen;
  ASSERT_TRUE(first.waitFor("Your Command")) << first.seen;  // the claim is held from here on
  RawCaller second(bbs.port);
  ASSERT_TRUE(second.waitFor("Your player number")) << second.seen;
  second.type("0");
  EXPECT_TRUE(second.waitFor("Player 0 is in the academy on another node.")) << second.seen;
  EXPECT_TRUE(second.waitFor("Your player number")) << second.seen;
  second.type("q");
  EXPECT_TRUE(second.waitFor("Goodbye.")) << second.seen;
  first.type("Q");
  EXPECT_TRUE(bbs.waitFor("node 1: player 0's visit ended, exit code 0")) << bbs.seen;
}

// The sysop's Ctrl-C stops the server: a caller in a visit is hung up on and told so, the door
// ends as on a lost carrier; every line of the log carries its time.
TEST(TelnetBbs, CtrlCTellsTheCallersTheHostClosedTheConnection) {
  VisitDirectory dir;
  dir.academyOfTodayWithoutInspection("cdy.dat", 150);
  Server bbs(dir, 1);
  ASSERT_FALSE(bbs.port.empty()) << bbs.seen;
  RawCaller caller(bbs.port);
  ASSERT_TRUE(caller.waitFor("Your player number")) << caller.seen;
  caller.type("0");
  ASSERT_TRUE(caller.waitFor("Your Command")) << caller.seen;
  kill(bbs.pid, SIGINT);
  EXPECT_TRUE(caller.waitFor("The host closed the connection.")) << caller.seen;
  EXPECT_TRUE(bbs.waitFor("player 0's visit ended, exit code 0")) << bbs.seen;
  std::size_t start = 0;
  for (std::size_t end; (end = bbs.seen.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = bbs.seen.substr(start, end - start);
    // "2026-12-25 01:02:03 ..."
    EXPECT_TRUE(line.size() > 20 && line[4] == '-' && line[10] == ' ' && line[13] == ':') << line;
  }
}

// A client that refuses character mode sends whole lines: V and its line end open the status
// screen (the line end is no second key that would close it again), and an empty line is Enter.
TEST(TelnetBbs, ALineModeClientsLineEndIsNoSecondKey) {
  VisitDirectory dir;
  dir.academyOfTodayWithoutInspection("cdy.dat", 150);
  Server bbs(dir, 1);
  ASSERT_FALSE(bbs.port.empty()) << bbs.seen;
  RawCaller caller(bbs.port);
  ASSERT_TRUE(caller.waitFor("Your player number")) << caller.seen;
  caller.type("0");
  ASSERT_TRUE(caller.waitFor("Your Command")) << caller.seen;
  caller.type("\xFF\xFC\x03");  // IAC WONT SGA: the client keeps its line editing
  caller.type("v\r\n");
  ASSERT_TRUE(caller.waitFor("ANY KEY")) << caller.seen;
  caller.seen.clear();
  caller.type("\r\n");  // an empty line: Enter, back to the menu
  ASSERT_TRUE(caller.waitFor("Your Command")) << caller.seen;
  caller.type("q\r\n");
  EXPECT_TRUE(bbs.waitFor("player 0's visit ended, exit code 0")) << bbs.seen;
}

TEST(TelnetBbs, ServesLoopbackAddressesOnly) {
  VisitDirectory dir;
  const struct {
    const char* listen;
    const char* said;
  } CASES[] = {
      {"0.0.0.0:2323", "only loopback addresses"}, {"192.168.1.5:2323", "only loopback addresses"},
      {"[::]:2323", "only loopback addresses"},    {"127.0.0.1", "give an address and a port"},
      {"127.0.0.1:http", "is not a port number"},
  };
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.listen);
    std::string said;
    EXPECT_EQ(runToEnd({CADETRY_PXHOST_PATH, "serve", dir.path.string(), "--listen", c.listen},
                       dir.path, &said),
              2);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace cdy::e2e
