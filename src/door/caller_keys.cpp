#include "door/caller_keys.h"

#include <poll.h>

#include <chrono>

#include "door/status_line.h"

namespace cdy {

char takeCallerKey(Door& door, KeyDecoder::Time now) {
  KeyDecoder& keys = door.callerKeys;
  for (;;) {
    // Bytes are taken up to the next whole key: what the caller typed ahead waits on the line.
    while (!keys.hasKey() && door.port->byteWaiting()) keys.feed(door.port->receiveByte(), now);
    keys.expire(now);
    if (!keys.hasKey()) return 0;
    while (keys.hasKey()) {
      if (uint8_t key = keys.nextKey(); key != 0) return static_cast<char>(key);
      if (char letter = arrowLetter(keys.nextKey(), door.in.redrawContext); letter != 0)
        return letter;
    }
  }
}

char takeCallerKey(Door& door) {
  using Steady = std::chrono::steady_clock;
  char key = takeCallerKey(door, Steady::now());
  while (key == 0 && door.callerKeys.holding()) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(door.callerKeys.deadline() - Steady::now());
    if (left.count() > 0) {
      pollfd line{door.port->waitDescriptor(), POLLIN, 0};
      ::poll(&line, line.fd >= 0 ? 1 : 0, static_cast<int>(left.count()));
    }
    key = takeCallerKey(door, Steady::now());
  }
  return key;
}

}  // namespace cdy
