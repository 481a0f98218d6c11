#include "door/terminal.h"

#include <poll.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace cdy {
namespace {

// What the end of the visit leaves on the sysop's screen: normal colours, a visible cursor, and
// the shell's prompt on the line below the 25 rows of the local screen.
constexpr char LEAVE_SCREEN[] = "\x1B[0m\x1B[?25h\x1B[25;1H\r\n";

constexpr std::array<int, 4> FATAL_SIGNALS = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
// Signals sent from outside whose ordinary action ends the program (Ctrl-C never sends SIGINT in
// raw mode, but kill, a time or resource limit can). Only those still at their ordinary action
// are taken: one the program was started ignoring stays ignored.
constexpr std::array<int, 7> STOP_SIGNALS = {SIGINT,  SIGQUIT, SIGALRM, SIGUSR1,
                                             SIGUSR2, SIGXCPU, SIGXFSZ};

termios savedMode{};
int terminalFd = -1;
int screenFd = -1;
volatile std::sig_atomic_t active = 0;        // the input terminal is in raw mode
volatile std::sig_atomic_t screenActive = 0;  // the output terminal is to be left tidy
std::array<struct sigaction, FATAL_SIGNALS.size()> formerActions{};
std::array<struct sigaction, STOP_SIGNALS.size()> formerStopActions{};
bool handlersInstalled = false;
bool exitHookInstalled = false;

extern "C" void onFatalSignal(int sig, siginfo_t* info, void*) {
  restoreTerminal();
  for (std::size_t i = 0; i < FATAL_SIGNALS.size(); ++i)
    if (FATAL_SIGNALS[i] == sig) sigaction(sig, &formerActions[i], nullptr);
  // A fault comes back when the instruction runs again; a sent signal is sent once more.
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

extern "C" void onStopSignal(int sig) {
  restoreTerminal();
  for (std::size_t i = 0; i < STOP_SIGNALS.size(); ++i)
    if (STOP_SIGNALS[i] == sig) sigaction(sig, &formerStopActions[i], nullptr);
  raise(sig);
}

extern "C" void restoreAtExit() { restoreTerminal(); }

// Both parts in as few writes as the terminal takes (one, unless it is full), with nothing but
// calls a signal handler may make. A terminal that stays full past a few waits is given up on.
void writeTidily(int fd, std::string_view first, std::string_view second) {
  iovec parts[2] = {{const_cast<char*>(first.data()), first.size()},
                    {const_cast<char*>(second.data()), second.size()}};
  iovec* part = parts;
  int left = 2;
  for (int waits = 0; left > 0 && waits < 20;) {
    ssize_t put = ::writev(fd, part, left);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
      ++waits;
      continue;
    }
    if (put <= 0) return;
    auto done = static_cast<std::size_t>(put);
    while (left > 0 && done >= part->iov_len) {
      done -= part->iov_len;
      ++part;
      --left;
    }
    if (left > 0) {
      part->iov_base = static_cast<char*>(part->iov_base) + done;
      part->iov_len -= done;
    }
  }
}

void installHandlers() {
  if (!exitHookInstalled) {
    std::atexit(restoreAtExit);
    exitHookInstalled = true;
  }
  if (handlersInstalled) return;
  struct sigaction action {};
  action.sa_sigaction = onFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  for (std::size_t i = 0; i < FATAL_SIGNALS.size(); ++i)
    sigaction(FATAL_SIGNALS[i], &action, &formerActions[i]);
  struct sigaction stop {};
  stop.sa_handler = onStopSignal;
  sigemptyset(&stop.sa_mask);
  for (std::size_t i = 0; i < STOP_SIGNALS.size(); ++i) {
    sigaction(STOP_SIGNALS[i], nullptr, &formerStopActions[i]);
    bool byDefault = (formerStopActions[i].sa_flags & SA_SIGINFO) == 0 &&
                     formerStopActions[i].sa_handler == SIG_DFL;
    if (byDefault) sigaction(STOP_SIGNALS[i], &stop, nullptr);
  }
  handlersInstalled = true;
}

}  // namespace

bool enterRawMode(int inputFd, int outputFd) {
  if (!screenActive && outputFd >= 0 && isatty(outputFd)) {
    screenFd = outputFd;
    installHandlers();
    screenActive = 1;
  }
  if (active) return true;
  termios mode{};
  if (inputFd < 0 || !isatty(inputFd) || tcgetattr(inputFd, &mode) != 0) return false;
  savedMode = mode;
  // The keys reach the program as the PC keyboard gave them: no echo, no line editing, no
  // signals from Ctrl-C, Ctrl-Z or Ctrl-\, no flow control on Ctrl-S/Ctrl-Q, no literal-next on
  // Ctrl-V, and Enter stays CR. Reads return at once with what is there.
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  terminalFd = inputFd;
  installHandlers();
  active = 1;
  if (tcsetattr(inputFd, TCSANOW, &mode) != 0) {
    active = 0;
    return false;
  }
  return true;
}

void restoreTerminal() { restoreTerminal(screenFd, {}); }

bool restoreTerminal(int fd, std::string_view lastPaint) {
  if (active) {
    active = 0;
    if (!terminalHungUp(terminalFd)) tcsetattr(terminalFd, TCSANOW, &savedMode);
  }
  if (!screenActive || fd != screenFd) return false;
  screenActive = 0;
  if (terminalHungUp(screenFd)) return true;  // nobody sees a gone terminal
  // Raw mode leaves the output's processing as it was, so the paint made for the raw terminal
  // shows the same after the modes are back.
  writeTidily(screenFd, lastPaint, LEAVE_SCREEN);
  return true;
}

bool terminalHungUp(int fd) {
  pollfd p{fd, POLLIN | POLLOUT, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR)) != 0;
}

bool rawModeActive() { return active != 0; }

}  // namespace cdy
