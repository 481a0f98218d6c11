#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ending.h"
#include "data/academy_file.h"
#include "support/endings.h"

namespace cdy {
namespace {

using testing::endingOf;

TEST(BestTimesText, ReadsTimesAsNumbersAndRefusesTheRest) {
  struct {
    const char* text;
    int16_t time0;  // 0: the bad-number error
  } const cases[] = {
      {"A\r\n7722\r\nB\r\n7000\r\nC\r\n9999\r\n", 7722},
      {"A\n  12  \nB\n-5\nC\n+7\n", 12},  // blanks, signs, bare line feeds
      {"A\r\n32767 tail\r\nB\r\n1\r\nC\r\n2\r\n", 32767},
      {"A\r\n\r\n99\r\nB\r\n1\r\nC\r\n2\r\n", 99},  // numbers are found past empty lines
      {"A\r\nabc\r\nB\r\n1\r\nC\r\n2\r\n", 0},
      {"A\r\n12ab\r\nB\r\n1\r\nC\r\n2\r\n", 0},
      {"A\r\n32768\r\nB\r\n1\r\nC\r\n2\r\n", 0},
      {"A\r\n-\r\nB\r\n1\r\nC\r\n2\r\n", 0},
      {"A\r\n1\r\nB\r\n1\r\nC\r\n", 0},           // the last time is missing
      {"A\r\n1\r\nB\x1A\r\n1\r\nC\r\n2\r\n", 0},  // the text ends at Ctrl-Z
      {"", 0},
  };
  for (const auto& c : cases) {
    if (c.time0 != 0) {
      EXPECT_EQ(parseBestTimes(c.text).entries[0].time, c.time0) << c.text;
      continue;
    }
    ProgramEnd end = endingOf([&] { parseBestTimes(c.text); });
    EXPECT_TRUE(end.runtimeError) << c.text;
    EXPECT_EQ(end.exitCode, ERROR_BAD_NUMBER) << c.text;
  }
}

}  // namespace
}  // namespace cdy
