#include "data/shared_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/ending.h"
#include "base/file_names.h"

namespace cdy {
namespace {

constexpr std::chrono::milliseconds LOCK_WAIT{50};
constexpr int STALE_AFTER_WAITS = 9;
constexpr mode_t NEW_FILE_MODE = 0666;
constexpr mode_t PERMISSION_BITS = 07777;
// Between tries of a busy OS lock: short at first (an access is over in well under a
// millisecond on a local disk), longer while the holder keeps it (a share, a stopped node).
constexpr std::chrono::microseconds OS_LOCK_FIRST_POLL{200};
constexpr std::chrono::microseconds OS_LOCK_LONGEST_POLL{10000};
// On an SMB share, past this the wait goes on with the lock file closed, OS_LOCK_CLOSED_WAIT
// between the tries (longer than the client keeps a closed file open on the server, a second by
// default).
constexpr std::chrono::seconds OS_LOCK_OPEN_WAIT{2};
constexpr std::chrono::milliseconds OS_LOCK_CLOSED_WAIT{1500};
// The byte of a data file itself that an access locks while it has the file open on an NFSv3
// share. The file's data never reaches it, so the lock keeps nothing from anyone; it is there
// because an NFS client re-reads a file whose lock it takes and writes back what it holds when
// the lock goes, so the access reads what the last node wrote.
constexpr off_t COHERENCE_LOCK_OFFSET = off_t{1} << 62;

const char* const NOT_EXIST_ENDING = " Does Not Exist!";
const char* const NOT_A_FILE_ENDING =
    " is not a regular file: left as it is, no error log written.";
const char* const LINKED_ENDING =
    " has other names (hard links): left as it is, no error log written.";
const char* const TEMPORARY_SUFFIX = ".tmp";
const char* const REMOVE_IT = "remove it or move it away";
const char* const OTHER_NAMES = "a file with other names (hard links)";
const char* const OWN_NAME = "give it a name of its own (copy it, then move the copy over it)";
const char* const NO_DATA_FILE = "it cannot be used as a data file";

using Identity = FileLock::Identity;

Identity identityOf(const struct stat& info) {
  return Identity{info.st_dev, info.st_ino, static_cast<int64_t>(info.st_mtim.tv_sec),
                  static_cast<int64_t>(info.st_mtim.tv_nsec), true};
}

std::optional<Identity> identityOfPath(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return identityOf(info);
}

std::string directoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseNameOf(const std::string& path) { return path.substr(directoryOf(path).size()); }

bool keptInMachineName(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// The OS lock: one byte of the directory's lock file, chosen by the lock name, held through an
// open file description so that closing any other descriptor never drops it.
off_t osLockOffset(const std::string& lockPath) {
  std::string key = upperCaseString(lockPath.substr(directoryOf(lockPath).size()));
  uint64_t hash = 14695981039346656037ull;
  for (char c : key) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return static_cast<off_t>(hash & 0x3FFFFFFFFFFFFFFFull);
}

// The OS-lock bytes this process holds. A second lock on a byte already held, through another
// open file description, would wait for this process itself: it is not taken.
std::multiset<off_t>& heldOsBytes() {
  static std::multiset<off_t> bytes;
  return bytes;
}

// A lock of `type` on the one byte at `offset`.
struct flock oneByte(short type, off_t offset) {
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = offset;
  region.l_len = 1;
  return region;
}

bool onSmbShare(const FileHandle& file) {
  constexpr long SMB_CLIENT = 0xFF534D42;
  constexpr long SMB2_CLIENT = 0xFE534D42;
  struct statfs info {};
  if (::fstatfs(file.fd(), &info) != 0) return false;
  long type = static_cast<long>(info.f_type);
  return type == SMB_CLIENT || type == SMB2_CLIENT;
}

// A lock file this node cannot use ends the program as a data file that cannot be opened does:
// going on without its lock could break a live node's lock as stale.
[[noreturn]] void endForLockFile(Console& console, const std::string& problem) {
  console.showNotice(problem);
  endProgram(11);
}

// Waits for the byte while another of our nodes holds it, however long that is: the byte is
// released when its holder ends (on a share, when its machine's lease or session ends), so a
// held byte is a live holder, and an access that went on without it could overlap one. The
// console shows the caller what was shown so far and, when the wait grows long, why.
//
// On an SMB share a long wait goes on with the file closed between the tries. The SMB client
// shares one open of the file on the server among all of a machine's processes, and the server
// may keep a lock that one of them let go (or was killed holding) for as long as that open
// lasts: it ends only when no process of the machine has the file open for a while.
FileHandle takeOsLock(Console& console, std::string_view fileName, const std::string& lockPath,
                      off_t offset) {
  const std::string path = directoryOf(lockPath) + std::string(OS_LOCK_FILE_NAME);
  struct flock region = oneByte(F_WRLCK, offset);
  std::chrono::microseconds poll = OS_LOCK_FIRST_POLL;
  std::chrono::microseconds waited{0};
  std::optional<bool> closeBetweenTries;  // decided once the wait is long
  for (;;) {
    OpenedLockFile opened = openLockFile(path);
    if (!opened.problem.empty()) endForLockFile(console, opened.problem);
    FileHandle file = std::move(opened.file);
    for (;;) {
      if (systemCalls().lock(file.fd(), F_OFD_SETLK, &region) == 0) return file;
      int error = errno;
      bool busy = error == EAGAIN || error == EACCES || error == EINTR;
      if (!busy) {
        if (!locksUnsupported(error)) endForLockFile(console, lockCallProblem(path, error));
        noteNoLocks(console, path);
        return {};  // a filesystem without these locks: the dot-lock alone
      }
      if (waited >= OS_LOCK_OPEN_WAIT && !closeBetweenTries) closeBetweenTries = onSmbShare(file);
      if (closeBetweenTries.value_or(false)) break;
      console.waitForOtherNode(fileName, poll, waited);
      waited += poll;
      poll = std::min(poll * 2, OS_LOCK_LONGEST_POLL);
    }
    (void)file.close();  // nothing written
    console.waitForOtherNode(fileName, OS_LOCK_CLOSED_WAIT, waited);
    waited += OS_LOCK_CLOSED_WAIT;
  }
}

// Whether the files of `device` are on an NFS mount of version 2 or 3, read once per device
// from this process's mount table.
bool wantsCoherenceLock(dev_t device) {
  static std::map<dev_t, bool> known;
  auto it = known.find(device);
  if (it != known.end()) return it->second;
  std::string table;
  FileHandle mounts = openFile("/proc/self/mountinfo", O_RDONLY);
  if (mounts.valid()) (void)readToEnd(mounts.fd(), table);
  return known[device] = mountNeedsCoherenceLock(table, device);
}

// The coherence lock on a data file just opened, before anything is read (see
// COHERENCE_LOCK_OFFSET), where the file is on an NFS mount of version 2 or 3: there the
// client's check at the open rests on the server's timestamps, which can miss a change made in
// the same tick. An NFSv4 client checks the server's change attribute and an SMB client holds a
// lease, so neither needs it (and an NFS-Ganesha server was seen to crash under these locks
// over NFSv4.1). Held until the file is closed; where it cannot be had nothing changes.
// The status of an open file, asked once after the open for all that depends on it; none for an
// unopened file or a failed call.
std::optional<struct stat> statusOf(const FileHandle& file) {
  struct stat info {};
  if (!file.valid() || systemCalls().fstat(file.fd(), &info) != 0) return std::nullopt;
  return info;
}

void takeCoherenceLock(const FileHandle& file, const std::optional<struct stat>& info,
                       int openFlags) {
  if (!info || !wantsCoherenceLock(info->st_dev)) return;
  short type = (openFlags & O_ACCMODE) == O_WRONLY ? F_WRLCK : F_RDLCK;
  struct flock region = oneByte(type, COHERENCE_LOCK_OFFSET);
  (void)systemCalls().lock(file.fd(), F_OFD_SETLK, &region);
}

[[noreturn]] void endAsMissing(Console& console, std::string_view fileName) {
  console.showNotice(std::string(fileName) + NOT_EXIST_ENDING);
  ErrorLog log = ErrorLog::open(console, ERROR_LOG_NAME, 1);
  log.empty();
  endProgram(0);
}

// A name beside the lock file for claiming it, unique among every machine's nodes.
std::string claimName(const std::string& lockPath) {
  static long claims = 0;
  return lockPath + "." + machineName() + "." + std::to_string(::getpid()) + "-" +
         std::to_string(++claims) + ".brk";
}

// Breaks the watched lock file when it is still that file; a newer lock is put back.
void breakStaleLock(const std::string& lockOnDisk, const Identity& watched) {
  SystemCalls& calls = systemCalls();
  std::string claimed = claimName(lockOnDisk);
  if (calls.rename(lockOnDisk.c_str(), claimed.c_str()) != 0) return;  // gone meanwhile
  std::optional<Identity> got = identityOfPath(claimed);
  if (got && *got == watched) {
    calls.unlink(claimed.c_str());
    ++lockStatistics().staleLocksBroken;
    return;
  }
  ++lockStatistics().locksPutBack;
  // Back under its name unless a newer lock took the name meanwhile.
  if (calls.link(claimed.c_str(), lockOnDisk.c_str()) != 0 && errno != EEXIST) {
    calls.rename(claimed.c_str(), lockOnDisk.c_str());
    return;
  }
  calls.unlink(claimed.c_str());
}

// Waits while a lock file exists, then creates it. Returns 0 with the new lock's identity, or
// the error that kept it from being created.
int takeDotLock(Console& console, const std::string& lockPath, Identity& created) {
  Identity watched;
  int waits = 0;
  for (;;) {
    std::optional<std::string> existing = resolveFileName(lockPath);
    if (!existing) {
      FileHandle lock = openFile(lockPath, O_WRONLY | O_CREAT | O_EXCL, NEW_FILE_MODE);
      if (lock.valid()) {
        struct stat info {};
        if (systemCalls().fstat(lock.fd(), &info) == 0) {
          created = identityOf(info);
        } else if (std::optional<Identity> made = identityOfPath(lockPath)) {
          created = *made;
        }
        (void)lock.close();  // an empty file: nothing written that a failed close could lose
        return 0;
      }
      if (lock.error() != EEXIST) return lock.error() == 0 ? EIO : lock.error();
      // Something that is not a lock file (a directory, a link) in its place is never removed
      // by its holder: report it as a failed lock instead of waiting for it.
      struct stat info {};
      if (::lstat(lockPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return EEXIST;
      continue;  // another node was quicker: wait for it
    }
    std::optional<Identity> seen = identityOfPath(*existing);
    if (!seen) continue;  // removed meanwhile
    if (!(*seen == watched)) {
      watched = *seen;
      waits = 0;
    }
    console.wait(LOCK_WAIT);
    if (++waits == STALE_AFTER_WAITS) {
      breakStaleLock(*existing, watched);
      waits = 0;
    }
  }
}

std::string onDiskName(std::string_view fileName) {
  return resolveFileName(fileName).value_or(std::string(fileName));
}

// The temporary file of this process for a rewrite of `path`: "<name>.<machine>.<pid>.tmp".
std::string ownTemporaryName(const std::string& path) {
  return path + "." + machineName() + "." + std::to_string(::getpid()) + TEMPORARY_SUFFIX;
}

// The process id in a temporary file's name made on this machine for `base`
// ("Highs.dat.node3.417.tmp" gives 417 on node3), or in one without a machine's name, which an
// earlier version made ("Highs.dat.417.tmp"); none for any other name, a temporary file of
// another machine's included: only that machine can tell whether its writer is gone.
std::optional<pid_t> temporaryOwner(std::string_view entry, std::string_view base) {
  std::string_view suffix = TEMPORARY_SUFFIX;
  if (entry.size() <= base.size() + 1 + suffix.size()) return std::nullopt;
  if (upperCaseString(entry.substr(0, base.size())) != upperCaseString(base)) return std::nullopt;
  if (entry[base.size()] != '.' || !entry.ends_with(suffix)) return std::nullopt;
  std::string_view digits = entry.substr(base.size() + 1);
  digits.remove_suffix(suffix.size());
  if (std::size_t dot = digits.rfind('.'); dot != std::string_view::npos) {
    if (digits.substr(0, dot) != machineName()) return std::nullopt;
    digits.remove_prefix(dot + 1);
  }
  if (digits.empty()) return std::nullopt;
  long pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9' || pid > 0x3FFFFFFF) return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  return static_cast<pid_t>(pid);
}

// Temporary files of earlier rewrites of `path` whose writer is gone (killed mid-write): this
// process's own name, or one whose process no longer runs on this machine. The caller holds the
// file's lock, so no live writer of ours is using them.
void removeLeftoverTemporaries(const std::string& path) {
  std::string directory = directoryOf(path);
  std::string base = baseNameOf(path);
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(dir)) {
    std::optional<pid_t> owner = temporaryOwner(entry->d_name, base);
    if (owner && (*owner == ::getpid() || (::kill(*owner, 0) != 0 && errno == ESRCH)))
      leftovers.push_back(directory + entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& leftover : leftovers) systemCalls().unlink(leftover.c_str());
}

// After a rename: the directory entry itself made durable. A failure here is not reported: the
// new content is in place either way.
void syncDirectoryOf(const std::string& path) {
  std::string directory = directoryOf(path);
  FileHandle dir = openFile(directory.empty() ? "." : directory, O_RDONLY | O_DIRECTORY);
  if (!dir.valid()) return;
  systemCalls().fsync(dir.fd());
  (void)dir.close();
}

// A link whose file is not there: a name free for a new file to take.
bool leadsNowhere(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
         ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

// The file a link leads to; none when `path` is no link (or leads nowhere).
std::optional<std::string> linkTarget(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return std::nullopt;
  char* target = ::realpath(path.c_str(), nullptr);
  if (target == nullptr) return std::nullopt;
  std::string resolved(target);
  std::free(target);
  return resolved;
}

// A new content takes the old file's owner and group, as far as this process may give them (the
// group alone when it is one of ours, neither otherwise), then its permission bits: nodes and
// the host running as other users of a shared group keep their access.
void takeOwnershipAndPermissions(const FileHandle& file, const std::string& oldPath) {
  struct stat old {};
  if (::stat(oldPath.c_str(), &old) != 0) return;
  SystemCalls& calls = systemCalls();
  if (calls.fchown(file.fd(), old.st_uid, old.st_gid) != 0)
    calls.fchown(file.fd(), static_cast<uid_t>(-1), old.st_gid);
  calls.fchmod(file.fd(), old.st_mode & PERMISSION_BITS);
}

bool isRegular(const FileHandle& file) {
  struct stat info {};
  return systemCalls().fstat(file.fd(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string typeName(mode_t mode);

// What an open data file is when it is not one to use: not a regular file, or, written in place,
// one with other names. None for an unopened file (its failure is the open's).
std::optional<OddFile> oddOpen(const std::optional<struct stat>& info, const std::string& path,
                               bool writtenInPlace) {
  if (!info) return std::nullopt;
  if (std::string type = typeName(info->st_mode); !type.empty())
    return OddFile{path, type, REMOVE_IT};
  if (writtenInPlace && info->st_nlink > 1) return OddFile{path, OTHER_NAMES, OWN_NAME};
  return std::nullopt;
}

// What a file type is called in a notice; empty for a regular file.
std::string typeName(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}

}  // namespace

std::optional<OddFile> oddFile(std::string_view fileName, Links links, bool writtenInPlace) {
  std::optional<std::string> path = resolveAnyEntry(fileName);
  struct stat info {};
  if (!path || ::lstat(path->c_str(), &info) != 0) return std::nullopt;
  if (S_ISLNK(info.st_mode)) {
    // A link that leads nowhere is as good as nothing: a new file takes the link's place.
    if (::stat(path->c_str(), &info) != 0) return std::nullopt;
    if (links == Links::Refused)
      return OddFile{*path, "a symbolic link", "put the file itself in its place"};
  }
  if (std::string type = typeName(info.st_mode); !type.empty())
    return OddFile{*path, type, REMOVE_IT};
  if (writtenInPlace && info.st_nlink > 1) return OddFile{*path, OTHER_NAMES, OWN_NAME};
  return std::nullopt;
}

std::string oddFileNotice(const OddFile& odd, std::string_view consequence) {
  return odd.path + " is " + odd.what + ": " + std::string(consequence) + "; " + odd.fix + ".";
}

const std::string& machineName() {
  static const std::string name = [] {
    char host[256] = {};
    std::string kept;
    if (::gethostname(host, sizeof host - 1) == 0) {
      for (const char* c = host; *c != '\0' && *c != '.' && kept.size() < 32; ++c)
        if (keptInMachineName(*c)) kept += *c;
    }
    return kept.empty() ? std::string("host") : kept;
  }();
  return name;
}

bool mountNeedsCoherenceLock(std::string_view mountInfo, dev_t device) {
  const std::string id = std::to_string(major(device)) + ":" + std::to_string(minor(device));
  bool wanted = false;  // the last mount of the device is the one its files are on
  while (!mountInfo.empty()) {
    std::size_t end = mountInfo.find('\n');
    std::string_view line = mountInfo.substr(0, end);
    mountInfo = end == std::string_view::npos ? std::string_view() : mountInfo.substr(end + 1);
    // "36 35 0:52 / /srv/bbs rw,relatime shared:1 - nfs server:/bbs rw,vers=3,..."
    std::size_t idStart = line.find(' ', line.find(' ') + 1);
    std::size_t separator = line.find(" - ");
    if (idStart == std::string_view::npos || separator == std::string_view::npos) continue;
    std::string_view rest = line.substr(idStart + 1);
    if (rest.substr(0, rest.find(' ')) != id) continue;
    std::string_view type = line.substr(separator + 3);
    wanted = type.substr(0, type.find(' ')) == "nfs";
  }
  return wanted;
}

LockStatistics& lockStatistics() {
  static LockStatistics statistics;
  return statistics;
}

namespace {
// The lock file's name beside the file as it is spelled on disk: the last character an "X".
std::string lockNameOf(std::string name) {
  if (!name.empty()) name.back() = 'X';
  return name;
}
}  // namespace

std::string lockName(std::string_view fileName) { return lockNameOf(onDiskName(fileName)); }

FileLock::FileLock(FileLock&& other) noexcept
    : lockPath_(std::move(other.lockPath_)),
      identity_(other.identity_),
      osOffset_(other.osOffset_),
      osLock_(std::move(other.osLock_)),
      error_(other.error_),
      held_(std::exchange(other.held_, false)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    releaseOsLock();
    lockPath_ = std::move(other.lockPath_);
    identity_ = other.identity_;
    osOffset_ = other.osOffset_;
    osLock_ = std::move(other.osLock_);
    error_ = other.error_;
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

FileLock::~FileLock() { releaseOsLock(); }

void FileLock::releaseOsLock() {
  if (!osLock_.valid()) return;
  auto it = heldOsBytes().find(osOffset_);
  if (it != heldOsBytes().end()) heldOsBytes().erase(it);
  (void)osLock_.close();
}

void FileLock::unlock() {
  if (!held_) return;
  held_ = false;
  // Only our own lock file goes; one that replaced it belongs to another node.
  if (identity_.known) {
    std::optional<Identity> now = identityOfPath(lockPath_);
    if (now && *now == identity_) systemCalls().unlink(lockPath_.c_str());
  }
  releaseOsLock();
}

FileLock lockFile(Console& console, std::string_view fileName, bool mustExist) {
  std::optional<std::string> onDisk = resolveFileName(fileName);
  FileLock lock;
  if (mustExist && !onDisk) {
    // Something other than a file under the name is no missing file: it is named, and the
    // access fails as a failed open does (its open is skipped, checkOpen reports it).
    std::optional<OddFile> odd = oddFile(fileName, Links::Followed, false);
    if (!odd) endAsMissing(console, fileName);
    console.showNotice(oddFileNotice(*odd, NO_DATA_FILE));
    lock.error_ = EISDIR;
    lock.held_ = true;
    return lock;
  }
  lock.lockPath_ = lockNameOf(onDisk.value_or(std::string(fileName)));
  lock.osOffset_ = osLockOffset(lock.lockPath_);
  if (heldOsBytes().count(lock.osOffset_) == 0) {
    lock.osLock_ = takeOsLock(console, fileName, lock.lockPath_, lock.osOffset_);
    if (lock.osLock_.valid()) heldOsBytes().insert(lock.osOffset_);
  }
  lock.error_ = takeDotLock(console, lock.lockPath_, lock.identity_);
  lock.held_ = true;
  return lock;
}

void checkOpen(Console& console, const FileLock& lock, bool opened, std::string_view tag) {
  if (opened && lock.error() == 0) return;
  std::string t(tag);
  console.showNotice("`%\xFE Error: Opening " + t + " file... Please notify Sysop.");
  console.showNotice("");
  console.showNotice(
      "`% \xFE"
      "Error: Opening " +
      t + " -- Exiting at Errorlevel 11");
  endProgram(11);
}

SharedFile::SharedFile(Console& console, std::string_view fileName, bool mustExist, Links links)
    : console_(console),
      name_(fileName),
      lock_(lockFile(console, fileName, mustExist)),
      links_(links) {}

SharedFile::~SharedFile() {
  file_ = FileHandle();
  if (!temporaryPath_.empty() && !keepTemporary_) systemCalls().unlink(temporaryPath_.c_str());
}

void SharedFile::open(OpenMode mode, std::string_view tag) {
  if (mode == OpenMode::Create) {
    openReplacement(tag, {});
    return;
  }
  path_ = onDiskName(name_);
  int flags = 0;
  switch (mode) {
    case OpenMode::Existing:
      flags = O_RDWR;
      break;
    case OpenMode::Input:
      flags = O_RDONLY;
      break;
    case OpenMode::Create:
      break;
    case OpenMode::Append:
    case OpenMode::AppendOrCreate:
      flags = O_WRONLY | O_APPEND;
      break;
  }
  if (links_ == Links::Refused) flags |= O_NOFOLLOW;
  // A FIFO or a device in a data file's place must not hold the open up.
  flags |= O_NONBLOCK;
  // The open is skipped when the lock file could not be made; checkOpen reports it.
  if (lock_.error() == 0) file_ = openFile(path_, flags, NEW_FILE_MODE);
  // Whether the file is there is the open's answer, not this machine's view of the directory,
  // which on a share can lag behind another machine's create or delete.
  if (mode == OpenMode::AppendOrCreate && !file_.valid() &&
      (file_.error() == ENOENT || (file_.error() == ELOOP && leadsNowhere(path_)))) {
    created_ = true;
    openReplacement(tag, {});
    return;
  }
  bool append = mode == OpenMode::Append || mode == OpenMode::AppendOrCreate;
  std::optional<struct stat> info = statusOf(file_);
  if (std::optional<OddFile> odd = oddOpen(info, path_, append)) {
    console_.showNotice(oddFileNotice(*odd, NO_DATA_FILE));
    file_ = FileHandle();
  }
  takeCoherenceLock(file_, info, flags);
  checkOpen(console_, lock_, file_.valid(), tag);
  if (append) {
    if (!info) fail(ERROR_READ_PAST_END, __FILE__, __LINE__);
    appendFrom_ = info->st_size;
  }
}

// What a failed append wrote is cut away under the lock: the next message written after it is
// read as the message it is, never as the rest of a torn one.
void SharedFile::takeBackAppend() {
  if (!appendFrom_ || !wrote_) return;
  if (file_.valid()) {
    systemCalls().ftruncate(file_.fd(), *appendFrom_);
    return;
  }
  FileHandle again = openFile(path_, O_WRONLY | O_NOFOLLOW);
  if (again.valid()) systemCalls().ftruncate(again.fd(), *appendFrom_);
}

// The new content's temporary file, made new beside the file. A leftover under the same name
// can only be a dead writer's: the file's lock (and the work copy's, for a named one) is held.
void SharedFile::openReplacement(std::string_view tag, std::string_view temporaryName) {
  path_ = onDiskName(name_);
  replacedPath_ = path_;
  if (lock_.error() == 0) {
    std::string temporary;
    if (temporaryName.empty()) {
      // A data file that is a link (to a shared disk, say) is rewritten where it lies, unless
      // links are refused: then the new file takes the link's place.
      if (links_ == Links::Followed) replacedPath_ = linkTarget(path_).value_or(path_);
      // A directory or a FIFO under the name is not replaced: the rename could not be made.
      struct stat info {};
      if (::lstat(replacedPath_.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
          !S_ISLNK(info.st_mode)) {
        OddFile odd{replacedPath_, typeName(info.st_mode), REMOVE_IT};
        console_.showNotice(oddFileNotice(odd, "it cannot be written as a data file"));
        checkOpen(console_, lock_, false, tag);
      }
      temporary = ownTemporaryName(replacedPath_);
      removeLeftoverTemporaries(replacedPath_);
    } else {
      temporary = onDiskName(temporaryName);
      if (fileExists(temporary)) systemCalls().unlink(temporary.c_str());
    }
    file_ = openFile(temporary, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, NEW_FILE_MODE);
    if (file_.valid()) {
      temporaryPath_ = temporary;
      takeOwnershipAndPermissions(file_, replacedPath_);
    }
  }
  checkOpen(console_, lock_, file_.valid(), tag);
  wrote_ = true;
}

// fsync'd, closed and renamed over the file's name, each step checked: until the rename the old
// file is what every reader finds.
void SharedFile::putReplacementInPlace() {
  stageReplacement();
  commitReplacement();
}

void SharedFile::stageReplacement() {
  if (systemCalls().fsync(file_.fd()) != 0) fail(ERROR_DISK_WRITE, __FILE__, __LINE__);
  if (file_.close() != 0) fail(ERROR_DISK_WRITE, __FILE__, __LINE__);
}

void SharedFile::commitReplacement() {
  if (created_) {
    commitNewFile();
    return;
  }
  if (systemCalls().rename(temporaryPath_.c_str(), replacedPath_.c_str()) != 0)
    fail(ERROR_DISK_WRITE, __FILE__, __LINE__);
  temporaryPath_.clear();
  syncDirectoryOf(replacedPath_);
}

// A file made by open(AppendOrCreate) takes its name only where no file is: linked, so that one
// made meanwhile (which the lock should make impossible) is never replaced. Where links cannot
// be made (some shares), or where a link that leads nowhere holds the name, the rename is as
// sound as the open that found no file under the lock.
void SharedFile::commitNewFile() {
  SystemCalls& calls = systemCalls();
  if (calls.link(temporaryPath_.c_str(), replacedPath_.c_str()) == 0) {
    calls.unlink(temporaryPath_.c_str());
  } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK ||
             (errno == EEXIST && leadsNowhere(replacedPath_))) {
    if (calls.rename(temporaryPath_.c_str(), replacedPath_.c_str()) != 0)
      fail(ERROR_DISK_WRITE, __FILE__, __LINE__);
  } else {
    fail(ERROR_DISK_WRITE, __FILE__, __LINE__);
  }
  temporaryPath_.clear();
  syncDirectoryOf(replacedPath_);
}

bool SharedFile::holds(std::string_view bytes) { return peek() == bytes; }

std::optional<OddFile> SharedFile::odd(bool writtenInPlace) const {
  return oddFile(name_, links_, writtenInPlace);
}

std::optional<std::string> SharedFile::peek() {
  if (lock_.error() != 0 || file_.valid()) return std::nullopt;
  int flags = O_RDONLY | O_NONBLOCK | (links_ == Links::Refused ? O_NOFOLLOW : 0);
  FileHandle now = openFile(onDiskName(name_), flags);
  std::optional<struct stat> info = statusOf(now);
  if (!now.valid() || oddOpen(info, name_, false)) return std::nullopt;
  takeCoherenceLock(now, info, flags);
  std::string content;
  bool read = readToEnd(now.fd(), content);
  (void)now.close();  // read only: nothing a failed close could lose
  if (!read) return std::nullopt;
  return content;
}

void SharedFile::replace(std::string_view bytes, std::string_view tag,
                         std::string_view temporaryName,
                         const std::function<void()>& beforeCommit) {
  if (file_.valid() && !temporaryPath_.empty()) fail(ERROR_FILE_NOT_OPEN, __FILE__, __LINE__);
  (void)file_.close();  // the file as read: nothing written that a failed close could lose
  openReplacement(tag, temporaryName);
  write(bytes);
  stageReplacement();
  if (beforeCommit) {
    beforeCommit();
    keepTemporary_ = true;
  }
  commitReplacement();
}

void SharedFile::fail(int code, const char* file, int line) {
  takeBackAppend();
  file_ = FileHandle();
  if (!temporaryPath_.empty() && !keepTemporary_) systemCalls().unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
  lock_.unlock();
  raiseRuntimeError(code, file, line);
}

void SharedFile::seekTo(uint64_t offset, const char* file, int line) {
  if (!file_.valid()) fail(ERROR_FILE_NOT_OPEN, file, line);
  if (systemCalls().lseek(file_.fd(), static_cast<off_t>(offset), SEEK_SET) < 0)
    fail(ERROR_READ_PAST_END, file, line);
}

uint32_t SharedFile::recordCount(std::size_t recordSize) {
  if (!file_.valid()) fail(ERROR_FILE_NOT_OPEN, __FILE__, __LINE__);
  struct stat info {};
  if (systemCalls().fstat(file_.fd(), &info) != 0) fail(ERROR_READ_PAST_END, __FILE__, __LINE__);
  uint64_t count = static_cast<uint64_t>(info.st_size) / recordSize;
  return count > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(count);
}

void SharedFile::readRecord(std::size_t recordSize, uint32_t index, MutableByteSpan out) {
  if (index >= recordCount(recordSize)) fail(ERROR_READ_PAST_END, __FILE__, __LINE__);
  seekTo(uint64_t{index} * recordSize, __FILE__, __LINE__);
  std::size_t done = 0;
  while (done < recordSize) {
    ssize_t got = readRetrying(file_.fd(), out.data() + done, recordSize - done);
    if (got <= 0) fail(ERROR_READ_PAST_END, __FILE__, __LINE__);
    done += static_cast<std::size_t>(got);
  }
}

void SharedFile::writeRecord(std::size_t recordSize, uint32_t index, ByteSpan record) {
  if (index > recordCount(recordSize)) fail(ERROR_READ_PAST_END, __FILE__, __LINE__);
  seekTo(uint64_t{index} * recordSize, __FILE__, __LINE__);
  write(std::string_view(reinterpret_cast<const char*>(record.data()), recordSize));
}

std::string SharedFile::readAll() {
  seekTo(0, __FILE__, __LINE__);
  std::string bytes;
  if (!readToEnd(file_.fd(), bytes)) fail(ERROR_READ_PAST_END, __FILE__, __LINE__);
  return bytes;
}

void SharedFile::write(std::string_view bytes) {
  if (!file_.valid()) fail(ERROR_FILE_NOT_OPEN, __FILE__, __LINE__);
  wrote_ = true;
  if (writeFully(file_.fd(), bytes.data(), bytes.size()) != bytes.size())
    fail(ERROR_DISK_WRITE, __FILE__, __LINE__);
}

void SharedFile::sync() {
  if (!file_.valid()) fail(ERROR_FILE_NOT_OPEN, __FILE__, __LINE__);
  if (systemCalls().fsync(file_.fd()) != 0) fail(ERROR_DISK_WRITE, __FILE__, __LINE__);
}

void SharedFile::close() {
  if (!temporaryPath_.empty()) {
    putReplacementInPlace();
  } else if (file_.valid()) {
    // A written file whose close fails may not hold what was written.
    int error = file_.close();
    if (error != 0 && wrote_ && error != EINTR) fail(ERROR_DISK_WRITE, __FILE__, __LINE__);
  }
  lock_.unlock();
}

std::string readSharedText(Console& console, std::string_view fileName, std::string_view tag,
                           Links links) {
  SharedFile f(console, fileName, true, links);
  f.open(OpenMode::Input, tag);
  std::string bytes = f.readAll();
  f.close();
  return bytes;
}

void writeSharedText(Console& console, std::string_view fileName, std::string_view tag,
                     std::string_view bytes, Links links) {
  SharedFile f(console, fileName, false, links);
  f.open(OpenMode::Create, tag);
  f.write(bytes);
  f.close();
}

// Append or create is decided by the open itself, under the lock, so a file another node made a
// moment ago is never emptied, even where this machine's view of the directory lags behind.
void appendSharedText(Console& console, std::string_view fileName, std::string_view tag,
                      std::string_view bytes, bool createIfMissing, Links links) {
  SharedFile f(console, fileName, !createIfMissing, links);
  f.open(OpenMode::AppendOrCreate, tag);
  f.write(bytes);
  f.close();
}

ErrorLog ErrorLog::open(Console& console, std::string_view name, int attempts) {
  ErrorLog log;
  bool linked = false;
  for (int attempt = 0; attempt < attempts && log.state_ == State::Unopened; ++attempt) {
    // O_NONBLOCK: a FIFO put in the log's place must not hold the ending up.
    constexpr int FLAGS = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK;
    std::optional<std::string> existing = resolveFileName(name);
    log.path_ = existing.value_or(std::string(name));
    log.created_ = !existing;
    log.file_ = existing ? openFile(*existing, FLAGS)
                         : openFile(log.path_, FLAGS | O_CREAT | O_EXCL, NEW_FILE_MODE);
    if (log.file_.valid()) {
      // A log with other names is another file too (anyone who may write the directory can
      // link one there): writing, or emptying, it would reach that file.
      std::optional<OddFile> odd = oddOpen(statusOf(log.file_), log.path_, true);
      linked = odd && isRegular(log.file_);
      log.state_ = odd ? State::NotAFile : State::Opened;
      continue;
    }
    // A link (O_NOFOLLOW), or a name taken by something other than a file, is no log.
    struct stat info {};
    int error = log.file_.error();
    bool taken =
        error == EEXIST && ::lstat(log.path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
    if (error == ELOOP || error == EISDIR || error == ENXIO || taken) log.state_ = State::NotAFile;
  }
  if (log.state_ == State::NotAFile) {
    log.file_ = FileHandle();
    console.showNotice(log.path_ + (linked ? LINKED_ENDING : NOT_A_FILE_ENDING));
  }
  return log;
}

bool ErrorLog::append(std::string_view bytes) {
  if (state_ != State::Opened) return false;
  std::size_t done = writeFully(file_.fd(), bytes.data(), bytes.size());
  if (done == bytes.size() && file_.close() == 0) return true;
  // Nothing of anyone's may go with it: another node may have appended to the new log since.
  struct stat info {};
  bool onlyOurs = file_.valid() && systemCalls().fstat(file_.fd(), &info) == 0 &&
                  static_cast<std::size_t>(info.st_size) <= done;
  if (created_ && (onlyOurs || !file_.valid())) systemCalls().unlink(path_.c_str());
  file_ = FileHandle();
  return false;
}

void ErrorLog::empty() {
  if (state_ == State::Opened) systemCalls().ftruncate(file_.fd(), 0);
  file_ = FileHandle();
}

}  // namespace cdy
