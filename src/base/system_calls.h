#pragma once
// The system calls behind every file access of the data directory, so tests make them fail on
// cue, and the reads over them that a signal does not break.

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

// One read through the seam, made again while a signal interrupts it.
ssize_t readRetrying(int fd, void* buffer, std::size_t count);
// Appends everything from the descriptor's position to its end to `out`. False when a read
// failed; `out` then holds what came before the failure.
bool readToEnd(int fd, std::string& out);

}  // namespace cdy
