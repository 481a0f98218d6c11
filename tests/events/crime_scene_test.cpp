/*
 * Runs the crime scene event on scripted draws and keys and checks the screen at its two kinds of
 * wait, the item choice and the closing pause, and then the player and academy records. The choice
 * is judged against the answer kept in the player record, which is drawn first if it is still 0.
 * Keys are handed out one per wait, so each script holds the choice keys first and the pause key
 * last, and an ignored key costs a wait of its own.
 */
#include "events/crime_scene.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "event_fixture.h"

namespace cdy::testing {
namespace {

class CrimeSceneTest : public EventTest {};

const std::string RIGHT = "Wow!  Right on the nose!  You gain 5 hours experience!";
const std::string WRONG = "Shucks!  You need more practice or to get out more often.";
const std::string LOSE_ONE = "You don't feel so good and lose 1 hour experience.";
const std::string LOSE_TWO = "You don't feel so good and lose 2 hours experience.";

TEST_F(CrimeSceneTest, ShowsTheCaseAndTheSixItemsAndWaitsOnRow24) {
  press("1");
  press(" ");
  runCrimeScene(s);
  EXPECT_EQ(rowAt(0, 16), "");
  EXPECT_EQ(rowAt(0, 17), centred("You must choose the item that will help solve the case."));
  EXPECT_EQ(rowAt(0, 18), centred("Wasn't there something somewhere, where you saw this clue?"));
  EXPECT_EQ(rowAt(0, 19), "");
  EXPECT_EQ(rowAt(0, 20), "            [1] A bloody glove               [4] A torn piece of paper");
  EXPECT_EQ(rowAt(0, 21), "            [2] A shoe                       [5] A piece of chewed gum");
  EXPECT_EQ(rowAt(0, 22), "            [3] A bloody sock                [6] A cigarette butt");
  EXPECT_EQ(rowAt(0, 23), "");
  EXPECT_EQ(rowAt(0, 24), centred("Your Choice :"));
  // The prompt's 13 characters are centred after (76 - 13) / 2 = 31 blanks; 14 counts the prompt
  // and one blank after it, so the cursor stands in column 46.
  EXPECT_EQ(screenAt(0).cursorColumn(), 31 + 14 + 1);
  EXPECT_EQ(screenAt(0).cursorRow(), 24);
}

struct Answer {
  const char* what;
  int answerBefore;
  const char* keys;  // the keys at the choice prompt; the last one counts
  std::vector<int> drawn;
  int hoursBefore;
  int answerAfter;
  int hoursAfter;
  int standingAfter;  // from 10
  bool passed;
  std::vector<std::string> lines;  // rows 17 on, at the pause prompt
};

// A draw is stored plus one, so 2 makes item 3 the answer. A right choice adds 5 hours and 1
// standing; a wrong one costs 1 standing and up to 2 hours, but no more than the player has. With
// 0 or -3 hours nothing is taken and no loss line appears.
const Answer ANSWERS[] = {
    {"first attempt draws the answer and judges the key by it",
     0,
     "3",
     {2},
     50,
     3,
     55,
     11,
     true,
     {RIGHT}},
    {"a fresh answer that differs from the key",
     0,
     "1",
     {2},
     50,
     3,
     48,
     9,
     false,
     {WRONG, LOSE_TWO}},
    {"a kept answer is not drawn again", 5, "5", {}, 50, 5, 55, 11, true, {RIGHT}},
    {"item six is never right", 4, "6", {}, 50, 4, 48, 9, false, {WRONG, LOSE_TWO}},
    {"keys outside 1..6 are ignored", 2, "x07Q2", {}, 50, 2, 55, 11, true, {RIGHT}},
    {"one hour left loses exactly that hour", 1, "2", {}, 1, 1, 0, 9, false, {WRONG, LOSE_ONE}},
    {"no hours to lose", 1, "2", {}, 0, 1, 0, 9, false, {WRONG}},
    {"negative hours are left alone", 1, "2", {}, -3, 1, -3, 9, false, {WRONG}},
    {"two hours go to nothing", 1, "2", {}, 2, 1, 0, 9, false, {WRONG, LOSE_TWO}},
};

TEST_F(CrimeSceneTest, JudgesTheChosenItem) {
  for (const Answer& c : ANSWERS) {
    SCOPED_TRACE(c.what);
    // Clears the kept screens too, so the last one after the run is this case's pause.
    startAtCommandPrompt();
    s.visit.academy = AcademyRecord::newRecord();
    auto& player = s.visit.player;
    player.crimeSceneAnswer = static_cast<uint8_t>(c.answerBefore);
    player.experienceHours = static_cast<int16_t>(c.hoursBefore);
    player.standing = 10;
    for (int d : c.drawn) fakes.random.draws.push_back(d);
    press(c.keys);
    press(" ");

    runCrimeScene(s);

    EXPECT_EQ(player.crimeSceneAnswer, c.answerAfter);
    EXPECT_EQ(player.experienceHours, c.hoursAfter);
    EXPECT_EQ(player.standing, c.standingAfter);
    EXPECT_EQ(s.visit.academy.crimeSceneDone, 1);
    EXPECT_EQ(s.visit.academy.crimeScenePassed, c.passed ? 1 : 0);
    std::size_t pause = prompts.size() - 1;
    // The pause prompt follows the text after one blank row: it is on row 19 after one line and on
    // row 20 after two.
    int rowNumber = 17;
    for (const auto& line : c.lines) EXPECT_EQ(rowAt(pause, rowNumber++), centred(line));
    EXPECT_EQ(rowAt(pause, rowNumber++), "");
    EXPECT_EQ(rowAt(pause, rowNumber), pausePrompt(32));
    for (int r = 17; r <= 24; ++r) EXPECT_EQ(row(r), "") << "row " << r;
    EXPECT_TRUE(fakes.random.draws.empty());
  }
}

TEST_F(CrimeSceneTest, ExperienceThatWouldOverflowIsARunTimeError) {
  // SetUp leaves the answer at 3, so key 3 is right and 32763 + 5 = 32768 passes the int16_t limit
  // of 32767. No pause key is pressed, because the error comes before that wait.
  s.visit.player.experienceHours = 32763;
  press("3");
  expectRangeError([&] { runCrimeScene(s); });
}

}  // namespace
}  // namespace cdy::testing
