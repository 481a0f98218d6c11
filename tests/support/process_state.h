#pragma once
// What another process, or a thread of this one, is doing right now, as the kernel tells it:
// running, or blocked in a wait for input (poll and its kin), in a sleep, or elsewhere. A test
// that must know "the program now waits for the next key" asks this instead of guessing from a
// quiet gap in the output.

#include <sys/syscall.h>
#include <sys/types.h>
#include <filesystem>
#include <sstream>

#include <fstream>
#include <string>

namespace cdy::testing {

enum class Activity { Running, WaitingForInput, Sleeping, BlockedElsewhere, Gone, Unknown };

inline Activity activityOfSyscall(long number) {
  switch (number) {
#ifdef SYS_poll
    case SYS_poll:
#endif
#ifdef SYS_select
    case SYS_select:
#endif
#ifdef SYS_epoll_wait
    case SYS_epoll_wait:
#endif
    case SYS_ppoll:
    case SYS_pselect6:
    case SYS_epoll_pwait:
      return Activity::WaitingForInput;
#ifdef SYS_nanosleep
    case SYS_nanosleep:
#endif
    case SYS_clock_nanosleep:
      return Activity::Sleeping;
    default:
      return Activity::BlockedElsewhere;
  }
}

// The activity of process `pid`, or of its thread `thread` when that is given.
inline Activity activityOf(pid_t pid, pid_t thread = 0) {
  std::string base = "/proc/" + std::to_string(pid);
  if (thread > 0) base += "/task/" + std::to_string(thread);
  std::ifstream stat(base + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return Activity::Gone;
  std::size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return Activity::Unknown;
  char state = line[close + 2];
  if (state == 'Z' || state == 'X') return Activity::Gone;
  std::ifstream syscall(base + "/syscall");
  std::string first;
  if (!(syscall >> first)) return Activity::Unknown;  // not ours to look into
  if (first == "running") return Activity::Running;
  if (first == "-1") return Activity::BlockedElsewhere;  // stopped, or in no system call
  try {
    return activityOfSyscall(std::stol(first));
  } catch (...) {
    return Activity::Unknown;
  }
}

// The first child process of `of` (pxhost's cdy, say); -1 when it has none.
inline pid_t firstChildOf(pid_t of) {
  std::ifstream children("/proc/" + std::to_string(of) + "/task/" + std::to_string(of) +
                         "/children");
  if (children) {
    pid_t first = -1;
    return children >> first ? first : -1;
  }
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (command) state ppid ...
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == of) return static_cast<pid_t>(std::stol(name));
  }
  return -1;
}

}  // namespace cdy::testing
