#pragma once
// A pseudo-terminal pair for tests of the terminal code: the slave stands for the sysop's
// terminal, the master for the person at it. What the program wrote is read from the master with
// the waits of support/waits.h.

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "support/waits.h"

namespace cdy::testing {

struct Pty {
  int master = -1;
  int slave = -1;

  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    const char* name = ptsname(master);
    if (name) slave = open(name, O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool ok() const { return master >= 0 && slave >= 0; }
  // Raw slave, as the program's terminal code leaves it for the visit.
  void makeRaw() const {
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    tcsetattr(slave, TCSANOW, &t);
  }
  void type(std::string_view bytes) const {
    ssize_t n = write(master, bytes.data(), bytes.size());
    (void)n;
  }
};

}  // namespace cdy::testing
