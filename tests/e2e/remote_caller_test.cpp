// A caller on a real terminal client (socat) over loopback TCP: the test plays the BBS, accepts
// the call and starts cdy with the connection handed over (as an inherited socket, or as the
// program's standard input/output). The caller sees the title and the menu and plays keys; a
// hangup of the client, or SIGHUP from the BBS, ends the visit at once with the records saved.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/player_record.h"
#include "e2e/pty_session.h"
#include "e2e/visit_fixture.h"
#include "serial/descriptor_line.h"
#include "serial/line_support.h"
#include "support/process_state.h"
#include "support/tools.h"
#include "support/waits.h"

namespace cdy::e2e {
namespace {

using Steady = std::chrono::steady_clock;

// socat as the caller's terminal program: its keyboard and screen are pipes to the test.
struct Client {
  pid_t pid = -1;
  int keys = -1;    // what the caller types
  int screen = -1;  // what the caller's terminal receives
  std::string seen;

  explicit Client(uint16_t port) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      std::string target = "TCP:127.0.0.1:" + std::to_string(port);
      execlp("socat", "socat", "-b65536", "STDIO", target.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    keys = in[1];
    screen = out[0];
  }
  ~Client() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    close(keys);
    close(screen);
  }
  void type(std::string_view k) { testing::writeAll(keys, k); }
  // Reads until `text` has come; true when it came in time.
  bool waitFor(std::string_view text, std::chrono::milliseconds limit = testing::GENEROUS_WAIT) {
    auto deadline = Steady::now() + limit;
    while (seen.find(text) == std::string::npos) {
      if (Steady::now() > deadline) return false;
      pollfd p{screen, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      ssize_t n = read(screen, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  void hangUp() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

enum class Handover { InheritedSocket, StandardIo, TtyDevice };

// cdy started as the BBS starts a door on node 1, port 1, with the accepted call.
struct Door {
  pid_t pid = -1;
  // `device` is the tty for port 1 when the caller is on a tty device.
  Door(const VisitDirectory& dir, int call, Handover how, const std::string& device = "",
       bool telnet = false) {
    std::string control = how == Handover::StandardIo  ? "STDIO\r\n"
                          : how == Handover::TtyDevice ? "DEVICE1 " + device + "\r\n"
                                                       : "DESCRIPTOR 3\r\n";
    if (telnet) control += "TELNET\r\n";
    testing::writeAll(open((dir.path / "PX.1").c_str(), O_WRONLY | O_TRUNC | O_CREAT, 0644),
                      control);
    pid = fork();
    if (pid == 0) {
      if (chdir(dir.path.c_str()) != 0) _exit(126);
      int nothing = open("/dev/null", O_RDWR);
      if (call >= 0) dup2(call, 3);
      dup2(how == Handover::StandardIo ? call : nothing, 0);
      dup2(how == Handover::StandardIo ? call : nothing, 1);
      if (call > 3) close(call);
      execl(CADETRY_CDY_PATH, CADETRY_CDY_PATH, "1", "0", "0", "4", "3", "60", "1", "0", "0", "0",
            "0", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Door() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  // Waits until the door has finished what it was doing (the menu, the start-up save) and waits
  // for the caller's next key; false when it did not come to wait in time.
  bool waitsForAKey() const {
    return testing::waitUntil(
        [this] { return testing::activityOf(pid) == testing::Activity::WaitingForInput; });
  }
  // The exit code, or -1 when the program did not end in time.
  int waitForExit() {
    int status = 0;
    if (!testing::waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// A caller on socat; the tests check first that socat is there, since without it no call comes.
struct Call {
  VisitDirectory dir;
  testing::LoopbackListener bbs;
  Client client{bbs.port};
  int call = -1;
  Call() {
    dir.academyOfTodayWithoutInspection("cdy.dat", 150);  // nothing comes between menu and keys
    call = bbs.accept();
  }
  ~Call() { close(call); }
};

TEST(RemoteCaller, PlaysTheMenuAndQuits) {
  ASSERT_TRUE(testing::toolInstalled("socat")) << testing::missingTool("socat");
  for (Handover how : {Handover::InheritedSocket, Handover::StandardIo}) {
    SCOPED_TRACE(how == Handover::StandardIo ? "standard input/output" : "inherited socket");
    Call c;
    Door door(c.dir, c.call, how);
    close(c.call);  // the BBS keeps no copy
    c.call = -1;
    ASSERT_TRUE(c.client.waitFor("Your Command ")) << c.client.seen;
    // The caller gets the prompt in its colours (a read may end anywhere in it, so the alias is
    // waited for as well).
    EXPECT_TRUE(c.client.waitFor("\x1B[36mYour Command \x1B[1;36mKeller")) << c.client.seen;
    c.client.type("xq");  // a key outside the menu's, then Quit in lower case
    EXPECT_EQ(door.waitForExit(), 0);
    // Nothing of the sysop's status line reached the caller.
    EXPECT_EQ(c.client.seen.find(" - Node 1"), std::string::npos);
    EXPECT_EQ(c.dir.player("Patrox.dat", 0).nextModule, NEXT_MODULE_ACADEMY);
    c.dir.expectCleanEnd();
  }
}

// Without the hangup the visit would go on for its hour; it ends instead, through the exit
// procedure.
TEST(RemoteCaller, HangupEndsTheVisitWithTheRecordsSaved) {
  ASSERT_TRUE(testing::toolInstalled("socat")) << testing::missingTool("socat");
  for (bool signal : {false, true}) {
    SCOPED_TRACE(signal ? "SIGHUP from the BBS" : "the client hangs up");
    Call c;
    Door door(c.dir, c.call, Handover::InheritedSocket);
    close(c.call);
    c.call = -1;
    ASSERT_TRUE(c.client.waitFor("Your Command ")) << c.client.seen;
    ASSERT_TRUE(door.waitsForAKey());
    if (signal) {
      kill(door.pid, SIGHUP);
    } else {
      c.client.hangUp();
    }
    EXPECT_EQ(door.waitForExit(), 0);
    EXPECT_EQ(c.dir.academy("cdy.dat", 0).visitDate.text().str(), todayText());
    c.dir.expectCleanEnd();
  }
}

// A caller on a serial line, played by a pty: the door opens the device named for port 1.
TEST(RemoteCaller, OnATtyDeviceAndItsHangup) {
  for (bool hangUp : {false, true}) {
    SCOPED_TRACE(hangUp ? "the line drops" : "the caller quits");
    VisitDirectory dir;
    dir.academyOfTodayWithoutInspection("cdy.dat", 150);
    int modem = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_TRUE(modem >= 0 && grantpt(modem) == 0 && unlockpt(modem) == 0);
    fcntl(modem, F_SETFD, FD_CLOEXEC);  // the door must not hold the caller's side open
    Door door(dir, -1, Handover::TtyDevice, ptsname(modem));
    std::string seen = testing::readThrough(modem, "Your Command ");
    ASSERT_NE(seen.find("Your Command "), std::string::npos) << seen;
    ASSERT_TRUE(door.waitsForAKey());
    if (hangUp) {
      close(modem);
      EXPECT_EQ(door.waitForExit(), 0);
    } else {
      testing::writeAll(modem, "Q");
      EXPECT_EQ(door.waitForExit(), 0);
      close(modem);
    }
    EXPECT_EQ(dir.player("Patrox.dat", 0).nextModule, NEXT_MODULE_ACADEMY);
    dir.expectCleanEnd();
  }
}

// The caller on a socket that keeps every write of the door as one message: a whole status
// screen (twice the transmit buffer) reaches it in at most three writes, not one per text.
TEST(RemoteCaller, AFullStatusScreenComesInAtMostThreeWrites) {
  VisitDirectory dir;
  dir.academyOfTodayWithoutInspection("cdy.dat", 150);
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
  Door door(dir, pair[0], Handover::InheritedSocket);
  close(pair[0]);
  int caller = pair[1];
  // The door's writes until `text` has come, one string each; empty when it did not come in time.
  auto writesUntil = [caller](std::string_view text) {
    std::vector<std::string> writes;
    std::string all;
    auto deadline = Steady::now() + testing::GENEROUS_WAIT;
    while (all.find(text) == std::string::npos && Steady::now() < deadline) {
      pollfd p{caller, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char message[65536];
      ssize_t n = recv(caller, message, sizeof message, 0);
      if (n <= 0) return std::vector<std::string>{};
      writes.emplace_back(message, static_cast<std::size_t>(n));
      all += writes.back();
    }
    return all.find(text) == std::string::npos ? std::vector<std::string>{} : writes;
  };
  ASSERT_FALSE(writesUntil("Your Command ").empty());
  ASSERT_TRUE(door.waitsForAKey());
  for (char rest[65536]; recv(caller, rest, sizeof rest, MSG_DONTWAIT) > 0;) {
  }
  testing::writeAll(caller, "V");
  std::vector<std::string> screen = writesUntil("ANY KEY");
  ASSERT_FALSE(screen.empty()) << "the status screen did not come";
  std::size_t bytes = 0;
  for (const std::string& w : screen) bytes += w.size();
  EXPECT_GT(bytes, TRANSMIT_BUFFER);
  EXPECT_LE(screen.size(), 3u) << bytes << " bytes";
  testing::writeAll(caller, " Q");
  EXPECT_EQ(door.waitForExit(), 0);
  close(caller);
  dir.expectCleanEnd();
}

// The caller's telnet client on its terminal: the door's negotiation puts it in character mode,
// so a key reaches the game without Enter and the client does not echo it itself.
TEST(RemoteCaller, TelnetClientSendsEachKeyWithoutEchoingIt) {
  ASSERT_TRUE(testing::toolInstalled("telnet")) << testing::missingTool("telnet");
  VisitDirectory dir;
  dir.academyOfTodayWithoutInspection("cdy.dat", 150);
  testing::LoopbackListener bbs;
  PtySession client({"/usr/bin/env", "telnet", "127.0.0.1", std::to_string(bbs.port)}, dir.path);
  pollfd ringing{bbs.fd, POLLIN, 0};
  ASSERT_EQ(poll(&ringing, 1, static_cast<int>(testing::GENEROUS_WAIT.count()) * 1000), 1)
      << "the telnet client did not call";
  int call = bbs.accept();
  Door door(dir, call, Handover::InheritedSocket, "", true);
  close(call);
  ASSERT_TRUE(client.waitFor("Your Command Keller")) << client.plainOutput();
  std::size_t promptEnd = client.plainOutput().rfind(" : ") + 3;
  client.type("x");  // a key outside the menu's: the game shows nothing for it
  client.type("q");  // Quit, without Enter
  EXPECT_EQ(door.waitForExit(), 0) << client.plainOutput();
  std::string afterPrompt = client.plainOutput().substr(promptEnd);
  EXPECT_EQ(afterPrompt.find('x'), std::string::npos) << afterPrompt;
  EXPECT_EQ(dir.player("Patrox.dat", 0).nextModule, NEXT_MODULE_ACADEMY);
  dir.expectCleanEnd();
}

}  // namespace
}  // namespace cdy::e2e
