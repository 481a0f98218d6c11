/*
 * Checks how an ending travels: thrown as a ProgramEnd by endProgram or a failed fitField, and
 * passed through the procedures of an ExitChain, whose run returns the final exit code.
 */
#include "base/ending.h"

#include <gtest/gtest.h>

#include <string>

namespace cdy {
namespace {

TEST(ExitChain, RunsTheLastInstalledFirstAndOnlyOnce) {
  ExitChain chain;
  std::string order;
  chain.install([&](ProgramEnd&) { order += "door;"; });
  chain.install([&](ProgramEnd&) { order += "module;"; });
  EXPECT_EQ(chain.run(ProgramEnd{11, false, {}}), 11);
  // The first run used up both procedures, so this one returns its own 0 and adds nothing to the
  // order.
  EXPECT_EQ(chain.run(ProgramEnd{0, false, {}}), 0);
  EXPECT_EQ(order, "module;door;");
}

TEST(ExitChain, AnEndingInsideAProcedureReplacesTheCodeAndTheChainGoesOn) {
  ExitChain chain;
  bool doorRan = false;
  chain.install([&](ProgramEnd&) { doorRan = true; });
  // Installed last, so it runs first: its error replaces the 0 while the door's procedure is still
  // to come.
  chain.install([&](ProgramEnd&) { raiseRuntimeError(ERROR_DISK_WRITE); });
  EXPECT_EQ(chain.run(ProgramEnd{0, false, {}}), ERROR_DISK_WRITE);
  EXPECT_TRUE(doorRan);
}

TEST(FitField, AValueThatDoesNotFitIsTheRangeCheckError) {
  // 32767 is the largest int16_t and passes unchanged; one more must throw.
  EXPECT_EQ(fitField<int16_t>(32767), 32767);
  try {
    (void)fitField<int16_t>(32768);
    FAIL();
  } catch (const ProgramEnd& e) {
    EXPECT_TRUE(e.runtimeError);
    EXPECT_EQ(e.exitCode, ERROR_RANGE_CHECK);
    EXPECT_NE(e.address.offset, 0);
  }
  // The lower bound counts too: -1 is below uint8_t's 0.
  EXPECT_THROW((void)fitField<uint8_t>(-1), ProgramEnd);
}

// Preparing the ending ends nothing: the ending raised after it is caught as ever.
TEST(ProgramEnd, PreparingTheEndingEndsNothing) {
  prepareProgramEnd();
  try {
    endProgram(3);
    FAIL() << "the program did not end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 3);
  }
}

}  // namespace
}  // namespace cdy
