#include "door/caller_keys.h"

#include "door/status_line.h"

namespace cdy {

char takeCallerKey(Door& door, KeyDecoder::Time now) {
  KeyDecoder& keys = door.callerKeys;
  while (door.port->byteWaiting()) keys.feed(door.port->receiveByte(), now);
  keys.expire(now);
  while (keys.hasKey()) {
    if (uint8_t key = keys.nextKey(); key != 0) return static_cast<char>(key);
    if (char letter = arrowLetter(keys.nextKey(), door.in.redrawContext); letter != 0)
      return letter;
  }
  return 0;
}

}  // namespace cdy
