// Whole visits: the real program started through pxhost on a pseudo-terminal, driven by keys the
// way a player answers what the screen shows.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "e2e/visit_fixture.h"

namespace cdy::e2e {
namespace {

// AWholeAcademyDay puts these lines at the head of Tnews.dat and expects them untouched after the
// visit. Its checks count on there being four.
constexpr const char* NEWSPAPER_START[] = {
    "                       `!Patrox News And World Report",
    " ",
    "      `%You pick up a copy of the newspaper at the corner newstand.",
    "",
};

TEST(Visit, TitleMenuAndQuit) {
  VisitDirectory d;
  PtySession visit({CADETRY_PXHOST_PATH, "play", d.path.string(), "0"}, d.path);
  ASSERT_TRUE(visit.waitForScreen("Cadetry v2.56")) << visit.screen().text();
  ASSERT_TRUE(visit.waitForScreen("[O] Obstacle Course Training     [Q] Quit To Station House"))
      << visit.screen().text();
  ASSERT_TRUE(visit.waitForScreen("Your Command Keller V [$250] :")) << visit.screen().text();
  reachMenu(visit);
  visit.type("Q");
  ASSERT_TRUE(visit.waitFor("exit code: 0")) << visit.plainOutput();
  EXPECT_TRUE(visit.waitFor("nextModule: 20")) << visit.plainOutput();
  EXPECT_EQ(visit.waitForExit(), 0);

  EXPECT_EQ(d.player("Patrox.dat", 0).nextModule, NEXT_MODULE_ACADEMY);
  // The file is made for 150 players even though one has visited.
  EXPECT_EQ(d.bytes("cdy.dat").size(), 150 * AcademyRecord::SIZE);
  AcademyRecord academy = d.academy("cdy.dat", 0);
  EXPECT_EQ(academy.visitDate.text().str(), todayText());
  // Name and time alternate, one pair for each of the three events. No event was run, so the times
  // are still the defaults that AWholeAcademyDay compares with.
  EXPECT_EQ(d.lines("Highs.dat"),
            (std::vector<std::string>{"Keller", "7722", "Keller", "7000", "Keller", "9999"}));
  d.expectCleanEnd();
}

TEST(Visit, TheHiddenKeyHandsThePlayerOnByRank) {
  const struct {
    const char* player;
    int nextModule;  // the registry slot pxhost's directory gives that rank's module
  } CASES[] = {
      {"0", 1},  // rank 1: KELP.EXE
      {"3", 9},  // rank 2: VANTO.EXE, closed in slot 2 and open in slot 9
      {"4", 8},  // rank 10: PYX.EXE
  };
  for (const auto& c : CASES) {
    SCOPED_TRACE(std::string("player ") + c.player);
    // A new directory for each case, because the visit rewrites the player's nextModule.
    VisitDirectory d;
    PtySession visit({CADETRY_PXHOST_PATH, "play", d.path.string(), c.player}, d.path);
    reachMenu(visit);
    visit.type("Z");
    ASSERT_TRUE(visit.waitFor("exit code: 0")) << visit.plainOutput();
    EXPECT_EQ(visit.waitForExit(), 0);
    // The player argument given to pxhost is also the index of the record in Patrox.dat.
    EXPECT_EQ(d.player("Patrox.dat", std::atoi(c.player)).nextModule, c.nextModule);
    d.expectCleanEnd();
  }
}

TEST(Visit, APlayerWithHealthOneSeesTheMenuAndIsSentBackAtOnce) {
  VisitDirectory d;
  PtySession visit({CADETRY_PXHOST_PATH, "play", d.path.string(), "5"}, d.path);
  // No key is sent anywhere in this test: the visit has to end by itself. The screen can still be
  // examined afterwards, as it keeps what was painted last.
  ASSERT_TRUE(visit.waitFor("exit code: 0")) << visit.plainOutput();
  EXPECT_EQ(visit.waitForExit(), 0);
  EXPECT_TRUE(visit.screen().shows("Your Command Tired Ed V [$20] :")) << visit.screen().text();
  EXPECT_EQ(d.player("Patrox.dat", 5).nextModule, NEXT_MODULE_ACADEMY);
  d.expectCleanEnd();
}

TEST(Visit, SwitchesAfterThePositionalParametersReachTheDoorLayer) {
  VisitDirectory d;
  d.academyOfTodayWithoutInspection("cdy.dat", 150);  // nothing may come between menu and Q
  // What follows "--" goes on to the module. /V switches off the local screen, which is the one
  // this terminal shows, so the test cannot wait for the menu's text and waits for the program to
  // ask for a key instead.
  PtySession visit({CADETRY_PXHOST_PATH, "play", d.path.string(), "0", "--", "/V"}, d.path);
  ASSERT_TRUE(visit.waitForScreen("Local screen mode turned off.")) << visit.screen().text();
  ASSERT_TRUE(visit.waitForKeyWait()) << visit.screen().text();  // the menu's, unpainted
  EXPECT_FALSE(visit.screen().shows("Your Command")) << visit.screen().text();
  visit.type("Q");  // the caller's screen goes on as ever: Q still quits
  ASSERT_TRUE(visit.waitFor("exit code: 0")) << visit.plainOutput();
  EXPECT_EQ(visit.waitForExit(), 0);
  EXPECT_EQ(d.player("Patrox.dat", 0).nextModule, NEXT_MODULE_ACADEMY);
}

// Both signals must lead to an orderly end with exit code 0; a module that simply died of the
// signal would not report that.
TEST(Visit, AHangupEndsTheVisitWithTheRecordsSaved) {
  for (int signal : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signal);
    VisitDirectory d;
    PtySession visit({CADETRY_PXHOST_PATH, "play", d.path.string(), "0"}, d.path);
    reachMenu(visit);
    // The session's child is pxhost and the module is pxhost's child, so the signal has to be sent
    // one level further down.
    pid_t module = visit.grandchild();
    // kill() takes 0 and negative numbers as process groups, so a failed lookup must stop the test
    // before the signal is sent.
    ASSERT_GT(module, 0);
    ASSERT_EQ(kill(module, signal), 0);
    ASSERT_TRUE(visit.waitFor("exit code: 0")) << visit.plainOutput();
    EXPECT_EQ(visit.waitForExit(), 0);
    // The new day reaches the academy file only through the exit procedure.
    EXPECT_EQ(d.academy("cdy.dat", 0).visitDate.text().str(), todayText());
    EXPECT_EQ(d.player("Patrox.dat", 0).nextModule, NEXT_MODULE_ACADEMY);
    d.expectCleanEnd();
  }
}

TEST(Visit, TheCommandLineDecidesTheCallersTime) {
  {
    SCOPED_TRACE("five minutes: the status clock counts down from them");
    VisitDirectory d;
    d.academyOfTodayWithoutInspection("cdy.dat", 150);
    PtySession visit({CADETRY_PXHOST_PATH, "play", d.path.string(), "0", "--minutes", "5"}, d.path);
    reachMenu(visit);
    // The clock is the end of the row. For " 4:59" the last five characters begin with " 4"; the
    // space keeps 14:59 from passing as four minutes. The length is tested first so that the
    // subtraction cannot go below zero.
    std::string status = visit.screen().row(25);
    // 5:00 in the first second, 4:59 and on after it.
    bool counting = status.ends_with(" 5:00") ||
                    (status.size() > 5 && status.substr(status.size() - 5, 2) == " 4");
    EXPECT_TRUE(counting) << status;
    visit.type("Q");
    ASSERT_TRUE(visit.waitFor("exit code: 0")) << visit.plainOutput();
    EXPECT_EQ(visit.waitForExit(), 0);
  }
  {
    SCOPED_TRACE("no minutes: the visit ends at once, through the exit procedures");
    VisitDirectory d;
    PtySession visit({CADETRY_PXHOST_PATH, "play", d.path.string(), "0", "--minutes", "0"}, d.path);
    ASSERT_TRUE(visit.waitFor("exit code: 0")) << visit.plainOutput();
    EXPECT_EQ(visit.waitForExit(), 0);
    // Today's date in the record shows that the academy file was written although no key was ever
    // pressed.
    EXPECT_EQ(d.academy("cdy.dat", 0).visitDate.text().str(), todayText());
    d.expectCleanEnd();
  }
}

// Runs the day's events in one visit, then checks the academy record, the player record, the best
// times and the newspaper against each other. The outcomes are not fixed in advance, so most
// checks are bounds or agreement between files, not exact values.
TEST(Visit, AWholeAcademyDay) {
  VisitDirectory d;
  {
    std::string start;
    for (const char* line : NEWSPAPER_START) start += std::string(line) + "\r\n";
    std::ofstream(d.path / "Tnews.dat", std::ios::binary) << start;
  }
  // Taken before the program starts, to show at the end that the visit changed the player's
  // record.
  PlayerRecord before = d.player("Patrox.dat", 0);
  PtySession visit({CADETRY_PXHOST_PATH, "play", d.path.string(), "0"}, d.path);
  reachMenu(visit);

  play(visit, "C", "1");
  play(visit, "M", "2");
  play(visit, "O", "123");
  play(visit, "P", "");
  play(visit, "T", "");
  play(visit, "S", "");
  // Typed directly because the screen it opens has to be examined before it is left. The space
  // sent afterwards leaves it, and the menu must then be painted again in full.
  visit.type("V");
  ASSERT_TRUE(visit.waitForKeyWait()) << visit.screen().text();
  EXPECT_FALSE(visit.screen().shows("Your Command")) << visit.screen().text();
  play(visit, " ", "");
  for (const char* menuLine : {"[A] ATM", "[C] Crime Scene Training", "[M] Martial Arts Training",
                               "[O] Obstacle Course Training", "Cadetry v2.56"}) {
    EXPECT_TRUE(visit.screen().shows(menuLine)) << menuLine << "\n" << visit.screen().text();
  }
  visit.type("Q");
  ASSERT_TRUE(visit.waitFor("exit code: 0")) << visit.plainOutput();
  EXPECT_EQ(visit.waitForExit(), 0);

  AcademyRecord a = d.academy("cdy.dat", 0);
  EXPECT_EQ(a.visitDate.text().str(), todayText());
  for (uint8_t flag :
       {a.crimeSceneDone, a.martialArtsDone, a.obstacleCourseEntered, a.barricadeDone,
        a.mileRunDone, a.ropeClimbDone, a.paradeDone, a.testTaken, a.evaluationDone}) {
    EXPECT_EQ(flag, 1);
  }
  EXPECT_NE(a.testGrade, RESULT_NONE);
  EXPECT_NE(a.paradeResult, RESULT_NONE);
  // A best time only ever goes down from its default, so a slow run leaves it equal and a fast one
  // makes it smaller.
  EXPECT_LE(a.barricadeBest, 7722);
  EXPECT_LE(a.mileRunBest, 7000);

  PlayerRecord after = d.player("Patrox.dat", 0);
  EXPECT_EQ(after.nextModule, NEXT_MODULE_ACADEMY);
  EXPECT_NE(after.crimeSceneAnswer, 0);
  EXPECT_NE(after, before);

  std::vector<std::string> best = d.lines("Highs.dat");
  ASSERT_EQ(best.size(), 6u);
  const int defaults[] = {7722, 7000, 9999};
  const int personal[] = {a.barricadeBest, a.mileRunBest, a.ropeClimbBest};
  for (std::size_t e = 0; e < 3; ++e) {
    int time = std::stoi(best[2 * e + 1]);
    EXPECT_LE(time, defaults[e]);
    // Strictly less: a personal time equal to the default does not take the record, and the
    // holder's name is then left unchecked.
    if (personal[e] < defaults[e]) {
      // The visitor is the only player with a time: the board names the visitor, whole even
      // though the status screen's board showed the name cut to its column.
      EXPECT_EQ(time, personal[e]);
      EXPECT_EQ(best[2 * e], "Keller");
    }
  }

  std::vector<std::string> news = d.lines("Tnews.dat");
  ASSERT_GE(news.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(news[i], NEWSPAPER_START[i]);
  // Each news item is two lines, a sentence and a row of ornament, so with the four opening lines
  // the total stays even.
  EXPECT_EQ(news.size() % 2, 0u);
  // Starts after the opening lines and steps by whole items. With no news added the loop does not
  // run, which is accepted.
  for (std::size_t i = 4; i + 1 < news.size(); i += 2) {
    EXPECT_EQ(news[i].substr(0, 4), "`3  ") << news[i];
    EXPECT_EQ(news[i].back(), '!') << news[i];
    EXPECT_NE(news[i + 1].find("`@*       `%***`@       *"), std::string::npos) << news[i + 1];
  }
  d.expectCleanEnd();
}

}  // namespace
}  // namespace cdy::e2e
