/*
 * Grants and queries claims on players through one-byte write locks in a shared file. Both
 * operations find the byte through claimByte, so they look at the same place. A lock belongs to
 * the open file description, so a claim lasts while the returned PlayerClaim keeps its descriptor.
 */
#include "data/player_claim.h"

#include <fcntl.h>

#include <cerrno>

#include "base/ascii.h"
#include "data/file_sets.h"

namespace cdy {
namespace {

// One range per player file (high in the file, where claims have always been).
constexpr off_t CLAIMS_FROM = off_t{1} << 62;
// A record number must stay below 65536 to keep out of the next file's range; record 5 of the test
// file lies at 2^62 + 65541.
constexpr off_t CLAIMS_PER_FILE = off_t{1} << 16;

off_t claimByte(std::string_view playerFileName, int record) {
  off_t file = sameIgnoringCase(playerFileName, TEST_FILE_SET.playerFile) ? 1 : 0;
  return CLAIMS_FROM + file * CLAIMS_PER_FILE + record;
}

flock claimRegion(std::string_view playerFileName, int record, short type) {
  // Zeroed because the F_OFD commands require l_pid to be 0.
  flock region{};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = claimByte(playerFileName, record);
  region.l_len = 1;
  return region;
}

FileHandle openLockFile(std::string_view directory = "") {
  std::string path = directory.empty() ? std::string() : std::string(directory) + "/";
  return openFile(path + std::string(CLAIM_FILE_NAME), O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
}

}  // namespace

std::optional<PlayerClaim> claimPlayer(std::string_view playerFileName, int record) {
  FileHandle file = openLockFile();
  if (!file.valid()) return PlayerClaim();
  flock region = claimRegion(playerFileName, record, F_WRLCK);
  // This command does not wait for a held lock but fails at once. On success the handle moves into
  // the claim, since closing it would drop the lock.
  if (::fcntl(file.fd(), F_OFD_SETLK, &region) == 0) return PlayerClaim(std::move(file));
  if (errno == EAGAIN || errno == EACCES) return std::nullopt;
  return PlayerClaim();  // a filesystem without these locks: unclaimed, as before
}

bool playerClaimed(std::string_view directory, std::string_view playerFileName, int record) {
  FileHandle file = openLockFile(directory);
  if (!file.valid()) return false;
  flock region = claimRegion(playerFileName, record, F_WRLCK);
  // F_OFD_GETLK takes no lock: it overwrites region with a conflicting one, or sets l_type to
  // F_UNLCK when there is none.
  return ::fcntl(file.fd(), F_OFD_GETLK, &region) == 0 && region.l_type != F_UNLCK;
}

}  // namespace cdy
