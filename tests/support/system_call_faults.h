#pragma once
// The file system calls with a fault on cue: while one of these is alive, every call is counted
// (overall and by kind) and the Nth one, of every kind or of one, fails with an errno or ends the
// process there as a kill would (_exit, nothing flushed, no exit procedure). A failed close
// still releases its descriptor, as the kernel's does; fsync is counted but not made.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "data/shared_file.h"

namespace cdy::testing {

enum class Call {
  Open,
  Close,
  Read,
  Write,
  Seek,
  Stat,
  Sync,
  Truncate,
  Chmod,
  Chown,
  Rename,
  Link,
  Unlink
};
inline constexpr int CALL_KINDS = 13;

inline const char* callName(Call call) {
  static constexpr const char* NAMES[CALL_KINDS] = {
      "open",      "close",  "read",   "write",  "lseek", "fstat", "fsync",
      "ftruncate", "fchmod", "fchown", "rename", "link",  "unlink"};
  return NAMES[static_cast<int>(call)];
}

// The exit status of a process ended at its fault.
inline constexpr int KILLED_STATUS = 77;

// The system calls in force now, put back when this goes, so a test that replaces some of them
// leaves the real ones to the next test even when it stops half-way.
struct ScopedSystemCalls {
  ScopedSystemCalls() : saved(systemCalls()) {}
  ~ScopedSystemCalls() { systemCalls() = saved; }
  ScopedSystemCalls(const ScopedSystemCalls&) = delete;
  ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;
  SystemCalls saved;
};

struct Fault {
  long at = 0;               // the Nth call (from 1) counted fails; 0: none does
  std::optional<Call> kind;  // counting calls of this kind only; every call when empty
  int error = EIO;
  bool kill = false;    // the process ends at the call instead
  std::string onPath;   // counting calls on a path holding this text only, when given
  bool onward = false;  // every counted call from the Nth on fails (a disk that stays full)
};

class SystemCallFaults {
 public:
  SystemCallFaults() { install(); }
  SystemCallFaults(const SystemCallFaults&) = delete;
  SystemCallFaults& operator=(const SystemCallFaults&) = delete;

  Fault fault;
  // Runs after every call that was made (not after the faulted one).
  std::function<void()> afterEach;

  long calls() const { return total_; }
  long calls(Call kind) const { return byKind_[static_cast<std::size_t>(kind)]; }
  bool fired() const { return fired_.has_value(); }
  // The faulted call and the file it was on ("" when not known), once it fired.
  std::string firedAt() const {
    return fired_ ? std::string(callName(fired_->first)) + " " + fired_->second : "";
  }
  Call firedCall() const { return fired_->first; }
  const std::string& firedPath() const { return fired_->second; }

 private:
  // Counts the call; true when it is the one to fail (errno set), or ends the process.
  bool faultHere(Call kind, const std::string& path) {
    ++total_;
    ++byKind_[static_cast<std::size_t>(kind)];
    bool counts = (!fault.kind || *fault.kind == kind) &&
                  (fault.onPath.empty() || path.find(fault.onPath) != std::string::npos);
    if (!counts || fault.at == 0) return false;
    ++matching_;
    if (matching_ != fault.at && !(fault.onward && matching_ > fault.at)) return false;
    if (fault.kill) ::_exit(KILLED_STATUS);
    fired_.emplace(kind, path);
    errno = fault.error;
    return true;
  }
  std::string pathOf(int fd) const {
    auto it = paths_.find(fd);
    return it == paths_.end() ? std::string() : it->second;
  }
  template <typename Result>
  Result made(Result result) {
    if (afterEach) afterEach();
    return result;
  }

  void install() {
    SystemCalls& c = systemCalls();
    SystemCalls real = scoped_.saved;
    c.open = [this, real](const char* path, int flags, mode_t mode) {
      if (faultHere(Call::Open, path)) return -1;
      int fd = real.open(path, flags, mode);
      if (fd >= 0) paths_[fd] = path;
      return made(fd);
    };
    c.close = [this, real](int fd) {
      std::string path = pathOf(fd);
      paths_.erase(fd);
      if (faultHere(Call::Close, path)) {
        int error = errno;
        real.close(fd);
        errno = error;
        return -1;
      }
      return made(real.close(fd));
    };
    c.read = [this, real](int fd, void* buffer, std::size_t count) -> ssize_t {
      if (faultHere(Call::Read, pathOf(fd))) return -1;
      return made(real.read(fd, buffer, count));
    };
    c.write = [this, real](int fd, const void* buffer, std::size_t count) -> ssize_t {
      if (faultHere(Call::Write, pathOf(fd))) return -1;
      return made(real.write(fd, buffer, count));
    };
    c.lseek = [this, real](int fd, off_t offset, int whence) -> off_t {
      if (faultHere(Call::Seek, pathOf(fd))) return -1;
      return made(real.lseek(fd, offset, whence));
    };
    c.fstat = [this, real](int fd, struct stat* info) {
      if (faultHere(Call::Stat, pathOf(fd))) return -1;
      return made(real.fstat(fd, info));
    };
    // Counted, not made: no test can see a flush to the disk, and thousands of them take
    // seconds.
    c.fsync = [this](int fd) {
      if (faultHere(Call::Sync, pathOf(fd))) return -1;
      return made(0);
    };
    c.ftruncate = [this, real](int fd, off_t length) {
      if (faultHere(Call::Truncate, pathOf(fd))) return -1;
      return made(real.ftruncate(fd, length));
    };
    c.fchmod = [this, real](int fd, mode_t mode) {
      if (faultHere(Call::Chmod, pathOf(fd))) return -1;
      return made(real.fchmod(fd, mode));
    };
    c.fchown = [this, real](int fd, uid_t owner, gid_t group) {
      if (faultHere(Call::Chown, pathOf(fd))) return -1;
      return made(real.fchown(fd, owner, group));
    };
    c.rename = [this, real](const char* from, const char* to) {
      if (faultHere(Call::Rename, std::string(from) + " -> " + to)) return -1;
      return made(real.rename(from, to));
    };
    c.link = [this, real](const char* existing, const char* alias) {
      if (faultHere(Call::Link, alias)) return -1;
      return made(real.link(existing, alias));
    };
    c.unlink = [this, real](const char* path) {
      if (faultHere(Call::Unlink, path)) return -1;
      return made(real.unlink(path));
    };
  }

  ScopedSystemCalls scoped_;
  long total_ = 0;
  long matching_ = 0;  // calls the fault counts
  std::array<long, CALL_KINDS> byKind_{};
  std::map<int, std::string> paths_;
  std::optional<std::pair<Call, std::string>> fired_;
};

}  // namespace cdy::testing
