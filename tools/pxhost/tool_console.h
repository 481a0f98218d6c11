#pragma once
// The console of pxhost's own accesses to the shared files: a notice (a missing file, a failed
// open) is a line on standard error, and a wait for a busy lock a plain pause, named on standard
// error once it has lasted five seconds.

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
  void waitForOtherNode(std::string_view file, std::chrono::microseconds duration,
                        std::chrono::microseconds waited) override {
    constexpr std::chrono::seconds NAMED_AFTER{5};
    if (waited < NAMED_AFTER && waited + duration >= NAMED_AFTER)
      showNotice("waiting for " + std::string(file) + ": another node holds it.");
    wait(duration);
  }
};

}  // namespace pxhost
