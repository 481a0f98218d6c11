#pragma once
// One player on one node: a visit claims its player for as long as it runs with an OS lock on a
// byte of the claim file the nodes share ("cdy.clm"), one byte per player of each player file.
// The claims have a file of their own, apart from the accesses' "cdy.lck": a visit keeps its
// claim's descriptor open all along, and on a share a file some process keeps open can keep a
// lock its holder let go (see the shared-file helper's waits).
// The lock goes with the process that holds it (a killed node's claim is released by the system,
// on a local disk and on a network filesystem alike), so no claim is ever left behind.

#include <optional>
#include <string_view>

#include "base/system_calls.h"

namespace cdy {

inline constexpr std::string_view CLAIM_FILE_NAME = "cdy.clm";

class [[nodiscard]] PlayerClaim {
 public:
  PlayerClaim() = default;
  explicit PlayerClaim(FileHandle lockFile) : lockFile_(std::move(lockFile)) {}
  bool held() const { return lockFile_.valid(); }

 private:
  FileHandle lockFile_;  // the claim lasts while this descriptor is open
};

// Claims record `record` of the player file `playerFileName` in the current directory; none when
// another visit, on this machine or another, holds it. A directory that cannot hold the lock
// file gives an empty claim: the visit goes on, unclaimed, as it did before claims.
std::optional<PlayerClaim> claimPlayer(std::string_view playerFileName, int record);
// Whether a visit holds that claim now, in the data directory `directory` (pxhost's menu asks
// before it starts one).
bool playerClaimed(std::string_view directory, std::string_view playerFileName, int record);

}  // namespace cdy
