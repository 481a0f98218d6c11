#include "data/shared_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <map>
#include <optional>
#include <utility>

#include "base/ending.h"
#include "base/file_names.h"

namespace cdy {
namespace {

constexpr std::chrono::milliseconds kLockWait{50};
constexpr int kStaleAfterWaits = 9;
constexpr mode_t kNewFileMode = 0666;
constexpr std::chrono::seconds kOsLockPatience{2};
constexpr useconds_t kOsLockPoll = 200;  // microseconds between tries of a busy OS lock

const char* const kNotExistEnding = " Does Not Exist!";

// A file as one particular file: a lock file removed and made again is a different one even
// when the inode number comes back. The modification time of an empty lock file is its
// creation time and a rename leaves it as it is.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  bool known = false;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity identityOf(const struct stat& info) {
  return FileIdentity{info.st_dev, info.st_ino, static_cast<int64_t>(info.st_mtim.tv_sec),
                      static_cast<int64_t>(info.st_mtim.tv_nsec), true};
}

std::optional<FileIdentity> identityOfPath(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return identityOf(info);
}

std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string directoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The OS lock: one byte of the directory's lock file, chosen by the lock name, held through an
// open file description so that closing any other descriptor never drops it.
off_t osLockOffset(const std::string& lockPath) {
  std::string key = upperCase(lockPath.substr(directoryOf(lockPath).size()));
  uint64_t hash = 14695981039346656037ull;
  for (char c : key) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return static_cast<off_t>(hash & 0x3FFFFFFFFFFFFFFFull);
}

// Waits for the byte while another of our nodes holds it. A node that holds it for longer than
// any access takes (stopped, or on a hung disk) must not stop every other node: past the
// patience the access goes on under the dot-lock alone, whose protocol breaks a stale lock.
int takeOsLock(const std::string& lockPath, off_t offset) {
  std::string path = directoryOf(lockPath) + std::string(OS_LOCK_FILE_NAME);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kNewFileMode);
  if (fd < 0) return -1;  // no OS lock where the directory cannot hold one; the dot-lock stays
  struct flock region {};
  region.l_type = F_WRLCK;
  region.l_whence = SEEK_SET;
  region.l_start = offset;
  region.l_len = 1;
  auto deadline = std::chrono::steady_clock::now() + kOsLockPatience;
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &region) == 0) return fd;
    bool busy = errno == EAGAIN || errno == EACCES || errno == EINTR;
    if (!busy || std::chrono::steady_clock::now() >= deadline) break;
    ::usleep(kOsLockPoll);
  }
  ::close(fd);
  return -1;
}

struct HeldLock {
  std::string lockPath;
  FileIdentity identity;  // the lock file this access created
  off_t osOffset = 0;
  int osLockFd = -1;  // -1: none held (or another held lock covers the same byte)
};

// The locks this process holds, by lock name without regard to case.
std::map<std::string, HeldLock>& heldLocks() {
  static std::map<std::string, HeldLock> locks;
  return locks;
}

bool osByteHeldElsewhere(off_t offset) {
  for (const auto& [key, held] : heldLocks()) {
    if (held.osOffset == offset && held.osLockFd >= 0) return true;
  }
  return false;
}

void releaseOsLock(HeldLock& held) {
  if (held.osLockFd >= 0) ::close(held.osLockFd);
  held.osLockFd = -1;
}

// The I/O result of the last lock, taken by checkOpen.
int& pendingLockError() {
  static int pending = 0;
  return pending;
}

[[noreturn]] void endAsMissing(Console& console, std::string_view fileName) {
  console.showNotice(std::string(fileName) + kNotExistEnding);
  std::string log = resolveFileName(ERROR_LOG_NAME).value_or(std::string(ERROR_LOG_NAME));
  int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
  if (fd >= 0) ::close(fd);
  endProgram(0);
}

// A unique name beside the lock file for claiming it.
std::string claimName(const std::string& lockPath) {
  static long claims = 0;
  return lockPath + "." + std::to_string(::getpid()) + "-" + std::to_string(++claims) + ".brk";
}

