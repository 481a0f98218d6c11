#pragma once
// The one way the program ends. Every ending (quit, carrier loss, time limit, eject, a data file
// that cannot be opened, a run-time error) throws ProgramEnd from where it is found; only the
// program's main catches it and hands it to the ExitChain, which runs the exit procedures once.

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace cdy {

// Run-time error codes (the run-time system's numbering, shown in the error log).
inline constexpr int ERROR_READ_PAST_END = 100;  // disk read error, read past end of file
inline constexpr int ERROR_DISK_WRITE = 101;
inline constexpr int ERROR_FILE_NOT_OPEN = 103;
inline constexpr int ERROR_BAD_NUMBER = 106;
inline constexpr int ERROR_DIVISION_BY_ZERO = 200;
inline constexpr int ERROR_RANGE_CHECK = 201;

// Where a run-time error was raised. There are no segment:offset addresses on this platform;
// the stand-in is a 16-bit hash of the source file's name and the 16-bit source line.
struct ErrorAddress {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

struct ProgramEnd {
  int exitCode = 0;
  bool runtimeError = false;
  ErrorAddress address;
};

[[noreturn]] void endProgram(int exitCode);
// The first ending a process raises has the unwinder sort the frame tables of the whole program
// (over a millisecond in the static build); this raises and catches one, so that the real ending
// is quick. Meant for idle time, once.
void prepareProgramEnd();

// Raises the run-time error `code` at the caller's source location.
[[noreturn]] void raiseRuntimeError(int code, const char* file = __builtin_FILE(),
                                    int line = __builtin_LINE());

ErrorAddress errorAddressOf(const char* file, int line);

// A value narrowed into a record field of type To: a value that does not fit is the range-check
// run-time error 201.
template <std::integral To, std::integral From>
To fitField(From value, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  if (!std::in_range<To>(value)) raiseRuntimeError(ERROR_RANGE_CHECK, file, line);
  return static_cast<To>(value);
}

// The exit procedures in force. install() puts a procedure in front of those already installed,
// so the last installed runs first. run() calls each once, in order; an ending raised inside one
// procedure replaces the ending (its code becomes the exit code) and the chain goes on with the
// next procedure.
class ExitChain {
 public:
  using Procedure = std::function<void(ProgramEnd&)>;
  void install(Procedure procedure);
  int run(ProgramEnd ending);
  bool empty() const { return procedures_.empty(); }

 private:
  std::vector<Procedure> procedures_;  // last element runs first
  bool ran_ = false;
};

}  // namespace cdy
