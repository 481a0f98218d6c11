#pragma once
// The console of pxhost's own accesses to the shared files: a notice (a missing file, a failed
// open) is a line on standard error, and a wait for a busy lock a plain pause.

#include <cstdio>
#include <string>

#include "base/clock.h"
#include "base/console.h"
#include "base/cp437.h"

namespace pxhost {

class ToolConsole final : public cdy::Console {
 public:
  void showNotice(std::string_view line) override {
    std::string shown = "pxhost: " + cdy::cp437ToUtf8(line) + "\n";
    std::fputs(shown.c_str(), stderr);
  }
  void wait(std::chrono::microseconds duration) override { cdy::systemClock().delay(duration); }
  cdy::Instant steadyNow() override { return cdy::systemClock().steadyNow(); }
};

}  // namespace pxhost