// Breaks the watched lock file when it is still that file; a newer lock is put back.
void breakStaleLock(const std::string& lockOnDisk, const FileIdentity& watched) {
  std::string claimed = claimName(lockOnDisk);
  if (::rename(lockOnDisk.c_str(), claimed.c_str()) != 0) return;  // gone meanwhile
  std::optional<FileIdentity> got = identityOfPath(claimed);
  if (got && *got == watched) {
    ::unlink(claimed.c_str());
    ++lockStatistics().staleLocksBroken;
    return;
  }
  ++lockStatistics().locksPutBack;
  // Back under its name unless a newer lock took the name meanwhile.
  if (::link(claimed.c_str(), lockOnDisk.c_str()) != 0 && errno != EEXIST) {
    ::rename(claimed.c_str(), lockOnDisk.c_str());
    return;
  }
  ::unlink(claimed.c_str());
}

// Waits while a lock file exists, then creates it. Returns 0 with the new lock's identity, or
// the error that kept it from being created.
int takeDotLock(Console& console, const std::string& lockPath, FileIdentity& created) {
  FileIdentity watched;
  int waits = 0;
  for (;;) {
    std::optional<std::string> existing = resolveFileName(lockPath);
    if (!existing) {
      int fd = systemCalls().open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                  kNewFileMode);
      if (fd >= 0) {
        struct stat info {};
        ::fstat(fd, &info);
        created = identityOf(info);
        ::close(fd);
        return 0;
      }
      if (errno != EEXIST) return errno == 0 ? EIO : errno;
      // Something that is not a lock file (a directory, a link) in its place is never removed
      // by its holder: report it as a failed lock instead of waiting for it.
      struct stat info {};
      if (::lstat(lockPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return EEXIST;
      continue;  // another node was quicker: wait for it
    }
    std::optional<FileIdentity> seen = identityOfPath(*existing);
    if (!seen) continue;  // removed meanwhile
    if (!(*seen == watched)) {
      watched = *seen;
      waits = 0;
    }
    console.wait(kLockWait);
    if (++waits == kStaleAfterWaits) {
      breakStaleLock(*existing, watched);
      waits = 0;
    }
  }
}

std::string onDiskName(std::string_view fileName) {
  return resolveFileName(fileName).value_or(std::string(fileName));
}

}  // namespace

LockStatistics& lockStatistics() {
  static LockStatistics statistics;
  return statistics;
}

std::string lockName(std::string_view fileName) {
  std::string name = onDiskName(fileName);
  if (!name.empty()) name.back() = 'X';
  return name;
}

void lockFile(Console& console, std::string_view fileName, bool mustExist) {
  if (mustExist && !fileExists(fileName)) endAsMissing(console, fileName);
  std::string lockPath = lockName(fileName);
  std::string key = upperCase(lockPath);
  // A lock this process still holds under that name was left by an ending: its lock file stays
  // for the protocol to break; its OS lock goes.
  if (auto it = heldLocks().find(key); it != heldLocks().end()) {
    releaseOsLock(it->second);
    heldLocks().erase(it);
  }
  HeldLock held;
  held.lockPath = lockPath;
  held.osOffset = osLockOffset(lockPath);
  if (!osByteHeldElsewhere(held.osOffset)) held.osLockFd = takeOsLock(lockPath, held.osOffset);
  pendingLockError() = takeDotLock(console, lockPath, held.identity);
  heldLocks().emplace(key, std::move(held));
}

void unlockFile(Console&, std::string_view fileName) {
  std::string lockPath = lockName(fileName);
  auto it = heldLocks().find(upperCase(lockPath));
  if (it == heldLocks().end()) {
    deleteIfExists(lockPath);
    return;
  }
  HeldLock& held = it->second;
  // Only our own lock file goes; one that replaced it belongs to another node.
  if (held.identity.known) {
    std::optional<FileIdentity> now = identityOfPath(held.lockPath);
    if (now && *now == held.identity) ::unlink(held.lockPath.c_str());
  }
  releaseOsLock(held);
  heldLocks().erase(it);
}

void checkOpen(Console& console, bool opened, std::string_view tag) {
  int pending = std::exchange(pendingLockError(), 0);
  if (opened && pending == 0) return;
  std::string t(tag);
  console.showNotice("`%\xFE Error: Opening " + t + " file... Please notify Sysop.");
  console.showNotice("");
  console.showNotice(
      "`% \xFE"
      "Error: Opening " +
      t + " -- Exiting at Errorlevel 11");
  endProgram(11);
}

SharedFile::SharedFile(Console& console, std::string_view fileName, bool mustExist)
    : console_(console), name_(fileName) {
  lockFile(console_, name_, mustExist);
  locked_ = true;
}

