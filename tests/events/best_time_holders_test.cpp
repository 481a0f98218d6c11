/*
 * Checks how recomputeBestTimes turns the academy file into the board of three best times. Each
 * test writes small data files, sets the visitor in the session, runs the recomputation and
 * compares both the files and the session. The board is loaded into memory first, because the
 * academy records are compared with that copy. The cases cover creating or extending the academy
 * file, ties, naming the holders, and writing the board file only after a change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/academy_file.h"
#include "events/best_time_holders.h"
#include "support/game_files.h"
#include "visit/visit_files.h"

namespace cdy {
namespace {

using testing::encoded;
using testing::FreshDataDirectory;
using testing::GameFilesTest;
using testing::player;

// The length is the larger of playerIndex + 1 and a minimum, which is 150 in run mode 0 and 1 in
// modes 1 and 2: index 160 gives 161 records, index 3 in mode 2 gives 4.
TEST_F(GameFilesTest, ANewAcademyFileHoldsNewRecordsByRunMode) {
  struct {
    const char* runMode;
    int16_t playerIndex;
    std::size_t records;
  } const cases[] = {{"0", 0, 150}, {"2", 0, 1}, {"1", 0, 1}, {"0", 160, 161}, {"2", 3, 4}};
  for (const auto& c : cases) {
    FreshDataDirectory fresh;
    s.visit.runMode = c.runMode;
    s.visit.playerIndex = c.playerIndex;
    // A time of 1 keeps the bests of the new records off the board, so Highs.dat must not be
    // created.
    s.visit.bestTimes.entries[0].time = 1;
    recomputeBestTimes(s, s.visit, "cdy.dat");
    std::string file = FreshDataDirectory::read("cdy.dat");
    ASSERT_EQ(file.size(), c.records * AcademyRecord::SIZE) << c.runMode << c.playerIndex;
    for (std::size_t n = 0; n < c.records; ++n)
      EXPECT_EQ(file.substr(n * AcademyRecord::SIZE, AcademyRecord::SIZE),
                encoded(AcademyRecord::newRecord()));
    EXPECT_EQ(s.visit.academy, AcademyRecord::newRecord());
    EXPECT_EQ(s.visit.bestTimes.entries[0].time, 1);
    EXPECT_FALSE(FreshDataDirectory::exists("Highs.dat"));
  }
  FreshDataDirectory fresh;
  s.visit.runMode = "2";
  s.visit.playerIndex = 0;
  loadAcademyRecord(s, s.visit, "acdy.dat");  // made here, it holds 150 in any run mode
  EXPECT_EQ(FreshDataDirectory::read("acdy.dat").size(), 150 * AcademyRecord::SIZE);
}

TEST_F(GameFilesTest, RecomputationFindsStrictlyBetterTimesWithTiesToTheLowerRecord) {
  writePlayers({"Ann", "Bob", "Cy", "Di"});
  s.visit.playerCount = 4;
  s.visit.playerIndex = 3;
  s.visit.player = player(3, "Di");
  writeAcademy("cdy.dat", {withBests(7000, 7000, 9000), withBests(6000, 6500, 9000),
                           withBests(6000, 7000, 8000), withBests(7722, 6500, 9500)});
  FreshDataDirectory::write("Highs.dat", "Old\r\n7722\r\nOld\r\n6500\r\nOld\r\n8000\r\n");
  loadBestTimes(s, s.visit, "Highs.dat");
  // Naming Bob as holder needs another player's name, so this copy shows that the lookup leaves
  // the visitor in the session untouched.
  PlayerRecord visitor = s.visit.player;
  recomputeBestTimes(s, s.visit, "cdy.dat");
  // Barricade: Bob and Cy tie below the record, Bob (lower number) takes it. Mile run and rope
  // climb: equal to the record only, so nobody.
  EXPECT_EQ(FreshDataDirectory::read("Highs.dat"), "Bob\r\n6000\r\nOld\r\n6500\r\nOld\r\n8000\r\n");
  EXPECT_EQ(s.visit.player, visitor);
  EXPECT_EQ(s.visit.academy, withBests(7722, 6500, 9500));
  EXPECT_TRUE(s.visit.academyLoaded);

  // Nothing better: the file is not written.
  FreshDataDirectory::write("Highs.dat", "unchanged");
  // The board in memory now holds 6000, 6500 and 8000, which no record beats. The marker text
  // would be lost if the file were rewritten anyway.
  recomputeBestTimes(s, s.visit, "cdy.dat");
  EXPECT_EQ(FreshDataDirectory::read("Highs.dat"), "unchanged");
}

TEST_F(GameFilesTest, InTestModeNewHoldersAreNamedWithTheVisitor) {
  s.visit.runMode = "2";
  s.visit.playerFileName = "DUZARUD.DAT";
  s.visit.playerCount = 2;
  s.visit.playerIndex = 0;
  s.visit.player = player(0, "Visitor");
  // The second record wins the barricade and the mile run, and both tie at 9000 on the rope climb.
  // The test writes no player file, and all three entries get the visitor's name although two of
  // the times are not from the visitor's record.
  writeAcademy("acdy.dat", {withBests(9000, 9000, 9000), withBests(7000, 6000, 9000)});
  FreshDataDirectory::write("AHighs.dat", "Old\r\n7722\r\nOld\r\n7000\r\nOld\r\n9999\r\n");
  loadBestTimes(s, s.visit, "AHighs.dat");
  recomputeBestTimes(s, s.visit, "acdy.dat");
  EXPECT_EQ(FreshDataDirectory::read("AHighs.dat"),
            "Visitor\r\n7000\r\nVisitor\r\n6000\r\nVisitor\r\n9000\r\n");
}

TEST_F(GameFilesTest, AShortAcademyFileIsExtendedInsteadOfReadPastItsEnd) {
  writePlayers({"Ann", "Bob", "Cy", "Di", "Ed"});
  s.visit.playerCount = 5;
  s.visit.playerIndex = 4;
  writeAcademy("cdy.dat", {withBests(7000, 7000, 9000), withBests(6000, 6500, 9000)});
  std::string before = FreshDataDirectory::read("cdy.dat");
  loadBestTimes(s, s.visit, "Highs.dat");
  recomputeBestTimes(s, s.visit, "cdy.dat");
  std::string after = FreshDataDirectory::read("cdy.dat");
  // Two records grow to five, just enough to reach index 4. The two old records must stay byte for
  // byte, and the visitor, who had none, gets a new one.
  ASSERT_EQ(after.size(), 5 * AcademyRecord::SIZE);
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_EQ(after.substr(4 * AcademyRecord::SIZE), encoded(AcademyRecord::newRecord()));
  EXPECT_EQ(s.visit.academy, AcademyRecord::newRecord());
}

}  // namespace
}  // namespace cdy
