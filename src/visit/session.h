#pragma once
// One academy visit: the door layer, the visit's values and records, and the exit procedures.

#include "base/ending.h"
#include "data/player_claim.h"
#include "door/door.h"
#include "visit/visit.h"

namespace cdy {

struct Session {
  Session() {
    door.caller.alias = [this] { return visit.player.alias.text(); };
    door.caller.pocketMoney = [this] { return visit.player.pocketMoney; };
    door.caller.userName = [this] { return visit.player.userName.text(); };
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The console of the data accesses a session makes: its door's.
  operator Console&() { return door; }

  Door door;
  Visit visit;
  ExitChain exits;
  PlayerClaim claim;  // the visitor claimed for this visit, against a visit on another node
};

}  // namespace cdy
