#include "door/terminal.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "door/pty.h"

namespace cdy {
namespace {

using cdy::testing::Pty;

termios modeOf(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return t;
}

bool sameMode(const termios& a, const termios& b) {
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

TEST(Terminal, RawModeForTheVisitAndBackAfter) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  termios before = modeOf(pty.slave);
  {
    RawTerminal raw(pty.slave, pty.slave);
    ASSERT_TRUE(raw.active());
    termios t = modeOf(pty.slave);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(t.c_oflag, before.c_oflag);  // output processing is left alone
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
    // Ctrl-C, Ctrl-Z and Enter arrive as bytes.
    pty.type("\x03\x1A\r");
    EXPECT_TRUE(testing::bytesArrive(pty.slave, "\x03\x1A\r"));
  }
  EXPECT_FALSE(rawModeActive());
  EXPECT_TRUE(sameMode(modeOf(pty.slave), before));
  // ONLCR adds the second CR.
  EXPECT_TRUE(testing::bytesArrive(pty.master, "\x1B[0m\x1B[?25h\x1B[25;1H\r\r\n"));
  restoreTerminal();  // a second restore does nothing
  EXPECT_EQ(testing::waitingBytes(pty.master), "");
}

TEST(Terminal, NotATerminalIsLeftAlone) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(enterRawMode(fds[0], fds[1]));
  EXPECT_FALSE(rawModeActive());
  close(fds[0]);
  close(fds[1]);
}

// The child's ending runs outside the test framework's reach: an exception escaping here is
// uncaught, as it would be in the program.
// Under the address sanitizer its own handler takes the faults after ours and ends the child
// with an error exit instead of the signal.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZER_TAKES_FAULTS = true;
#elif defined(__has_feature)
constexpr bool SANITIZER_TAKES_FAULTS = __has_feature(address_sanitizer);
#else
constexpr bool SANITIZER_TAKES_FAULTS = false;
#endif

// A real fault: a store to a page that allows no access.
void storeToForbiddenPage() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

void endChild(void (*end)()) noexcept { end(); }

// Each ending happens in a child that entered raw mode on the pty; the parent then finds the
// terminal as it was.
TEST(Terminal, RestoredOnEveryEnding) {
  struct {
    const char* name;
    void (*end)();
    int signal;  // the child dies of this signal; 0 when it exits, -1 when either will do
  } const CASES[] = {
      {"segmentation fault", storeToForbiddenPage, -1},
      {"exit", [] { std::exit(3); }, 0},
      {"uncaught exception", [] { throw std::runtime_error("boom"); }, SIGABRT},
      {"abort", [] { std::abort(); }, SIGABRT},
      {"floating point signal", [] { raise(SIGFPE); }, SIGFPE},
      {"bus error", [] { raise(SIGBUS); }, SIGBUS},
      {"interrupt sent by kill", [] { kill(getpid(), SIGINT); }, SIGINT},
      {"quit signal", [] { raise(SIGQUIT); }, SIGQUIT},
      {"CPU time limit", [] { raise(SIGXCPU); }, SIGXCPU},
  };
  for (const auto& c : CASES) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    termios before = modeOf(pty.slave);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!enterRawMode(pty.slave, pty.slave)) _exit(99);
      endChild(c.end);
      _exit(98);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.signal < 0 || (SANITIZER_TAKES_FAULTS && c.signal != SIGABRT)) {
      EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 98) << c.name;
    } else if (c.signal) {
      EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, c.signal) << c.name;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << c.name;
    }
    EXPECT_TRUE(sameMode(modeOf(pty.slave), before)) << c.name;
    EXPECT_TRUE(testing::textArrives(pty.master, "\x1B[?25h")) << c.name;
  }
}

// A door started in the background may find SIGINT ignored; raw mode must not make it fatal.
TEST(Terminal, ASignalIgnoredAtTheStartStaysIgnored) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGINT, SIG_IGN);
    if (!enterRawMode(pty.slave, pty.slave)) _exit(99);
    raise(SIGINT);
    std::exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4);
}

}  // namespace
}  // namespace cdy
