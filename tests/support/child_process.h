#pragma once
// Work run in a child process of the test, as another node of the BBS would run it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace cdy::testing {

// The child ends with status 0 when `work` returns and 1 when it throws (an ending included).
inline pid_t startChild(const std::function<void()>& work) {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  try {
    work();
  } catch (...) {
    ::_exit(1);
  }
  ::_exit(0);
}

// Waits for the child; true when it ran to its end with status 0.
inline bool finishedCleanly(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace cdy::testing
