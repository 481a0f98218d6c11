// The probe's answers taken apart: cursor position reports out of the stream, every other byte
// (a RIP answer, a broken report) kept in order, NUL bytes nowhere.

#include "door/caller_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cdy {
namespace {

TEST(ProbeAnswers, PositionReportsAreTakenOutOfTheReply) {
  struct {
    std::string bytes;
    std::string reply;
    std::vector<int> columns;
    bool holding;
  } const CASES[] = {
      {"\x1B[24;80R", "", {80}, false},
      {"RIPSCRIP015400\x1B[3;1R\x1B[3;2R", "RIPSCRIP015400", {1, 2}, false},
      {std::string("\x1B[3;\0"
                   "12R",
                   8),
       "",
       {12},
       false},
      {"\x1B[3;1", "\x1B[3;1", {}, true},   // the rest on its way; released, a reply
      {"\x1B[12R", "\x1B[12R", {}, false},  // no column: no report
      {"\x1B[;5R", "\x1B[;5R", {}, false},  // no row
      {"\x1B[1;2;3R", "\x1B[1;2;3R", {}, false},
      {"\x1BXR", "\x1BXR", {}, false},
      {"\x1B[3;1x\x1B[4;7R", "\x1B[3;1x", {7}, false},
      {"\x1B[" + std::string(20, '1') + ";1R", "\x1B[" + std::string(20, '1') + ";1R", {}, false},
  };
  for (const auto& c : CASES) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    ProbeAnswers answers;
    Instant t{};
    for (char b : c.bytes) answers.feed(static_cast<uint8_t>(b), t);
    EXPECT_EQ(answers.holding(), c.holding);
    answers.release();
    EXPECT_EQ(answers.reply(), c.reply);
    EXPECT_EQ(answers.columns(), c.columns);
    EXPECT_EQ(answers.firstPosition().has_value(), !c.columns.empty());
  }
}

}  // namespace
}  // namespace cdy
