#pragma once
// The system calls behind every file operation on the data directory, so tests make any of them
// fail on cue (or end the process there), a handle that closes a descriptor through them, and
// the reads over them that a signal does not break. Looking a name up (stat, the directory scan)
// is not among them: a name that cannot be looked up reads as a missing file.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace cdy {

struct SystemCalls {
  std::function<int(const char* path, int flags, mode_t mode)> open;
  std::function<int(int fd)> close;
  std::function<ssize_t(int fd, void* buffer, std::size_t count)> read;
  std::function<ssize_t(int fd, const void* buffer, std::size_t count)> write;
  std::function<off_t(int fd, off_t offset, int whence)> lseek;
  std::function<int(int fd, struct stat* info)> fstat;
  std::function<int(int fd)> fsync;
  std::function<int(int fd, off_t length)> ftruncate;
  std::function<int(int fd, mode_t mode)> fchmod;
  std::function<int(int fd, uid_t owner, gid_t group)> fchown;
  std::function<int(const char* from, const char* to)> rename;
  std::function<int(const char* existing, const char* alias)> link;
  std::function<int(const char* path)> unlink;
  // fcntl's lock commands (F_OFD_SETLK, F_OFD_GETLK) on one region.
  std::function<int(int fd, int command, struct flock* region)> lock;
};
SystemCalls& systemCalls();        // the calls in force
SystemCalls defaultSystemCalls();  // the operating system's

// An open file descriptor, closed (through the system calls) when the handle goes. A move
// leaves the source empty.
class FileHandle {
 public:
  FileHandle() = default;
  // `error`: the errno of the open that gave `fd` (-1 then).
  explicit FileHandle(int fd, int error = 0) : fd_(fd), error_(error) {}
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int error() const { return error_; }  // why the open failed
  // Closes the descriptor (once, never retried): 0, or the errno of the failed close.
  [[nodiscard]] int close();

 private:
  int fd_ = -1;
  int error_ = 0;
};

// Opens through the system calls, with O_CLOEXEC added.
[[nodiscard]] FileHandle openFile(const std::string& path, int flags, mode_t mode = 0666);

// One read through the seam, made again while a signal interrupts it.
ssize_t readRetrying(int fd, void* buffer, std::size_t count);
// Appends everything from the descriptor's position to its end to `out`. False when a read
// failed; `out` then holds what came before the failure.
bool readToEnd(int fd, std::string& out);
// Writes all `count` bytes through the seam, a write interrupted by a signal made again. Returns
// how many were written: fewer than `count` when a write failed or wrote nothing.
std::size_t writeFully(int fd, const void* buffer, std::size_t count);

}  // namespace cdy
