/*
 * Checks the Director's evaluation by calling seeDirector on a prepared visit and reading the
 * screen as it stood at the pause. The day's results in the academy record are turned into report
 * texts and into a total, and the total picks the remark, the change in esteem and the change in
 * standing. Tables feed in one day after another, each with its own session and data directory. A
 * visit that comes too early or a second time must change nothing, and only a perfect total
 * reaches the newspaper file.
 */
#include "events/director.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "events/event_session.h"
#include "support/fresh_data_directory.h"

namespace cdy {
namespace {

using testing::centred;
using testing::EventSession;
using testing::FreshDataDirectory;

// The report lines, and the remarks below a perfect one, start after this fixed indent, while the
// other messages are centred.
const std::string INDENT(12, ' ');
// Six characters centred in 76 columns: (76 - 6) / 2 = 35 blanks.
const std::string PROMPT = std::string(35, ' ') + "<10-4>";

// The defaults describe a perfect day with the top total of 11, so a test names only the results
// it wants to be worse.
struct Day {
  bool crime = true;
  bool martial = true;
  bool holder = true;
  int parade = 9;
  int grade = 10;
  int inspection = 10;
};

struct DirectorSession : EventSession {
  FreshDataDirectory dir;
  int16_t testScore = 100;  // of the test taken this visit

