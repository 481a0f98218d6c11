/*
 * Plays the parade event with scripted random draws and checks the rows shown, the changes to the
 * player's record and the result noted for the academy. A table covers ten outcomes: the first
 * draw picks one of two groups of five, the second the line within it. Each case builds its own
 * EventSession, because runParade changes the record and the screen in place. Two further tests
 * check the coloured bytes sent to the caller and the range error on an overflowing credit.
 */
#include "events/parade.h"

#include <gtest/gtest.h>

#include <string>

#include "base/ending.h"
#include "events/event_session.h"
#include "support/endings.h"

namespace cdy {
namespace {

using testing::centred;
using testing::EventSession;
using testing::expectRangeError;

struct ParadeCase {
  int coin;
  int k;
  int hours;
  const char* outcome;  // as the screen shows it
  const char* second;   // the row below it: the loss line, or empty
  const char* award;    // the row after a blank: the award line, or empty
  int hoursAfter;
  int vacationAfter;
  int standingAfter;
  // Follows from the draws as coin * 5 + k: coin 1 with k 3 gives 8.
  int result;
};

constexpr const char* AWARD = "The Director awards you 1 vacation hour!";

// With coin 0 the loss stops at the hours held, and a count of 0 or below is left alone: -3 stays
// -3. An award adds 16 to vacationTime; standing rises by 1 for k 1 and 2, by 2 for k 3 and 4.
const ParadeCase PARADE_CASES[] = {
    {0, 0, 10, "It stars to snow and The Director cancels the Parade!", "", "", 10, 0, 0, 0},
    {0, 1, 10, "A baby throws-up on you and you can't make the parade!",
     "You lose 1 hour experience.", "", 9, 0, 0, 1},
    {0, 2, 10, "You're noticably out of step with everyone else!", "You lose 2 hours experience.",
     "", 8, 0, 0, 2},
    // The loss is capped by the hours held, and the line shows the hours actually lost.
    {0, 3, 2, "You show up late and miss the whole thing!", "You lose 2 hours experience.", "", 0,
     0, 0, 3},
    {0, 4, 1, "You're uniform is a mess.  The Director removes you from the parade!",
     "You lose 1 hour experience.", "", 0, 0, 0, 4},
    {0, 4, 0, "You're uniform is a mess.  The Director removes you from the parade!", "", "", 0, 0,
     0, 4},
    {0, 2, -3, "You're noticably out of step with everyone else!", "", "", -3, 0, 0, 2},
    {1, 0, 10, "You do ok.  Nothing special.", "", "", 10, 0, 0, 5},
    {1, 1, 10, "The Fire Chief expresses how professional you look!", "", AWARD, 10, 16, 1, 6},
    {1, 2, 10, "The Mayor is really impressed with your performance!", "", AWARD, 10, 16, 1, 7},
    {1, 3, 10, "The Mayor and The Fire Chief are impressed with your performance!", "", AWARD, 10,
     16, 2, 8},
    {1, 4, 10, "You are the HIT of the parade!", "", AWARD, 10, 16, 2, 9},
};

TEST(Parade, EachOutcomeShowsItsLinesAndChangesTheRecord) {
  for (const ParadeCase& c : PARADE_CASES) {
    SCOPED_TRACE(std::string(c.outcome) + " with hours " + std::to_string(c.hours));
    EventSession e;
    e.fakes.random.script({c.coin, c.k});
    e.s.visit.player.experienceHours = static_cast<int16_t>(c.hours);

    runParade(e.s);

    // Comparing the whole list fixes the order of the draws and rules out a third one.
    EXPECT_EQ(e.fakes.random.asked, (std::vector<int>{2, 5}));
    // Two blank lines, the outcome, its loss or award, a blank line and the prompt.
    std::vector<std::string> rows = {"", "", centred(c.outcome)};
    if (*c.second != 0) rows.push_back(centred(c.second));
    // The award follows a blank row but a loss does not, so the prompt lands on row 19 with
    // neither, 20 with a loss and 21 with an award.
    if (*c.award != 0) rows.insert(rows.end(), {"", centred(c.award)});
    rows.insert(rows.end(), {"", std::string(33, ' ') + "<10-4>", ""});
    for (std::size_t i = 0; i < rows.size(); ++i) {
      int row = 15 + static_cast<int>(i);
      // rows[0] belongs to row 15, which is not compared; checking starts at row 16.
      if (row > 15) {
        EXPECT_EQ(e.pausedRow(row), rows[i]) << "row " << row;
      }
    }

    const PlayerRecord& p = e.s.visit.player;
    EXPECT_EQ(p.experienceHours, c.hoursAfter);
    EXPECT_EQ(p.vacationTime, c.vacationAfter);
    EXPECT_EQ(p.standing, c.standingAfter);
    EXPECT_EQ(e.s.visit.academy.paradeResult, c.result);
    EXPECT_EQ(e.s.visit.academy.paradeDone, 1);

    // After the pause the event's rows are blank again, down to 21, the lowest prompt row.
    for (int row = 16; row <= 21; ++row) EXPECT_EQ(e.s.door.screen().rowText(row), "") << row;
    EXPECT_EQ(e.s.door.screen().cursorColumn(), EventSession::PROMPT_COLUMN);
    EXPECT_EQ(e.s.door.screen().cursorRow(), 15);
  }
}

TEST(Parade, TheCallerSeesTheColouredLinesAndTheBlankLineAfterThePrompt) {
  EventSession e;
  e.fakes.random.script({0, 3});
  e.s.visit.player.experienceHours = 2;
  runParade(e.s);
  const std::string& sent = e.fakes.port.sent;
  EXPECT_NE(sent.find("\r\n\r\n" + std::string(17, ' ') +
                      "\x1B[36mYou show up late and miss the whole thing!\r\n"),
            std::string::npos);
  EXPECT_NE(sent.find("You lose \x1B[1;31m2 \x1B[0;36mhours experience.\r\n"), std::string::npos);
  EXPECT_NE(sent.find("\r\n" + std::string(33, ' ') + "\x1B[1;34m<\x1B[36m10-4\x1B[34m>\r\n"),
            std::string::npos);
}

TEST(Parade, AVacationCreditThatWouldOverflowIsTheRangeCheckError) {
  EventSession e;
  e.fakes.random.script({1, 4});
  // The award's 16 would make 32776, past the 16-bit limit of 32767.
  e.s.visit.player.vacationTime = 32760;
  expectRangeError([&] { runParade(e.s); });
}

}  // namespace
}  // namespace cdy
