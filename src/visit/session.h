#pragma once
// One academy visit: the door layer, the visit's values and records, and the exit procedures.

#include "base/ending.h"
#include "data/player_claim.h"
#include "door/door.h"
#include "visit/visit.h"

namespace cdy {

struct Session {
  explicit Session(DoorPorts ports = {})
      : door(ports, CallerTexts{[this] { return visit.player.alias.text(); },
                                [this] { return visit.player.pocketMoney; },
                                [this] { return visit.player.userName.text(); }}) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The console of the data accesses a session makes: its door's.
  operator Console&() { return door; }

  // The door shows the visitor as the visit's record has it at the moment it is shown.
  Door door;
  Visit visit;
  ExitChain exits;
  PlayerClaim claim;  // the visitor claimed for this visit, against a visit on another node
};

}  // namespace cdy
