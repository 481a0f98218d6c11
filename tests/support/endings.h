#pragma once
// Runs a piece of the program that must end it and returns the ending.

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

}  // namespace cdy::testing