SharedFile::~SharedFile() {
  if (fd_ >= 0) ::close(fd_);
}

void SharedFile::open(OpenMode mode, std::string_view tag) {
  path_ = onDiskName(name_);
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Existing:
      flags |= O_RDWR;
      break;
    case OpenMode::Input:
      flags |= O_RDONLY;
      break;
    case OpenMode::Create:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case OpenMode::Append:
      flags |= O_WRONLY | O_APPEND;
      break;
  }
  // The open is skipped when the lock file could not be made; checkOpen reports it.
  if (pendingLockError() == 0) fd_ = systemCalls().open(path_.c_str(), flags, kNewFileMode);
  checkOpen(console_, fd_ >= 0, tag);
}

void SharedFile::fail(int code, const char* file, int line) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (locked_) unlockFile(console_, name_);
  locked_ = false;
  raiseRuntimeError(code, file, line);
}

void SharedFile::seekTo(uint64_t offset, const char* file, int line) {
  if (fd_ < 0) fail(kErrorFileNotOpen, file, line);
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) fail(kErrorReadPastEnd, file, line);
}

uint32_t SharedFile::recordCount(std::size_t recordSize) {
  if (fd_ < 0) fail(kErrorFileNotOpen, __FILE__, __LINE__);
  struct stat info {};
  if (::fstat(fd_, &info) != 0) fail(kErrorReadPastEnd, __FILE__, __LINE__);
  uint64_t count = static_cast<uint64_t>(info.st_size) / recordSize;
  return count > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(count);
}

void SharedFile::readRecord(std::size_t recordSize, uint32_t index, MutableByteSpan out) {
  if (index >= recordCount(recordSize)) fail(kErrorReadPastEnd, __FILE__, __LINE__);
  seekTo(uint64_t{index} * recordSize, __FILE__, __LINE__);
  std::size_t done = 0;
  while (done < recordSize) {
    ssize_t got = readRetrying(fd_, out.data() + done, recordSize - done);
    if (got <= 0) fail(kErrorReadPastEnd, __FILE__, __LINE__);
    done += static_cast<std::size_t>(got);
  }
}

void SharedFile::writeRecord(std::size_t recordSize, uint32_t index, ByteSpan record) {
  if (index > recordCount(recordSize)) fail(kErrorReadPastEnd, __FILE__, __LINE__);
  seekTo(uint64_t{index} * recordSize, __FILE__, __LINE__);
  write(std::string_view(reinterpret_cast<const char*>(record.data()), recordSize));
}

std::string SharedFile::readAll() {
  seekTo(0, __FILE__, __LINE__);
  std::string bytes;
  if (!readToEnd(fd_, bytes)) fail(kErrorReadPastEnd, __FILE__, __LINE__);
  return bytes;
}

void SharedFile::write(std::string_view bytes) {
  if (fd_ < 0) fail(kErrorFileNotOpen, __FILE__, __LINE__);
  wrote_ = true;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = systemCalls().write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) fail(kErrorDiskWrite, __FILE__, __LINE__);
    done += static_cast<std::size_t>(put);
  }
}

void SharedFile::close() {
  if (fd_ >= 0) {
    int result = ::close(fd_);
    fd_ = -1;
    // A written file whose close fails may not hold what was written.
    if (result != 0 && wrote_ && errno != EINTR) fail(kErrorDiskWrite, __FILE__, __LINE__);
  }
  if (locked_) unlockFile(console_, name_);
  locked_ = false;
}

std::string readSharedText(Console& console, std::string_view fileName, std::string_view tag) {
  SharedFile f(console, fileName, true);
  f.open(OpenMode::Input, tag);
  std::string bytes = f.readAll();
  f.close();
  return bytes;
}

void writeSharedText(Console& console, std::string_view fileName, std::string_view tag,
                     std::string_view bytes) {
  SharedFile f(console, fileName, false);
  f.open(OpenMode::Create, tag);
  f.write(bytes);
  f.close();
}

void appendSharedText(Console& console, std::string_view fileName, std::string_view tag,
                      std::string_view bytes, bool createIfMissing) {
  SharedFile f(console, fileName, !createIfMissing);
  f.open(fileExists(fileName) ? OpenMode::Append : OpenMode::Create, tag);
  f.write(bytes);
  f.close();
}

}  // namespace cdy
