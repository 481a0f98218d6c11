#pragma once
// The sysop's console as the layers below the door see it: a notice line shown at once, and a
// wait. The door implements it on its local screen and clock; the data layer reports a missing
// or unopenable file and waits for a busy lock through it.

#include <chrono>
#include <string_view>

#include "base/clock.h"

namespace cdy {

class Console {
 public:
  virtual ~Console() = default;
  // One line of plain text (backtick codes are written as they are), shown at once.
  virtual void showNotice(std::string_view line) = 0;
  // Waits, after letting what was shown so far go out.
  virtual void wait(std::chrono::microseconds duration) = 0;
  // The steady time of the console's clock, for the patience of a wait.
  virtual Instant steadyNow() = 0;
  // Lets what was shown so far go out now, ahead of a wait that does not go through wait().
  virtual void flush() {}
  // Waits while another node holds the shared file `file`; `waited` is how long this access has
  // waited for it so far. A plain wait here; the door also watches its caller and time limit and
  // says so when the wait grows long.
  virtual void waitForOtherNode(std::string_view file, std::chrono::microseconds duration,
                                std::chrono::microseconds waited) {
    (void)file;
    (void)waited;
    wait(duration);
  }
};

}  // namespace cdy