  // Marks all five duties as done and leaves evaluationDone alone, because the Director receives
  // the visitor only in that state. Each result comes from the day given.
  explicit DirectorSession(const Day& day = {}) {
    AcademyRecord& a = s.visit.academy;
    a.crimeSceneDone = a.martialArtsDone = a.obstacleCourseEntered = a.paradeDone = a.testTaken = 1;
    a.crimeScenePassed = day.crime;
    a.martialArtsPassed = day.martial;
    a.paradeResult = static_cast<int16_t>(day.parade);
    a.testGrade = static_cast<int16_t>(day.grade);
    a.inspectionResult = static_cast<int16_t>(day.inspection);
    // All three entries first go to somebody else, so the visitor is a record holder only through
    // the one entry set on the next line or by the test itself.
    for (BestTime& e : s.visit.bestTimes.entries) e.holderName = "`4Nobody";
    if (day.holder) s.visit.bestTimes.entries[2].holderName = "Smith";
  }
};

// Screen rows are compared without trailing blanks, but an expected row whose result text is empty
// would end in some. An empty string is returned as it is.
std::string trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

TEST(Director, IsTooBusyBeforeTheDaysWorkIsDoneAndAfterTheEvaluation) {
  // Each change spoils exactly one condition of an otherwise ready visit, so a check that was
  // dropped from the code fails under its own number.
  const std::function<void(AcademyRecord&)> notReady[] = {
      [](AcademyRecord& a) { a.evaluationDone = 1; },
      [](AcademyRecord& a) { a.crimeSceneDone = 0; },
      [](AcademyRecord& a) { a.martialArtsDone = 0; },
      [](AcademyRecord& a) { a.obstacleCourseEntered = 0; },
      [](AcademyRecord& a) { a.paradeDone = 0; },
      [](AcademyRecord& a) { a.testTaken = 0; },
  };
  int n = 0;
  for (const auto& change : notReady) {
    SCOPED_TRACE(n++);
    DirectorSession e;
    change(e.s.visit.academy);
    // Copied after the change, so the comparison below covers only what seeDirector does.
    AcademyRecord before = e.s.visit.academy;
    PlayerRecord playerBefore = e.s.visit.player;

    seeDirector(e.s, e.testScore);

    EXPECT_EQ(e.pausedRow(16), "");
    EXPECT_EQ(e.pausedRow(17), centred("The Director is much too busy to see you now."));
    EXPECT_EQ(e.pausedRow(18), centred("Come back later."));
    EXPECT_EQ(e.pausedRow(19), PROMPT);
    EXPECT_EQ(e.s.visit.academy, before);
    EXPECT_EQ(e.s.visit.player, playerBefore);
    // pausedRow shows the screen while the visitor was reading; rowText shows it afterwards, when
    // the report area must be blank and the cursor back at the command prompt on row 15.
    for (int row = 16; row <= 24; ++row) EXPECT_EQ(e.s.door.screen().rowText(row), "") << row;
    EXPECT_EQ(e.s.door.screen().cursorColumn(), EventSession::PROMPT_COLUMN);
    EXPECT_EQ(e.s.door.screen().cursorRow(), 15);
  }
}

TEST(Director, APerfectReportIsPraisedAndMakesTheNewspaper) {
  DirectorSession e;
  PlayerRecord& p = e.s.visit.player;
  p.sex = 1;
  p.selfEsteem = 50;
  p.standing = 3;

  seeDirector(e.s, e.testScore);

  EXPECT_EQ(e.pausedRow(17),
            INDENT + "The Director hands you a copy of your performance evaluation.");
  EXPECT_EQ(e.pausedRow(18), "");
  EXPECT_EQ(e.pausedRow(19),
            INDENT + "Crime Scene      PASSED         Parade      UNEQUALED PERFORMANCE");
  EXPECT_EQ(e.pausedRow(20), INDENT + "Martial Arts     PASSED         Test        100% - PERFECT");
  EXPECT_EQ(e.pausedRow(21),
            INDENT + "Obstacle Course  LEADER         Inspection  PASSED - PERFECT");
  EXPECT_EQ(e.pausedRow(22), "");
  // This line has 77 characters, one more than the 76 columns, so centred adds no blanks and it
  // starts at the left edge.
  EXPECT_EQ(e.pausedRow(23), centred("OUTSTANDING EVALUATION!  Would like for you to meet my "
                                     "daughter?  +10 esteem."));
  EXPECT_EQ(e.pausedRow(24), PROMPT);
  // A total of 11 gives 10 esteem and 2 standing: 50 becomes 60 and 3 becomes 5.
  EXPECT_EQ(p.selfEsteem, 60);
  EXPECT_EQ(p.standing, 5);
  EXPECT_EQ(e.s.visit.academy.evaluationDone, 1);
  EXPECT_EQ(e.s.visit.academy.recordHolderToday, 1);
  std::string news = FreshDataDirectory::read("Tnews.dat");
  EXPECT_NE(news.find("`3  Smith `3- `!PERFECT PERFORMANCE EVALUATION `3at `!The Academy!\r\n"),
            std::string::npos)
      << news;
  for (int row = 16; row <= 24; ++row) EXPECT_EQ(e.s.door.screen().rowText(row), "") << row;
  EXPECT_EQ(e.s.door.screen().cursorColumn(), EventSession::PROMPT_COLUMN);
  EXPECT_EQ(e.s.door.screen().cursorRow(), 15);
}

struct RemarkCase {
  Day day;
  // Worked out by hand and used only to label a failure; the test does not compare it with
  // anything.
  int total;
  int esteem;
  const char* remark;  // as the screen shows it
  int esteemAfter;
  int standingAfter;  // from 0
};

// The rows sit on the edges of the bands: up to 3 costs 8 esteem and 1 standing, 4 and 5 cost 5
// esteem, 6 and 7 give 3, and 8 to 10 give 5 and 1 standing. A loss stops at 0, so 5 esteem less 8
// leaves 0 and the remark says -5. With nothing to take, the remark leaves the amount out.
const RemarkCase REMARK_CASES[] = {
    {{false, false, false, 1, 0, 1},
     1,
     20,
     "Totally unacceptable!  You sure you want to be a cop?  -8 esteem.",
     12,
     -1},
    {{true, false, false, 1, 0, 1},
     2,
     5,
     "Totally unacceptable!  You sure you want to be a cop?  -5 esteem.",
     0,
     -1},
    // A poor report never raises esteem, even from below 0.
    {{true, false, false, 1, 0, 1},
     2,
     -4,
     "Totally unacceptable!  You sure you want to be a cop?",
     -4,
     -1},
    {{true, true, false, 1, 0, 1},
     3,
     0,
     "Totally unacceptable!  You sure you want to be a cop?",
     0,
     -1},
    // The remark shows the esteem actually taken.
    {{true, true, false, 0, 0, 1},
     4,
     3,
     "You really need to improve.  Borderline!  You lose 3 esteem.",
     0,
     0},
    {{true, true, false, 0, 0, 1},
     4,
     10,
     "You really need to improve.  Borderline!  You lose 5 esteem.",
     5,
     0},
    {{true, true, false, 5, 0, 5}, 5, -2, "You really need to improve.  Borderline!", -2, 0},
    {{true, true, false, 5, 4, 5},
     6,
     0,
     "Average performance.  You still feel pretty good and gain 3 esteem.",
     3,
     0},
    {{true, true, true, 5, 6, 11},
     7,
     0,
     "Average performance.  You still feel pretty good and gain 3 esteem.",
     3,
     0},
    {{true, true, true, 9, 6, 11},
     8,
     0,
     "Very good performance!  You feel great and gain 5 esteem!",
     5,
     1},
    {{true, true, true, 9, 10, 5},
     10,
     0,
     "Very good performance!  You feel great and gain 5 esteem!",
     5,
     1},
};

TEST(Director, TheTotalDecidesTheRemarkEsteemAndStanding) {
  for (const RemarkCase& c : REMARK_CASES) {
    SCOPED_TRACE("total " + std::to_string(c.total) + ", esteem " + std::to_string(c.esteem));
    DirectorSession e(c.day);
    e.s.visit.player.selfEsteem = static_cast<int16_t>(c.esteem);

    seeDirector(e.s, e.testScore);

    EXPECT_EQ(e.pausedRow(23), INDENT + c.remark);
    EXPECT_EQ(e.s.visit.player.selfEsteem, c.esteemAfter);
    EXPECT_EQ(e.s.visit.player.standing, c.standingAfter);
    // Even a total of 10 is not news; the file must not exist for any total below 11.
    EXPECT_FALSE(std::filesystem::exists("Tnews.dat"));
  }
}

TEST(Director, ADaughterOrASonByTheVisitorsSex) {
  for (int sex : {0, 1}) {
    DirectorSession e;
    e.s.visit.player.sex = static_cast<uint8_t>(sex);
    seeDirector(e.s, e.testScore);
    // With "son" the line has 72 characters and gets 2 blanks in front; with "daughter" it has 77
    // and gets none.
    EXPECT_EQ(e.pausedRow(23), centred(std::string("OUTSTANDING EVALUATION!  Would like for you to "
                                                   "meet my ") +
                                       (sex == 0 ? "son" : "daughter") + "?  +10 esteem."));
  }
}

struct HolderCase {
  const char* alias;
  int entry;
  const char* holderName;  // as held in memory
  bool holder;
};

// Colour codes are removed from both names, also in the middle as in Sm`4ith, and case counts.
// Trailing blanks of the holder's name do not. A 20-letter alias still matches a board name cut to
// its first 17 letters and a blank, yet Smith must not match Smithers, so a plain prefix test
// would be wrong.
const HolderCase HOLDER_CASES[] = {
    {"Smith", 0, "Smith", true},
    {"Smith", 1, "Smith", true},
    {"`!`9Smith", 2, "Smith", true},
    {"Sm`4ith", 2, "`$Smith", true},
    {"smith", 2, "Smith", false},
    // A name is matched whole: part of a longer holder's name is not the holder.
    {"Smith", 2, "Smithers", false},
    {"mit", 2, "Smith", false},
    {"", 2, "Smith", false},
    // Long names are recognised, also when the board has already cut the holder's name.
    {"ABCDEFGHIJKLMNOPQRST", 2, "ABCDEFGHIJKLMNOPQRST", true},
    {"`!ABCDEFGHIJKLMNOPQR", 2, "ABCDEFGHIJKLMNOPQR", true},
    {"ABCDEFGHIJKLMNOPQRST", 2, "ABCDEFGHIJKLMNOPQ ", true},
    {"Smith", 2, "Smith             ", true},
};

TEST(Director, TheRecordHolderIsFoundByNameWithoutColourCodes) {
  for (const HolderCase& c : HOLDER_CASES) {
    SCOPED_TRACE(std::string(c.alias) + " against " + c.holderName);
    // Starts with no entry held by the visitor, so the name put in below is the only one that can
    // match, whichever of the three entries it is in.
    DirectorSession e(Day{true, true, false, 9, 10, 10});
    e.s.visit.player.alias = c.alias;
    e.s.visit.bestTimes.entries[static_cast<std::size_t>(c.entry)].holderName = c.holderName;

    seeDirector(e.s, e.testScore);

    EXPECT_EQ(e.pausedRow(21), INDENT + "Obstacle Course  " + (c.holder ? "LEADER" : "FAILED") +
                                   "         Inspection  PASSED - PERFECT");
    EXPECT_EQ(e.s.visit.academy.recordHolderToday, c.holder ? 1 : 0);
    // Losing the leader's point lowers the total from 11 to 10, which moves the visitor from the
    // 10 esteem band to the 5 esteem band.
    EXPECT_EQ(e.s.visit.player.selfEsteem, c.holder ? 10 : 5) << "total 11 or 10";
  }
}

struct ResultsCase {
  int parade;
  int grade;
  int score;
  int inspection;
  const char* paradeText;
  const char* testText;
  const char* inspectionText;
};

// The columns are independent, so each row tries one parade, one test and one inspection value
// together. Values without a text, such as parade 10, grade 3 or inspection 6, leave their place
// blank; for such a grade the percentage is dropped too, although the score is 50.
const ResultsCase RESULTS_CASES[] = {
    {0, 1, 65, 3, "N/A SNOW", "65% - BARELY PASSED", "UNDER WEIGHT - FAILED"},
    {1, 2, 72, 4, "BABY HURLED - FAILED", "72% - NEEDS TO IMPROVE", "OVER WEIGHT - FAILED"},
    {2, 4, 85, 5, "OUT OF STEP - FAILED", "85% - NEEDS TO IMPROVE", "PASSED - IMPROVEMENT"},
    {3, 6, 91, 10, "LATE - FAILED", "91% - TOP 10%", "PASSED - PERFECT"},
    // A test taken on an earlier visit today shows a score of 0.
    {4, 8, 0, 11, "UNIFORM - FAILED", "0% - TOP 4%", "N/A"},
    {5, 10, 100, 1, "OK PERFORMANCE", "100% - PERFECT", "FAILED"},
    {6, 0, 12, 11, "EXCELLENT PERFORMANCE", "12% - FAILED", "N/A"},
    {7, 11, 0, 11, "SUPERB PERFORMANCE", "N/A", "N/A"},
    {8, 3, 50, 2, "OUTSTANDING PERFORMANCE", "", ""},
    {11, 9, 50, 0, "N/A", "", ""},
    {10, 5, 50, 6, "", "", ""},
};

TEST(Director, EachResultHasItsReportText) {
  for (const ResultsCase& c : RESULTS_CASES) {
    SCOPED_TRACE(c.parade);
    DirectorSession e(Day{true, true, true, c.parade, c.grade, c.inspection});
    // The percentage comes from this argument, while the words after it come from the grade in the
    // academy record, so the two can disagree, as in 0% - TOP 4%.
    e.testScore = static_cast<int16_t>(c.score);

    seeDirector(e.s, e.testScore);

    EXPECT_EQ(e.pausedRow(19),
              trimmed(INDENT + "Crime Scene      PASSED         Parade      " + c.paradeText));
    EXPECT_EQ(e.pausedRow(20),
              trimmed(INDENT + "Martial Arts     PASSED         Test        " + c.testText));
    EXPECT_EQ(e.pausedRow(21),
              trimmed(INDENT + "Obstacle Course  LEADER         Inspection  " + c.inspectionText));
    // Rows with a blank or N/A test result have no coloured result to look at and are skipped.
    if (*c.testText != 0 && c.grade != 11) {
      int expected = c.grade == 0 ? 12 : 11;  // light red for a failed test, else light cyan
      // The indent of 12 and 44 characters of labels fill columns 1 to 56, so column 57 holds the
      // first character of the test result. The mask keeps the low four bits, the text colour, and
      // drops the background.
      EXPECT_EQ(e.keys.atKey.front().cellAt(57, 20).attr & 0x0F, expected);
    }
  }
}

}  // namespace
}  // namespace cdy
