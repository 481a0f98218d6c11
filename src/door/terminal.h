#pragma once
// The sysop's terminal for the visit: raw keys (no echo, no line editing, Ctrl-C arrives as the
// key 3), restored on every ending: a normal return, an exception, exit(), and the fatal signals
// (SIGSEGV, SIGABRT, SIGBUS, SIGFPE) and the signals sent to stop the program (SIGINT, SIGQUIT,
// SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ), after which the signal goes on to its former
// action. The hang-up signals are not handled here: they end the visit as a lost carrier does.

#include <string_view>

namespace cdy {

// Puts the terminal on `inputFd` into raw mode and remembers how to restore it; `outputFd` (when
// a terminal, whether or not the input is one) gets the colours reset, the cursor shown and
// moved below the screen at the end. False, and the input left alone, when `inputFd` is not a
// terminal.
bool enterRawMode(int inputFd, int outputFd);

// Puts the terminal back as it was found; a terminal that has hung up is left alone. Safe to call
// more than once and from a signal handler.
void restoreTerminal();
// The same at the visit's end, with the sysop's screen's last paint for output terminal `fd`: the
// paint and the bytes that tidy the terminal go in one write. False, and nothing written, when
// `fd` is not the output terminal to tidy (the paint is then the caller's to write).
bool restoreTerminal(int fd, std::string_view lastPaint);

// Whether the terminal (or pipe, or socket) on `fd` has hung up: its other side is gone.
bool terminalHungUp(int fd);

bool rawModeActive();

// Raw mode for the lifetime of the object.
class RawTerminal {
 public:
  RawTerminal(int inputFd, int outputFd) : active_(enterRawMode(inputFd, outputFd)) {}
  ~RawTerminal() { restoreTerminal(); }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;
  bool active() const { return active_; }

 private:
  bool active_;
};

}  // namespace cdy
