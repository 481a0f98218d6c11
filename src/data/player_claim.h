#pragma once
// One player on one node: a visit claims its player for as long as it runs with an OS lock on a
// byte of the claim file the nodes share ("cdy.clm", lock_files.h), one byte per player of each
// player file. The claims have a file of their own, apart from the accesses' "cdy.lck": a visit
// keeps its claim's descriptor open all along, and on a share a file some process keeps open can
// keep a lock its holder let go (see the shared-file helper's waits).
// The lock goes with the process that holds it (a killed node's claim is released by the system,
// on a local disk and on a network filesystem alike), so no claim is ever left behind.

#include <string>
#include <string_view>

#include "base/console.h"
#include "base/system_calls.h"

namespace cdy {

class [[nodiscard]] PlayerClaim {
 public:
  PlayerClaim() = default;
  explicit PlayerClaim(FileHandle lockFile) : lockFile_(std::move(lockFile)) {}
  bool held() const { return lockFile_.valid(); }

 private:
  FileHandle lockFile_;  // the claim lasts while this descriptor is open
};

struct ClaimResult {
  enum class Outcome {
    Claimed,        // the claim is held (empty only where the filesystem has no locks)
    HeldElsewhere,  // another visit, on this machine or another, holds the player
    Unusable,       // the claim file cannot be used: `problem` says why and the fix
  };
  Outcome outcome = Outcome::Claimed;
  PlayerClaim claim;
  std::string problem;
};

// Claims record `record` of the player file `playerFileName` in the current directory. A
// filesystem without locks gives an empty claim, said once on the console: the visit goes on as
// the game's other programs do, apart by the dot-locks alone.
[[nodiscard]] ClaimResult claimPlayer(Console& console, std::string_view playerFileName,
                                      int record);
// Whether a visit holds that claim now, in the data directory `directory` (pxhost's menu asks
// before it starts one); false when it cannot be told (the visit then tells).
bool playerClaimed(std::string_view directory, std::string_view playerFileName, int record);

}  // namespace cdy
