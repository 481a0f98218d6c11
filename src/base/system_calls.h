#pragma once
// The system calls behind every file access of the data directory, so tests make them fail on
// cue, and the one read loop over them.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace cdy {

struct SystemCalls {
  std::function<int(const char* path, int flags, mode_t mode)> open;
  std::function<ssize_t(int fd, void* buffer, std::size_t count)> read;
  std::function<ssize_t(int fd, const void* buffer, std::size_t count)> write;
};
SystemCalls& systemCalls();        // the calls in force
SystemCalls defaultSystemCalls();  // the operating system's

// Appends everything from the descriptor's position to its end to `out`, reading again after a
// signal. False when a read failed; `out` then holds what came before the failure.
bool readToEnd(int fd, std::string& out);

}  // namespace cdy
