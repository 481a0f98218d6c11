// pxhost door as a BBS starts it: the BBS's drop file, the caller on an inherited telnet socket,
// on pxhost's own standard input/output or on a connection back to the BBS, and pxhost's own
// lines on standard error. The BBS's user is found by name or alias, told when there is no player
// or when the player is on another node, or enrolled; the BBS's hang-up signal ends the visit as a
// lost carrier does.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/player_record.h"
#include "e2e/visit_fixture.h"
#include "support/process_state.h"
#include "support/waits.h"

namespace cdy::e2e {
namespace {

// The descriptor the BBS leaves the caller's socket on for the door.
constexpr int HANDLE = 7;

std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string door32(int type, int handle, const std::string& realName, const std::string& alias,
                   int minutes, int node) {
  return crlf({std::to_string(type), std::to_string(handle), "38400", "Loopback BBS", "12",
               realName, alias, "20", std::to_string(minutes), "1", std::to_string(node)});
}

std::string doorSys(const std::string& port, int node, const std::string& realName,
                    const std::string& alias, int minutes) {
  std::vector<std::string> lines(52, "0");
  lines[0] = port;
  lines[3] = std::to_string(node);
  lines[9] = realName;
  lines[17] = std::to_string(minutes * 60);
  lines[18] = std::to_string(minutes);
  lines[19] = "GR";
  lines[20] = "24";
  lines[35] = alias;
  return crlf(lines);
}

std::string dorInfo(const std::string& first, const std::string& last, int minutes) {
  return crlf({"Loopback BBS", "SYS", "OP", "COM0", "38400 BAUD,N,8,1", "0", first, last, "Nowhere",
               "1", "20", std::to_string(minutes)});
}

// A listening loopback TCP socket on a free port, and the port.
std::pair<int, int> loopbackListener() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
  listen(fd, 1);
  getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
  return {fd, ntohs(at.sin_port)};
}

// A connected pair of loopback TCP sockets: the caller's end and the BBS's end.
std::pair<int, int> loopbackPair() {
  auto [listener, port] = loopbackListener();
  int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  connect(caller, reinterpret_cast<sockaddr*>(&to), sizeof to);
  int bbs = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  close(listener);
  return {caller, bbs};
}

// A BBS's listening port for a connect-back door.
struct BbsPort {
  std::pair<int, int> listener = loopbackListener();
  int fd = listener.first;
  int port = listener.second;
  ~BbsPort() { close(fd); }
  // The door's connection, once it has come.
  int accepted() {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(testing::GENEROUS_WAIT.count() * 1000)) <= 0) return -1;
    return accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
  }
};

// Serial: the caller is a modem's pty that the sysop's PX.N names as a tty device.
enum class Line { Handle, Stdio, ConnectBack, Serial };

// One pxhost door as the BBS runs it, with the caller's end of the line and pxhost's standard
// error kept apart.
class BbsDoor {
 public:
  BbsDoor(const VisitDirectory& dir, const std::string& dropName, const std::string& dropText,
          Line line, std::vector<std::string> options = {}, int modem = -1) {
    char pattern[] = "/tmp/cadetry-drop-XXXXXX";
    drops_ = mkdtemp(pattern);
    fs::path drops = drops_;
    std::ofstream(drops / dropName, std::ios::binary) << dropText;
    std::optional<BbsPort> bbs;
    int doorEnd = -1;
    if (line == Line::ConnectBack) {
      bbs.emplace();
      options.push_back("--connect");
      options.push_back("127.0.0.1:" + std::to_string(bbs->port));
    } else if (line == Line::Serial) {
      caller_ = modem;
    } else {
      std::tie(caller_, doorEnd) = loopbackPair();
      if (line == Line::Stdio) options.push_back("--stdio");
    }
    int errors[2];
    EXPECT_EQ(pipe2(errors, O_CLOEXEC), 0);
    std::vector<std::string> argv = {CADETRY_PXHOST_PATH, "door", dir.path.string(),
                                     (drops / dropName).string()};
    argv.insert(argv.end(), options.begin(), options.end());
    pid_ = fork();
    if (pid_ == 0) {
      int nothing = open("/dev/null", O_RDWR);
      dup2(line == Line::Stdio ? doorEnd : nothing, STDIN_FILENO);
      dup2(line == Line::Stdio ? doorEnd : nothing, STDOUT_FILENO);
      dup2(errors[1], STDERR_FILENO);
      if (line == Line::Handle) dup2(doorEnd, HANDLE);  // dup2 clears close-on-exec
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(errors[1]);
    errors_ = errors[0];
    if (doorEnd >= 0) close(doorEnd);
    if (bbs) caller_ = bbs->accepted();
  }
  ~BbsDoor() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(caller_);
    close(errors_);
    std::error_code ignored;
    fs::remove_all(drops_, ignored);
  }

