#include "door/door.h"

namespace cdy {

void Door::showNotice(std::string_view text) {
  screen.write(text);
  screen.write("\r\n");
  if (paint) paint();
}

void Door::wait(std::chrono::milliseconds duration) {
  if (clock != nullptr) {
    clock->delay(duration);
    return;
  }
  SystemClock systemClock;
  systemClock.delay(duration);
}

}  // namespace cdy
