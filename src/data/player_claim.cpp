/*
 * Gives a visit exclusive hold of one player through a one-byte OS lock in the shared claim file.
 * Claiming and asking both turn the player file name and record number into the same byte, so they
 * meet on it. Claiming keeps the locked descriptor in its result, while asking only tests the byte
 * and holds nothing afterwards.
 */
#include "data/player_claim.h"

#include <fcntl.h>

#include <cerrno>

#include "base/ascii.h"
#include "data/file_sets.h"
#include "data/lock_files.h"

namespace cdy {
namespace {

// One range per player file (high in the file, where claims have always been).
constexpr off_t CLAIMS_FROM = off_t{1} << 62;
constexpr off_t CLAIMS_PER_FILE = off_t{1} << 16;

// Record 3 of the test set's player file gives 2^62 + 65536 + 3, and of any other file 2^62 + 3.
// Records must stay below 65536, or the two ranges would overlap.
off_t claimByte(std::string_view playerFileName, int record) {
  off_t file = sameIgnoringCase(playerFileName, TEST_FILE_SET.playerFile) ? 1 : 0;
  return CLAIMS_FROM + file * CLAIMS_PER_FILE + record;
}

flock claimRegion(std::string_view playerFileName, int record, short type) {
  flock region{};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = claimByte(playerFileName, record);
  region.l_len = 1;
  return region;
}

std::string claimFilePath(std::string_view directory) {
  std::string path = directory.empty() ? std::string() : std::string(directory) + "/";
  return path + std::string(CLAIM_FILE_NAME);
}

}  // namespace

ClaimResult claimPlayer(Console& console, std::string_view playerFileName, int record) {
  ClaimResult result;
  std::string path = claimFilePath("");
  OpenedLockFile opened = openLockFile(path);
  if (!opened.problem.empty()) {
    result.outcome = ClaimResult::Outcome::Unusable;
    result.problem = opened.problem;
    return result;
  }
  flock region = claimRegion(playerFileName, record, F_WRLCK);
  if (systemCalls().lock(opened.file.fd(), F_OFD_SETLK, &region) == 0) {
    // The lock belongs to this open file description, so the descriptor must move into the claim:
    // closing it here would release the player.
    result.claim = PlayerClaim(std::move(opened.file));
  } else if (errno == EAGAIN || errno == EACCES) {
    result.outcome = ClaimResult::Outcome::HeldElsewhere;
  } else if (locksUnsupported(errno)) {
    noteNoLocks(console, path);
  } else {
    result.outcome = ClaimResult::Outcome::Unusable;
    result.problem = lockCallProblem(path, errno);
  }
  return result;
}

bool playerClaimed(std::string_view directory, std::string_view playerFileName, int record) {
  OpenedLockFile opened = openLockFile(claimFilePath(directory));
  if (!opened.problem.empty()) return false;
  // F_OFD_GETLK takes no lock: it sets the type to F_UNLCK when a write lock could be had, and
  // otherwise describes the lock in the way.
  flock region = claimRegion(playerFileName, record, F_WRLCK);
  return systemCalls().lock(opened.file.fd(), F_OFD_GETLK, &region) == 0 &&
         region.l_type != F_UNLCK;
}

}  // namespace cdy
