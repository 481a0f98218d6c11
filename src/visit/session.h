#pragma once
// One academy visit: the door layer, the visit's values and records, and the exit procedures.

#include "base/ending.h"
#include "door/door.h"
#include "visit/visit.h"

namespace cdy {

struct Session {
  Session() { door.player = &visit.player; }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Door door;
  Visit visit;
  ExitChain exits;
};

}  // namespace cdy
