// The best-times board's preparation: holders' names cleaned and cut, times as four digits.

#include <gtest/gtest.h>

#include "screens/status_screen.h"
#include "visit/session.h"

namespace cdy {
namespace {

struct HolderCase {
  const char* stored;
  const char* shown;
};

TEST(PrepareBestTimes, HolderNamesLoseColourCodesAndShowSeventeenCharactersAndABlank) {
  const HolderCase cases[] = {
      {"Bob", "Bob               "},
      {"`!Bob `3Smith", "Bob Smith         "},
      {"`1`2Joe", "Joe               "},
      {"Joe`", "Joe               "},
      // A walk looks at each position once: a backtick moved into the position just cleared
      // waits for the next walk, where it takes the character after it.
      {"`a``b", "                  "},
      {"````Ann", "n                 "},
      {"`1```Ann", "nn                "},
      {"ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOPQ "},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQ "},
      {"`%ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQ "},
      {"", "                  "},
  };
  for (const auto& c : cases) {
    Session s;
    for (auto& entry : s.visit.bestTimes.entries) entry.holderName = c.stored;
    BoardTexts shown = boardTextsOf(s.visit);
    for (std::size_t e = 0; e < 3; ++e) {
      EXPECT_EQ(shown.holderNames[e], c.shown) << "stored " << c.stored;
      // The names that are saved at the end of the visit stay as they were.
      EXPECT_EQ(s.visit.bestTimes.entries[e].holderName, c.stored);
    }
  }
}

TEST(PrepareBestTimes, TimesBecomeFourDigitTexts) {
  Session s;
  s.visit.academy.barricadeBest = 5123;
  s.visit.bestTimes.entries[0].time = 4722;
  s.visit.bestTimes.entries[1].time = 3200;
  s.visit.bestTimes.entries[2].time = 999;  // below 1000: led by a zero, never read short
  BoardTexts shown = boardTextsOf(s.visit);
  EXPECT_EQ(shown.barricadeBest, "5123");
  EXPECT_EQ(shown.recordTimes[0], "4722");
  EXPECT_EQ(shown.recordTimes[1], "3200");
  EXPECT_EQ(shown.recordTimes[2], "0999");
}

}  // namespace
}  // namespace cdy
