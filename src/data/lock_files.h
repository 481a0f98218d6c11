#pragma once
// The two files every node of the academy locks in the data directory: "cdy.lck", a byte of
// which each access to a shared file holds (shared_file.h), and "cdy.clm", a byte of which each
// visit holds for its player (player_claim.h). A node that cannot use them must not go on
// without: it would break a live node's lock as stale, or play a player another node plays, and
// lose what the other saves. So each is a regular file (made when missing, never through a link)
// that the doors' user can read and write, and a lock that cannot be taken for any reason but a
// filesystem without such locks is an error naming the file, why, and the fix. Where the
// filesystem has no locks at all (some network shares), the lock files beside the data files
// keep the nodes apart alone, as they do for the game's other programs; that is said once.

#include <optional>
#include <string>
#include <string_view>

#include "base/console.h"
#include "base/system_calls.h"

namespace cdy {

inline constexpr std::string_view OS_LOCK_FILE_NAME = "cdy.lck";
inline constexpr std::string_view CLAIM_FILE_NAME = "cdy.clm";

// A lock file opened for its locks, or why it could not be.
struct OpenedLockFile {
  FileHandle file;
  std::string problem;  // empty when `file` is open
};
OpenedLockFile openLockFile(const std::string& path);

// Whether a lock call failed because the filesystem has no such locks (so the dot-locks alone
// are left), as opposed to one that must stop the node.
bool locksUnsupported(int error);
// The sysop's notice for a lock call on `path` that failed with `error`.
std::string lockCallProblem(const std::string& path, int error);
// Once per process, the first time a lock file turns out to lie where there are no locks.
void noteNoLocks(Console& console, const std::string& path);

// The first of the lock files in `directory` ("" for the current one) that cannot be used now,
// as its notice; none when both can be (or lie where there are no locks). A visit asks before it
// starts, so its caller can be told.
std::optional<std::string> lockFilesProblem(std::string_view directory = "");

// What the caller reads when the academy cannot keep its nodes apart.
inline constexpr std::string_view LOCKS_UNUSABLE_FOR_CALLER =
    "The academy cannot use its files just now. Please tell the sysop.";

}  // namespace cdy
