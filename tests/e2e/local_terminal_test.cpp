// A local visit whose terminal goes away: the sysop's pty is closed from the other side while
// the door waits at a pause. As the controlling terminal the door gets SIGHUP; as a terminal it
// merely reads from (socat's pty option, a terminal handed to it) it sees only the hang-up on
// the terminal itself. Either way the visit ends as a lost carrier does: the records saved, exit
// code 0, the gone terminal left alone.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/pty_session.h"
#include "e2e/visit_fixture.h"
#include "support/waits.h"

namespace cdy::e2e {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// cdy on a fresh pty of 80x25 for a local visit of player 0.
struct LocalVisit {
  int master = -1;
  pid_t pid = -1;
  std::string seen;

  LocalVisit(const VisitDirectory& dir, bool controlling) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(master, TIOCSWINSZ, &size);
    std::string slave = ptsname(master);
    pid = fork();
    if (pid == 0) {
      // A session of its own: opening the pty makes it the controlling terminal, unless opened
      // with O_NOCTTY.
      setsid();
      int fd = open(slave.c_str(), O_RDWR | (controlling ? 0 : O_NOCTTY));
      if (fd < 0 || chdir(dir.path.c_str()) != 0) _exit(126);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
      if (fd > 2) close(fd);
      setenv("TERM", "xterm", 1);
      execl(CADETRY_CDY_PATH, CADETRY_CDY_PATH, "1", "0", "0", "4", "3", "60", "0", "0", "0", "0",
            "0", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~LocalVisit() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
  }
  // Reads what the door paints until `text` shows (blanks and escape sequences ignored).
  bool waitFor(std::string_view text) {
    std::string needle = squeeze(text);
    auto shown = [&](const std::string& got) {
      return squeeze(seen + got).find(needle) != std::string::npos;
    };
    if (!shown("")) seen += testing::readUntil(master, shown);
    return shown("");
  }
  void type(char key) { (void)!write(master, &key, 1); }
  // The exit code, or -1 when the door did not end in time.
  int waitForExit() {
    int status = 0;
    if (!testing::waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

TEST(LocalTerminal, GoneMidVisitEndsItWithTheRecordsSaved) {
  for (bool controlling : {true, false}) {
    SCOPED_TRACE(controlling ? "the controlling terminal" : "not the controlling terminal");
    VisitDirectory dir;
    dir.academyOfTodayWithoutInspection("cdy.dat", 150);  // nothing comes between menu and keys
    LocalVisit visit(dir, controlling);
    ASSERT_TRUE(visit.waitFor("Your Command")) << visit.seen;
    visit.type('P');  // the parade, which ends at its pause prompt
    ASSERT_TRUE(visit.waitFor("10-4")) << visit.seen;
    auto closed = Steady::now();
    close(visit.master);
    visit.master = -1;
    EXPECT_EQ(visit.waitForExit(), 0);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - closed);
    RecordProperty(controlling ? "controllingMs" : "notControllingMs",
                   static_cast<int>(took.count()));
    EXPECT_EQ(dir.academy("cdy.dat", 0).paradeDone, 1);  // saved at the end, and only there
    dir.expectCleanEnd();
  }
}

}  // namespace
}  // namespace cdy::e2e
