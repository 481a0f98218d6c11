#pragma once
// Runs a piece of the program that must end it and returns the ending, or checks that it ends
// with the range-check run-time error.

#include <gtest/gtest.h>

#include <functional>

#include "base/ending.h"

namespace cdy::testing {

inline ProgramEnd endingOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const ProgramEnd& ending) {
    return ending;
  }
  ADD_FAILURE() << "the program did not end";
  return ProgramEnd{-1, false, {}};
}

// Runs `event` expecting it to stop with the range-check run-time error.
template <typename Event>
void expectRangeError(Event&& event) {
  try {
    event();
    ADD_FAILURE() << "no run-time error";
  } catch (const ProgramEnd& ending) {
    EXPECT_TRUE(ending.runtimeError);
    EXPECT_EQ(ending.exitCode, ERROR_RANGE_CHECK);
  }
}

}  // namespace cdy::testing
