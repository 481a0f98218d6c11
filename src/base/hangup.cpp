#include "base/hangup.h"

#include <csignal>

namespace cdy {
namespace {

volatile std::sig_atomic_t hangupFlag = 0;

void onHangupSignal(int) { hangupFlag = 1; }

}  // namespace

void installHangupHandlers() {
  struct sigaction action {};
  action.sa_handler = onHangupSignal;
  sigemptyset(&action.sa_mask);
  // Restarting keeps ordinary reads and writes from failing with EINTR; poll() is woken anyway.
  action.sa_flags = SA_RESTART;
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool hangupSignalled() { return hangupFlag != 0; }

void clearHangupSignal() { hangupFlag = 0; }

}  // namespace cdy
