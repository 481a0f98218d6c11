/*
 * Routes file operations through one process-wide table of replaceable callables, so a substituted
 * entry affects handles and helpers alike. openFile turns a path into a FileHandle that owns the
 * descriptor, the read and write helpers borrow its number, and close() or the destructor gives it
 * up. Failures come back as errno values, false or short counts.
 */
#include "base/system_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace cdy {

SystemCalls defaultSystemCalls() {
  // The entries match the struct's members by position, and several share a signature (close and
  // fsync, rename and link), so a swapped pair would still compile.
  return SystemCalls{
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      [](int fd) { return ::close(fd); },
      [](int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); },
      [](int fd, const void* buffer, std::size_t count) { return ::write(fd, buffer, count); },
      [](int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); },
      [](int fd, struct stat* info) { return ::fstat(fd, info); },
      [](int fd) { return ::fsync(fd); },
      [](int fd, off_t length) { return ::ftruncate(fd, length); },
      [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
      [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
      [](const char* from, const char* to) { return ::rename(from, to); },
      [](const char* existing, const char* alias) { return ::link(existing, alias); },
      [](const char* path) { return ::unlink(path); },
      [](int fd, int command, struct flock* region) { return ::fcntl(fd, command, region); }};
}

SystemCalls& systemCalls() {
  static SystemCalls calls = defaultSystemCalls();
  return calls;
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) systemCalls().close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) systemCalls().close(fd_);
}

int FileHandle::close() {
  if (fd_ < 0) return 0;
  // fd_ becomes -1 before the call, so even a failed close leaves nothing for the destructor to
  // close again.
  int result = systemCalls().close(std::exchange(fd_, -1));
  return result == 0 ? 0 : (errno == 0 ? EIO : errno);
}

FileHandle openFile(const std::string& path, int flags, mode_t mode) {
  int fd = systemCalls().open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd >= 0) return FileHandle(fd);
  // An errno of 0 becomes EIO, so an invalid handle from here has a nonzero error.
  return FileHandle(-1, errno == 0 ? EIO : errno);
}

ssize_t readRetrying(int fd, void* buffer, std::size_t count) {
  for (;;) {
    ssize_t got = systemCalls().read(fd, buffer, count);
    if (got >= 0 || errno != EINTR) return got;
  }
}

std::size_t writeFully(int fd, const void* buffer, std::size_t count) {
  const char* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t put = systemCalls().write(fd, bytes + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    // A write of 0 ends the loop, which could otherwise spin; a short one continues where it
    // stopped: 4 of 10 bytes leaves 6 from bytes + 4.
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  return done;
}

bool readToEnd(int fd, std::string& out) {
  char buffer[4096];
  for (;;) {
    ssize_t got = readRetrying(fd, buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    out.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace cdy
