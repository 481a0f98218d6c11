/*
 * Opens and probes the two lock files and turns what goes wrong into a notice for the sysop.
 * lockFilesProblem takes each name through openLockFile, then a lock query; openLockFile hands a
 * failed open's errno to openProblem, which picks the permission, file type or plain system
 * wording. A lock error that locksUnsupported recognises is no problem to lockFilesProblem;
 * noteNoLocks holds the separate notice for that case.
 */
#include "data/lock_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cdy {
namespace {

constexpr mode_t LOCK_FILE_MODE = 0666;

std::string octal(mode_t mode) {
  char text[8];
  // The mask drops the file type bits, leaving at most four digits: 0100644 prints as 0644.
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// A user's name from the password file (the program is linked whole, so no name service): "bbs",
// or the number when it has none there.
std::string userName(uid_t uid) {
  FileHandle file = openFile("/etc/passwd", O_RDONLY);
  std::string all;
  if (file.valid() && readToEnd(file.fd(), all)) {
    std::size_t at = 0;
    while (at < all.size()) {
      std::size_t end = all.find('\n', at);
      std::string line = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end == std::string::npos ? all.size() : end + 1;
      std::size_t first = line.find(':');
      // A missing colon carries npos through to third, so a malformed line is skipped.
      std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
      std::size_t third = second == std::string::npos ? second : line.find(':', second + 1);
      if (third == std::string::npos) continue;
      // The third field is the user number: in "bbs:x:1000:100:" the first three colons stand at
      // 3, 5 and 10, so the four characters from 6 give 1000.
      if (line.substr(second + 1, third - second - 1) == std::to_string(uid))
        return line.substr(0, first);
    }
  }
  return std::to_string(uid);
}

std::string ownerOf(const struct stat& info) { return userName(info.st_uid); }

std::string directoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

std::string shownDirectory(const std::string& path) {
  char* real = ::realpath(directoryOf(path).c_str(), nullptr);
  if (real == nullptr) return directoryOf(path);
  std::string shown(real);
  std::free(real);
  return shown;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Why the doors' user may not use the file, or make it, and the owner and mode that fix it.
std::string permissionProblem(const std::string& path) {
  std::string me = userName(::geteuid());
  std::string name = baseName(path);
  struct stat info {};
  // A name that exists is taken as what refused access; otherwise the file had to be made, and the
  // notice turns to the directory. lstat looks at the name without following a link.
  if (::lstat(path.c_str(), &info) == 0) {
    return name + " cannot be used for the nodes' locks: the doors' user " + me +
           " may not read and write it (it is owned by " + ownerOf(info) + ", mode " +
           octal(info.st_mode) + "). Give " + me + " read and write access: chown " + me + " " +
           name + ", or give it a group " + me + " is in with mode 0660.";
  }
  std::string directory = shownDirectory(path);
  struct stat dir {};
  std::string owned =
      ::stat(directory.c_str(), &dir) == 0
          ? " (it is owned by " + ownerOf(dir) + ", mode " + octal(dir.st_mode) + ")"
          : "";
  return name + " cannot be made: the doors' user " + me + " may not write the data directory " +
         directory + owned + ". Give " + me + " write access to it: chown " + me + " " + directory +
         ", or give it a group " + me + " is in with mode 2770.";
}

std::string typeProblem(const std::string& path, const char* what) {
  return baseName(path) + " cannot be used for the nodes' locks: it is " + what +
         ". Remove it: the academy makes it anew as a file.";
}

std::string openProblem(const std::string& path, int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return permissionProblem(path);
    // O_NOFOLLOW in openLockFile makes a link as the last path component fail with ELOOP.
    case ELOOP:
      return typeProblem(path, "a symbolic link");
    case EISDIR:
      return typeProblem(path, "a directory");
    default:
      return baseName(path) + " cannot be used for the nodes' locks: " + std::strerror(error) + ".";
  }
}

const char* typeOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}

}  // namespace

OpenedLockFile openLockFile(const std::string& path) {
  OpenedLockFile opened;
  // O_NONBLOCK keeps the open from waiting on a FIFO or device, which the type check below then
  // turns away.
  opened.file = openFile(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK, LOCK_FILE_MODE);
  if (!opened.file.valid()) {
    opened.problem = openProblem(path, opened.file.error());
    return opened;
  }
  struct stat info {};
  if (systemCalls().fstat(opened.file.fd(), &info) == 0 && !S_ISREG(info.st_mode)) {
    opened.problem = typeProblem(path, typeOf(info.st_mode));
    // Assigning an empty handle closes the descriptor, so problem stays empty exactly when file is
    // open.
    opened.file = FileHandle();
  }
  return opened;
}

bool locksUnsupported(int error) {
  // EAGAIN and EACCES, the answers for a lock another holder has, are not among these.
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

std::string lockCallProblem(const std::string& path, int error) {
  return baseName(path) + " cannot be locked: " + std::strerror(error) +
         ". The academy's nodes keep apart by locks on it; check the filesystem of the data "
         "directory.";
}

void noteNoLocks(Console& console, const std::string& path) {
  static bool said = false;
  if (said) return;
  said = true;
  console.showNotice(baseName(path) +
                     ": the data directory's filesystem has no file locks; the nodes keep apart "
                     "by the lock files beside the data files alone.");
}

std::optional<std::string> lockFilesProblem(std::string_view directory) {
  // An empty directory adds no slash, which would point at the root.
  std::string prefix = directory.empty() ? std::string() : std::string(directory) + "/";
  for (std::string_view name : {OS_LOCK_FILE_NAME, CLAIM_FILE_NAME}) {
    std::string path = prefix + std::string(name);
    OpenedLockFile opened = openLockFile(path);
    if (!opened.problem.empty()) return opened.problem;
    // A look at the locks themselves, on a byte no access or claim uses.
    struct flock region {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    region.l_start = 0;
    region.l_len = 1;
    // F_OFD_GETLK takes no lock, and a conflicting one is reported in region with a return of 0,
    // so nonzero means the call itself failed.
    if (systemCalls().lock(opened.file.fd(), F_OFD_GETLK, &region) != 0 && !locksUnsupported(errno))
      return lockCallProblem(path, errno);
  }
  return std::nullopt;
}

}  // namespace cdy
