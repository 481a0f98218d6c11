/*
 * Takes the proficiency test with scripted draws and checks the score, the rows shown and the
 * effect on esteem, standing and the academy's record. The cases start from newPlayer, whose known
 * score of 48 lets a change to one field show that field's share. The first draw picks the paper:
 * an ordinary one leaves the computed score alone, while papers 1, 2 and 13 replace it, the last
 * with a second draw. The remaining tests cover a failure with little esteem to lose and values
 * that leave their range.
 */
#include "events/proficiency_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/ending.h"
#include "events/event_session.h"
#include "support/endings.h"

namespace cdy {
namespace {

using testing::centred;
using testing::EventSession;
using testing::expectRangeError;

constexpr int ORDINARY_PAPER = 4;  // Random(30) = 4 gives paper 5, which changes nothing

// A new player: rank 1, nothing earned, no partner, shirt and .38, health 55 (no points), empty
// pockets. Score 15 + 15 + 15 (the rank components' floor) + (1 - 0 + 2) = 48.
void newPlayer(PlayerRecord& p) {
  // Sets each field that the score cases vary, so a case's result does not depend on a record's
  // defaults. Standing is left as the session made it.
  p.rank = 1;
  p.selfEsteem = 0;
  p.experienceHours = 0;
  p.arrests = 0;
  p.mostWanted = 0;
  p.partnerNumber = NO_PARTNER;
  p.gear = 0;
  p.weapon = 0;
  p.health = 55;
  p.pocketItems.fill(EMPTY_POCKET);
}

struct ScoreCase {
  const char* name;
  // Runs after newPlayer, so a case states only what differs from the new player.
  std::function<void(PlayerRecord&)> change;
  int score;
};

// Esteem, experience and arrests each give a quarter of what exceeds the rank's requirement,
// rounded down and held to 15..25: experience 99 gives 24, which is 9 above the floor, hence 57.
// Most wanted counts one for one and a partner adds 5. The weapon index is subtracted, so 11 turns
// 48 into 37. Health moves the score from -15 at 10 to +15 at 999, and values outside that scale,
// such as -1 and 1000, count nothing.
const ScoreCase SCORE_CASES[] = {
    {"new player", [](PlayerRecord&) {}, 48},
    {"esteem 1000 at rank 1 is held to 25", [](PlayerRecord& p) { p.selfEsteem = 1000; }, 58},
    {"esteem 80 gives 20", [](PlayerRecord& p) { p.selfEsteem = 80; }, 53},
    {"experience 99 gives 24", [](PlayerRecord& p) { p.experienceHours = 99; }, 57},
    {"arrests 63 gives 15", [](PlayerRecord& p) { p.arrests = 63; }, 48},
    {"rank 2 measures against its own requirements",
     [](PlayerRecord& p) {
       p.rank = 2;
       p.selfEsteem = 250;       // (250 - 150) / 4 = 25
       p.experienceHours = 280;  // (280 - 200) / 4 = 20
       p.arrests = 100;          // 0, held to 15
     },
     25 + 20 + 15 + 4},
    {"most wanted", [](PlayerRecord& p) { p.mostWanted = 7; }, 55},
    {"a partner", [](PlayerRecord& p) { p.partnerNumber = 249; }, 53},
    {"partner number 250 is none", [](PlayerRecord& p) { p.partnerNumber = 250; }, 48},
    {"gear above the rank adds 1",
     [](PlayerRecord& p) {
       // 45 is the three components at their floor of 15, and 5 is the rank part, 3 - 0 + 2. Gear
       // 4 exceeds rank 3 and so adds 1 instead of 4.
       p.rank = 3;
       p.gear = 4;
     },
     45 + 1 + 5},
    {"gear equal to the rank adds the index",
     [](PlayerRecord& p) {
       // The boundary case: gear 3 does not exceed rank 3, so its full index is added.
       p.rank = 3;
       p.gear = 3;
     },
     45 + 3 + 5},
    {"illegal weapon", [](PlayerRecord& p) { p.weapon = 11; }, 37},
    {"health 10", [](PlayerRecord& p) { p.health = 10; }, 33},
    {"health 11", [](PlayerRecord& p) { p.health = 11; }, 36},
    {"health 40", [](PlayerRecord& p) { p.health = 40; }, 40},
    {"health 50", [](PlayerRecord& p) { p.health = 50; }, 44},
    {"health 60", [](PlayerRecord& p) { p.health = 60; }, 48},
    {"health 61", [](PlayerRecord& p) { p.health = 61; }, 52},
    {"health 90", [](PlayerRecord& p) { p.health = 90; }, 56},
    {"health 100", [](PlayerRecord& p) { p.health = 100; }, 60},
    {"health 999", [](PlayerRecord& p) { p.health = 999; }, 63},
    {"health 1000", [](PlayerRecord& p) { p.health = 1000; }, 48},
    {"health -1", [](PlayerRecord& p) { p.health = -1; }, 48},
    {"ten ordinary items", [](PlayerRecord& p) { p.pocketItems.fill(40); }, 58},
    {"ten stolen goods", [](PlayerRecord& p) { p.pocketItems.fill(41); }, 38},
    {"item codes at the band edges",
     [](PlayerRecord& p) { p.pocketItems = {0, 40, 41, 60, 61, 98, 99, 99, 99, 1}; }, 48 + 1},
    {"held to 100", [](PlayerRecord& p) { p.mostWanted = 200; }, 100},
};

TEST(ProficiencyTest, TheScoreAddsUpTheRecord) {
  for (const ScoreCase& c : SCORE_CASES) {
    SCOPED_TRACE(c.name);
    EventSession e;
    newPlayer(e.s.visit.player);
    c.change(e.s.visit.player);
    // One draw is enough, because paper 5 asks for no failing score.
    e.fakes.random.script({ORDINARY_PAPER});
    EXPECT_EQ(takeProficiencyTest(e.s), c.score);
    EXPECT_EQ(e.pausedRow(18), centred("You scored " + std::to_string(c.score) + "%"));
  }
}

struct GradeCase {
  // The score to reach; the test sets up a record that computes to it.
  int score;
  int grade;
  const char* text;
  const char* esteemLine;
  int esteemAfter;  // from 10
  int standingAfter;
};

// Each band from 60 up to 99 is entered at both its ends, so moving a limit by one breaks a case.
// 59 and 100 stand for the grades below and above. The esteem gained equals the grade from 2 up;
// grade 1 changes nothing and grade 0 costs 3.
const GradeCase GRADE_CASES[] = {
    {59, 0, "You failed miserably!", "And lose 3 esteem!", 7, -1},
    {60, 1, "You barely passed!", "", 10, 0},
    {69, 1, "You barely passed!", "", 10, 0},
    {70, 2, "You passed but need great improvement!", "And gain 2 esteem!", 12, 0},
    {79, 2, "You passed but need great improvement!", "And gain 2 esteem!", 12, 0},
    {80, 4, "You did pretty good!", "And gain 4 esteem!", 14, 0},
    {89, 4, "You did pretty good!", "And gain 4 esteem!", 14, 0},
    {90, 6, "You did a great job.  Top 10% of all students!", "And gain 6 esteem!", 16, 1},
    {94, 6, "You did a great job.  Top 10% of all students!", "And gain 6 esteem!", 16, 1},
    {95, 8, "You did a FANTASTIC job!  Good work!", "And gain 8 esteem!", 18, 1},
    {99, 8, "You did a FANTASTIC job!  Good work!", "And gain 8 esteem!", 18, 1},
    {100, 10, "You scored PERFECT!  TOP OF YOUR CLASS!", "And gain 10 esteem!", 20, 2},
};

TEST(ProficiencyTest, TheGradeDecidesTheTextEsteemAndStanding) {
  for (const GradeCase& c : GRADE_CASES) {
    SCOPED_TRACE(c.score);
    EventSession e;
    PlayerRecord& p = e.s.visit.player;
    newPlayer(p);
    p.selfEsteem = 10;  // still the floor of 15 in its component
    // Most wanted adds one point each, so it lifts the base of 48 to the wanted score: 95 needs
    // 47. The table's values run from 11 to 52 and fit the byte.
    p.mostWanted = static_cast<uint8_t>(c.score - 48);
    e.fakes.random.script({ORDINARY_PAPER});

    int16_t score = takeProficiencyTest(e.s);

    EXPECT_EQ(e.pausedRow(17), centred("You take proficiency test #5."));
    EXPECT_EQ(e.pausedRow(18), centred("You scored " + std::to_string(c.score) + "%"));
    EXPECT_EQ(e.pausedRow(19), centred(c.text));
    bool esteemLine = std::string(c.esteemLine).size() > 0;
    EXPECT_EQ(e.pausedRow(20), esteemLine ? centred(c.esteemLine) : "");
    // Without an esteem line the blank row and the prompt move up by one. Only grade 1 takes that
    // path here.
    int promptRow = esteemLine ? 22 : 21;
    EXPECT_EQ(e.pausedRow(promptRow - 1), "");
    EXPECT_EQ(e.pausedRow(promptRow), std::string(34, ' ') + "<10-4>");
    EXPECT_EQ(p.selfEsteem, c.esteemAfter);
    EXPECT_EQ(p.standing, c.standingAfter);
    EXPECT_EQ(e.s.visit.academy.testGrade, c.grade);
    EXPECT_EQ(e.s.visit.academy.testTaken, 1);
    EXPECT_EQ(score, c.score);
    for (int row = 16; row <= 24; ++row) EXPECT_EQ(e.s.door.screen().rowText(row), "") << row;
  }
}

// A special paper changes the outcome after the record's own score is computed, so a case holds
// both the computed score and the one shown.
struct PaperCase {
  int computed;
  int paperDraw;    // Random(30): the paper is one more
  int failingDraw;  // Random(58) for paper 13, else -1
  int score;        // what the player is shown
  int grade;
  int standingAfter;  // the computed grade's change and the paper's correction
};

// Standing shows both steps. A computed 48 costs 1 and paper 1 then adds 3, ending at 2, the same
// as a real 100. A computed 92 on paper 13 gains 1 and loses 2, ending at -1 like a real failure.
// A computed 75 stays at 0 either way. The failing score is the draw plus one, so 57 gives 58,
// still below the pass mark of 60.
const PaperCase PAPER_CASES[] = {
    {48, 0, -1, 100, 10, -1 + 3}, {75, 1, -1, 100, 10, 0},  // a band the paper does not correct
    {92, 0, -1, 100, 10, 1 + 1},  {100, 1, -1, 100, 10, 2}, {100, 12, 40, 41, 0, 2 - 3},
    {92, 12, 0, 1, 0, 1 - 2},     {75, 12, 57, 58, 0, 0},   {48, 12, 9, 10, 0, -1},
};

TEST(ProficiencyTest, PapersOneAndTwoArePerfectAndPaperThirteenFails) {
  for (const PaperCase& c : PAPER_CASES) {
    SCOPED_TRACE("computed " + std::to_string(c.computed) + ", paper " +
                 std::to_string(c.paperDraw + 1));
    EventSession e;
    PlayerRecord& p = e.s.visit.player;
    newPlayer(p);
    p.selfEsteem = 10;
    p.mostWanted = static_cast<uint8_t>(c.computed - 48);
    if (c.failingDraw >= 0) {
      e.fakes.random.script({c.paperDraw, c.failingDraw});
    } else {
      e.fakes.random.script({c.paperDraw});
    }

    int16_t score = takeProficiencyTest(e.s);

    // The second draw may be asked for on paper 13 only; an extra request on papers 1 and 2 would
    // fail here.
    std::vector<int> asked = {30};
    if (c.failingDraw >= 0) asked.push_back(58);
    EXPECT_EQ(e.fakes.random.asked, asked);
    EXPECT_EQ(e.pausedRow(17),
              centred("You take proficiency test #" + std::to_string(c.paperDraw + 1) + "."));
    EXPECT_EQ(e.pausedRow(18), centred("You scored " + std::to_string(c.score) + "%"));
    EXPECT_EQ(e.pausedRow(19), centred(c.grade == 10 ? "You scored PERFECT!  TOP OF YOUR CLASS!"
                                                     : "You failed miserably!"));
    EXPECT_EQ(score, c.score);
    EXPECT_EQ(e.s.visit.academy.testGrade, c.grade);
    EXPECT_EQ(p.standing, c.standingAfter);
    // Unlike standing, esteem moves once, by the final grade: 10 + 10 or 10 - 3. A computed 75
    // does not add its own 2 first.
    EXPECT_EQ(p.selfEsteem, c.grade == 10 ? 20 : 7);
  }
}

TEST(ProficiencyTest, AFailureWithLittleEsteemCostsNothing) {
  // The new player's 48 is a failure, yet esteem of 2 or less is neither reduced nor raised to 0,
  // and the loss line is left out, which puts the prompt on row 21.
  for (int esteem : {2, 0, -5}) {
    SCOPED_TRACE(esteem);
    EventSession e;
    newPlayer(e.s.visit.player);
    e.s.visit.player.selfEsteem = static_cast<int16_t>(esteem);
    e.fakes.random.script({ORDINARY_PAPER});
    takeProficiencyTest(e.s);
    EXPECT_EQ(e.s.visit.player.selfEsteem, esteem);
    EXPECT_EQ(e.pausedRow(19), centred("You failed miserably!"));
    EXPECT_EQ(e.pausedRow(20), "");
    EXPECT_EQ(e.pausedRow(21), std::string(34, ' ') + "<10-4>");
  }
}

TEST(ProficiencyTest, ARecordValueThatWouldOverflowIsTheRangeCheckError) {
  struct Case {
    const char* name;
    std::function<void(PlayerRecord&)> change;
  };
  // Each case reaches its limit by another route: a gain past 32767, a loss below -32768 (the
  // score of 48 fails and costs 1 standing), and a rank with no table entry.
  const Case cases[] = {
      {"esteem gained",
       [](PlayerRecord& p) {
         // Esteem is held to 25 in the score, so 25 + 15 + 15 + 3 + 20 = 78. Grade 2 then adds 2
         // to 32767.
         p.selfEsteem = 32767;
         p.mostWanted = 20;  // score 78, grade 2
       }},
      {"standing lost", [](PlayerRecord& p) { p.standing = -32768; }},
      {"rank outside the tables", [](PlayerRecord& p) { p.rank = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventSession e;
    newPlayer(e.s.visit.player);
    c.change(e.s.visit.player);
    e.fakes.random.draws = {ORDINARY_PAPER};
    expectRangeError([&] { takeProficiencyTest(e.s); });
  }
}

}  // namespace
}  // namespace cdy
