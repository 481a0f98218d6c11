/*
 * Endings travel as a thrown ProgramEnd, and the exit chain then runs its procedures from the last
 * installed to the first, passing each the ending as it stands by then.
 */
#include "base/ending.h"

#include <cstring>
#include <utility>

namespace cdy {

void endProgram(int exitCode) { throw ProgramEnd{exitCode, false, {}}; }

void prepareProgramEnd() {
  try {
    endProgram(0);
  } catch (const ProgramEnd&) {
    // Nothing ends: the tables are sorted now.
  }
}

ErrorAddress errorAddressOf(const char* file, int line) {
  // FNV-1a over the file's base name, folded to 16 bits: stable across builds and directories.
  const char* base = std::strrchr(file, '/');
  base = base ? base + 1 : file;
  uint32_t hash = 2166136261u;
  for (const char* p = base; *p; ++p) hash = (hash ^ static_cast<uint8_t>(*p)) * 16777619u;
  // The line keeps its low 16 bits, so 65537 is stored as 1.
  return ErrorAddress{static_cast<uint16_t>((hash >> 16) ^ (hash & 0xFFFF)),
                      static_cast<uint16_t>(line)};
}

void raiseRuntimeError(int code, const char* file, int line) {
  throw ProgramEnd{code, true, errorAddressOf(file, line)};
}

void ExitChain::install(Procedure procedure) { procedures_.push_back(std::move(procedure)); }

int ExitChain::run(ProgramEnd ending) {
  if (ran_) return ending.exitCode;
  // Set before the loop, so a procedure that calls run again gets its exit code straight back.
  ran_ = true;
  while (!procedures_.empty()) {
    Procedure procedure = std::move(procedures_.back());
    // Removed before the call, so a procedure that throws is not run twice.
    procedures_.pop_back();
    try {
      procedure(ending);
    } catch (const ProgramEnd& inner) {
      ending = inner;
    }
  }
  return ending.exitCode;
}

}  // namespace cdy
