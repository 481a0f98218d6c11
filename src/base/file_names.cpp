#include "base/file_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "base/ascii.h"
#include "base/system_calls.h"

namespace cdy {
namespace {

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Names found in another spelling by a directory search, by the name as asked: the next lookup
// tries that spelling first, and searches again only when it is gone. A name is always checked
// on the disk; only the search is saved.
std::map<std::string, std::string, std::less<>>& spellings() {
  static std::map<std::string, std::string, std::less<>> found;
  return found;
}

// The first entry of the name's directory that matches its last part without regard to case and
// passes `wanted`, with the name's directory part in front.
template <typename Wanted>
std::optional<std::string> searchDirectory(std::string_view name, Wanted&& wanted) {
  std::size_t slash = name.rfind('/');
  std::string directory =
      slash == std::string_view::npos ? "." : std::string(name.substr(0, slash));
  std::string prefix =
      slash == std::string_view::npos ? "" : std::string(name.substr(0, slash + 1));
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (base.empty()) return std::nullopt;
  DIR* dir = ::opendir(directory.empty() ? "/" : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    if (!sameIgnoringCase(entry->d_name, base)) continue;
    std::string candidate = prefix + entry->d_name;
    if (wanted(candidate)) {
      found = candidate;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::optional<std::string> resolveFileName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  auto known = spellings().find(name);
  if (known != spellings().end()) {
    if (isRegularFile(known->second)) return known->second;
    spellings().erase(known);
  }
  std::string asWritten(name);
  if (isRegularFile(asWritten)) return asWritten;
  std::optional<std::string> found = searchDirectory(name, isRegularFile);
  if (found) spellings().emplace(asWritten, *found);
  return found;
}

std::optional<std::string> resolveAnyEntry(std::string_view name) {
  if (std::optional<std::string> file = resolveFileName(name)) return file;
  if (name.empty()) return std::nullopt;
  struct stat info {};
  std::string asWritten(name);
  if (::lstat(asWritten.c_str(), &info) == 0) return asWritten;
  return searchDirectory(name, [](const std::string&) { return true; });
}

bool fileExists(std::string_view name) { return resolveFileName(name).has_value(); }

void deleteIfExists(std::string_view name) {
  if (std::optional<std::string> onDisk = resolveFileName(name))
    systemCalls().unlink(onDisk->c_str());
}

}  // namespace cdy
