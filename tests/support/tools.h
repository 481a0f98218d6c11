#pragma once
// Outside programs some tests run (socat as a caller's terminal program). A test that needs one
// that is missing fails at once saying which, instead of waiting for a call that never comes.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace cdy::testing {

// True when `name` is an executable on the PATH.
inline bool toolInstalled(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return true;
  }
  return false;
}

// For ASSERT_TRUE(toolInstalled("socat")) << missingTool("socat").
inline std::string missingTool(const std::string& name) {
  return name + " is not installed (scripts/setup installs it)";
}

}  // namespace cdy::testing
