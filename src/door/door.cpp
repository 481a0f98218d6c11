#include "door/door.h"

#include "door/output.h"

namespace cdy {

void Door::showNotice(std::string_view text) {
  screen.write(text);
  screen.write("\r\n");
  if (paint) paint();
}

void Door::flush() { flushCaller(*this); }

void Door::wait(std::chrono::microseconds duration) {
  flushCaller(*this);  // the caller sees what was shown before the pause
  clock->delay(duration);
}

Instant Door::steadyNow() { return clock->steadyNow(); }

}  // namespace cdy
