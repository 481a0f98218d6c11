#include "door/caller_keys.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

#include "door/key_contexts.h"

namespace cdy {

char takeCallerKey(Door& door, KeyDecoder::Time now) {
  KeyDecoder& keys = door.callerKeys();
  for (;;) {
    // Bytes are taken up to the next whole key: what the caller typed ahead waits on the line.
    while (!keys.hasKey() && door.line().byteWaiting()) keys.feed(door.line().receiveByte(), now);
    keys.expire(now);
    if (!keys.hasKey()) return 0;
    while (keys.hasKey()) {
      if (uint8_t key = keys.nextKey(); key != 0) return static_cast<char>(key);
      if (char letter = arrowLetter(keys.nextKey(), door.input().context()); letter != 0)
        return letter;
    }
  }
}

char takeCallerKey(Door& door) {
  Clock& clock = door.clock();
  char key = takeCallerKey(door, clock.steadyNow());
  while (key == 0 && door.callerKeys().holding()) {
    int left = millisecondsUntil(door.callerKeys().deadline(), clock.steadyNow());
    if (left > 0) waitForCaller(door, std::chrono::milliseconds(left));
    key = takeCallerKey(door, clock.steadyNow());
  }
  return key;
}

void waitForCaller(Door& door, std::chrono::milliseconds limit) {
  Transport& line = door.line();
  // A wait that ran out tells nothing: the line's own throttle decides its next look.
  if (short seen = door.clock().waitFor(line.waitDescriptor(), POLLIN, limit); seen != 0)
    line.waitEnded(seen);
}

std::chrono::milliseconds callerEscapeWait(std::optional<std::chrono::microseconds> roundTrip) {
  using std::chrono::milliseconds;
  if (!roundTrip) return KeyDecoder::CALLER_ESCAPE_WAIT;
  // A 120 ms round trip gives 290 ms; 20 ms gives 90, raised to 150.
  milliseconds wait = std::chrono::ceil<milliseconds>(2 * *roundTrip) + milliseconds(50);
  return std::clamp(wait, CALLER_ESCAPE_FLOOR, CALLER_ESCAPE_CEILING);
}

}  // namespace cdy