  bool waitFor(std::string_view text) { return testing::readUntilSeen(caller_, seen_, text); }
  bool noteSays(std::string_view text) { return testing::readUntilSeen(errors_, notes_, text); }
  void type(std::string_view keys) { (void)!write(caller_, keys.data(), keys.size()); }
  // pxhost's exit code, once it has ended; -1 when it did not end in time.
  int exitCode() {
    int status = 0;
    bool ended = testing::waitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) return -1;
    exited_ = true;
    notes_ += testing::waitingBytes(errors_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // The door pxhost started, while it runs; -1 when there is none.
  pid_t doorProcess() const { return testing::firstChildOf(pid_); }
  pid_t pid() const { return pid_; }
  const std::string& seen() const { return seen_; }
  const std::string& notes() const { return notes_; }

 private:
  fs::path drops_;
  pid_t pid_ = -1;
  bool exited_ = false;
  int caller_ = -1;
  int errors_ = -1;
  std::string seen_;
  std::string notes_;
};

struct DoorTest : ::testing::Test {
  VisitDirectory dir;
  std::vector<uint8_t> sysopsControlFile;
  void SetUp() override {
    dir.academyOfTodayWithoutInspection("cdy.dat", 150);  // nothing between menu and keys
    sysopsControlFile = dir.bytes("PX.1");
    ASSERT_FALSE(sysopsControlFile.empty());
  }
  void TearDown() override { EXPECT_EQ(dir.bytes("PX.1"), sysopsControlFile); }
};

// A telnet line's socket, inherited as the drop file's handle: telnet spoken on it, the player
// found by the real name, the minutes at most what --most-minutes allows.
TEST_F(DoorTest, Door32TelnetHandleFindsThePlayerByRealName) {
  BbsDoor door(dir, "door32.sys", door32(2, HANDLE, "  dana KELLER ", "Someone Else", 546, 1),
               Line::Handle, {"--most-minutes", "30"});
  ASSERT_TRUE(door.waitFor("Your Command")) << door.seen() << door.notes();
  EXPECT_NE(door.seen().find("\xFF\xFB\x01"), std::string::npos);  // IAC WILL ECHO
  door.type("q");
  EXPECT_EQ(door.exitCode(), 0) << door.notes();
  EXPECT_NE(door.notes().find("pxhost door node 1: dana KELLER plays as player 0 for 30 minutes"),
            std::string::npos)
      << door.notes();
  EXPECT_NE(door.notes().find("node 1: exit code 0, nextModule "), std::string::npos)
      << door.notes();
  EXPECT_TRUE(dir.find("PXD.1"));
  dir.expectCleanEnd();
}

// On pxhost's own standard input/output only the door's bytes reach the caller; the player is
// found by the alias, its colour codes aside.
TEST_F(DoorTest, DoorSysOnStandardIoFindsThePlayerByAliasAndKeepsPxhostsLinesOff) {
  BbsDoor door(dir, "DOOR.SYS", doorSys("COM1:", 1, "Unknown Person", "big joe", 20), Line::Stdio);
  ASSERT_TRUE(door.waitFor("Your Command")) << door.seen() << door.notes();
  door.type("p");  // the parade
  ASSERT_TRUE(door.waitFor("10-4")) << door.seen();
  door.type(" ");
  ASSERT_TRUE(door.waitFor("Your Command")) << door.seen();
  door.type("q");
  EXPECT_EQ(door.exitCode(), 0) << door.notes();
  EXPECT_NE(door.notes().find("Unknown Person plays as player 1"), std::string::npos)
      << door.notes();
  EXPECT_EQ(door.seen().find("pxhost"), std::string::npos) << door.seen();
  EXPECT_EQ(door.seen().find("\xFF\xFB\x01"), std::string::npos);  // raw: no telnet
  EXPECT_EQ(dir.academy("cdy.dat", 1).paradeDone, 1);
  dir.expectCleanEnd();
}

// A BBS user with no player is told, nothing written; with --enroll the user becomes the next
// player and plays, on a connection back to the BBS's port.
TEST_F(DoorTest, AnUnknownUserIsToldAndWithEnrollBecomesTheNextPlayer) {
  std::vector<std::string> before = dir.snapshot();
  {
    BbsDoor door(dir, "DORINFO1.DEF", dorInfo("Nora", "Quist", 45), Line::ConnectBack);
    EXPECT_TRUE(door.waitFor("There is no player in the game for Nora Quist.")) << door.seen();
    EXPECT_EQ(door.exitCode(), 0) << door.notes();
  }
  EXPECT_EQ(dir.snapshot(), before);

  std::size_t players = dir.bytes("Patrox.dat").size() / PlayerRecord::SIZE;
  BbsDoor door(dir, "DORINFO1.DEF", dorInfo("Nora", "Quist", 45), Line::ConnectBack, {"--enroll"});
  ASSERT_TRUE(door.waitFor("Your Command")) << door.seen() << door.notes();
  door.type("q");
  EXPECT_EQ(door.exitCode(), 0) << door.notes();
  EXPECT_NE(door.notes().find("Nora Quist is enrolled as player " + std::to_string(players)),
            std::string::npos)
      << door.notes();
  PlayerRecord recruit = dir.player("Patrox.dat", static_cast<int>(players));
  EXPECT_EQ(recruit.userName.text().str(), "Nora Quist");
  EXPECT_EQ(recruit.playerNumber, players);
  EXPECT_EQ(recruit.rank, 1);
  EXPECT_EQ(recruit.health, 100);
  dir.expectCleanEnd();
}

// The same player on a second node is told on their own line; the first visit plays on.
TEST_F(DoorTest, TheSamePlayerOnASecondNodeIsToldAndTheFirstPlaysOn) {
  BbsDoor first(dir, "door32.sys", door32(2, HANDLE, "Rita Vance", "Rita", 60, 1), Line::Handle);
  ASSERT_TRUE(first.waitFor("Your Command")) << first.seen() << first.notes();
  BbsDoor second(dir, "door32.sys", door32(2, HANDLE, "Rita Vance", "Rita", 60, 2), Line::Handle);
  EXPECT_TRUE(second.waitFor("You are in the academy on another node already.")) << second.seen();
  EXPECT_EQ(second.exitCode(), 0) << second.notes();
  EXPECT_NE(second.notes().find("node 2: Rita Vance (player 2) is on another node"),
            std::string::npos)
      << second.notes();
  first.type("v");  // the status screen
  ASSERT_TRUE(first.waitFor("Health:")) << first.seen();
  first.type(" q");
  EXPECT_EQ(first.exitCode(), 0) << first.notes();
  dir.expectCleanEnd();
}

// The BBS signals pxhost alone when its caller hangs up: the door is told, ends as on a lost
// carrier with the records saved, and no process is left.
TEST_F(DoorTest, TheBbsHangUpSignalEndsTheVisitWithTheRecordsSaved) {
  BbsDoor door(dir, "door32.sys", door32(2, HANDLE, "Lin Park", "Lin", 60, 3), Line::Handle);
  ASSERT_TRUE(door.waitFor("Your Command")) << door.seen() << door.notes();
  door.type("p");
  ASSERT_TRUE(door.waitFor("10-4")) << door.seen();
  door.type(" ");
  ASSERT_TRUE(door.waitFor("Your Command")) << door.seen();
  pid_t cdy = door.doorProcess();
  ASSERT_GT(cdy, 0);
  kill(door.pid(), SIGHUP);
  EXPECT_GE(door.exitCode(), 0) << door.notes();
  EXPECT_NE(door.notes().find("node 3: exit code "), std::string::npos) << door.notes();
  EXPECT_NE(kill(cdy, 0), 0);  // gone, not left running
  EXPECT_EQ(dir.academy("cdy.dat", 3).paradeDone, 1);
  EXPECT_FALSE(dir.find("PX.3"));
  dir.expectCleanEnd();
}

// A serial line plays on the port the sysop's own control file names: the modem's pty here.
TEST_F(DoorTest, DoorSysOnASerialLinePlaysOnTheSysopsPort) {
  int modem = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_TRUE(modem >= 0 && grantpt(modem) == 0 && unlockpt(modem) == 0);
  std::ofstream(dir.path / "PX.1", std::ios::binary | std::ios::trunc)
      << "DEVICE1 " << ptsname(modem) << "\r\nLOCKBAUD 38400\r\n";
  sysopsControlFile = dir.bytes("PX.1");
  BbsDoor door(dir, "DOOR.SYS", doorSys("COM1:", 1, "Dana Keller", "Keller", 30), Line::Serial, {},
               modem);
  ASSERT_TRUE(door.waitFor("Your Command")) << door.seen() << door.notes();
  door.type("q");
  EXPECT_EQ(door.exitCode(), 0) << door.notes();
  EXPECT_NE(door.notes().find("Dana Keller plays as player 0 for 30 minutes"), std::string::npos)
      << door.notes();
  EXPECT_FALSE(dir.find("PXD.1"));  // the sysop's own control file, not one of pxhost's
  EXPECT_EQ(dir.player("Patrox.dat", 0).nextModule, NEXT_MODULE_ACADEMY);
  dir.expectCleanEnd();
}

// A drop file that cannot be read is refused, naming the file, the line and what it holds; the
// caller reads one line and nothing is written.
TEST_F(DoorTest, ADamagedDropFileIsRefusedNamingTheLine) {
  std::vector<std::string> before = dir.snapshot();
  std::string text = door32(2, HANDLE, "Dana Keller", "Keller", 60, 1);
  text.replace(text.find("\r\n60\r\n"), 6, "\r\nlots\r\n");
  BbsDoor door(dir, "DOOR32.SYS", text, Line::Handle);  // the handle still reaches the caller
  EXPECT_TRUE(door.waitFor("The door cannot start: the BBS's drop file cannot be read."))
      << door.seen();
  EXPECT_EQ(door.exitCode(), 2);
  EXPECT_NE(door.notes().find("DOOR32.SYS line 9 (minutes left) holds \"lots\", which is no "
                              "number; nothing was written"),
            std::string::npos)
      << door.notes();
  EXPECT_EQ(dir.snapshot(), before);
}

}  // namespace
}  // namespace cdy::e2e
