#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ending.h"
#include "support/endings.h"
#include "support/game_files.h"
#include "visit/visit_files.h"

namespace cdy {
namespace {

using testing::encoded;
using testing::endingOf;
using testing::FreshDataDirectory;
using testing::GameFilesTest;
using testing::player;
using testing::readFixture;

TEST_F(GameFilesTest, ThePlayerRecordIsReadCountedAndWrittenBackWhole) {
  writePlayers({"Ann", "Bob", "Cy"});
  s.visit.playerIndex = 2;
  readPlayerRecord(s);
  EXPECT_EQ(s.visit.playerCount, 3);
  EXPECT_EQ(s.visit.player.alias.text(), "Cy");

  s.visit.player.nextModule = NEXT_MODULE_ACADEMY;
  s.visit.player.pocketMoney = 5;
  PlayerRecord visitor = s.visit.player;
  EXPECT_EQ(readOtherPlayerRecord(s, 0, "PATROX.DAT").alias.text(), "Ann");
  EXPECT_EQ(s.visit.player, visitor);
  writePlayerRecord(s);
  std::string file = FreshDataDirectory::read("Patrox.dat");
  ASSERT_EQ(file.size(), 3 * PlayerRecord::kSize);
  EXPECT_EQ(file.substr(2 * PlayerRecord::kSize), encoded(visitor));
  EXPECT_EQ(file.substr(0, PlayerRecord::kSize), encoded(player(0, "Ann")));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"Patrox.dat"});
}

TEST_F(GameFilesTest, APlayerBeyondTheFileIsAReadPastTheEnd) {
  writePlayers({"Ann"});
  for (int16_t index : {1, -1}) {
    s.visit.playerIndex = index;
    ProgramEnd end = endingOf([&] { readPlayerRecord(s); });
    EXPECT_TRUE(end.runtimeError);
    EXPECT_EQ(end.exitCode, kErrorReadPastEnd);
  }
}

TEST_F(GameFilesTest, AMissingBestTimesFileIsMadeWithTheVisitorAsHolder) {
  s.visit.player.alias = "`9Dee";
  loadBestTimes(s, "Highs.dat");
  EXPECT_EQ(FreshDataDirectory::read("Highs.dat"),
            "`9Dee\r\n7722\r\n`9Dee\r\n7000\r\n`9Dee\r\n9999\r\n");
  EXPECT_TRUE(s.visit.bestTimesLoaded);
  EXPECT_EQ(s.visit.bestTimes.entries[2].holderName, "`9Dee");
  EXPECT_EQ(s.visit.bestTimes.entries[2].time, 9999);
}

TEST_F(GameFilesTest, BestTimesAreReadAndWrittenByteForByte) {
  FreshDataDirectory::write("Highs.dat", readFixture("best_times.txt"));
  loadBestTimes(s, "highs.dat");
  const BestTimes& b = s.visit.bestTimes;
  EXPECT_EQ(b.entries[0].holderName, "`9Officer Dee");
  EXPECT_EQ(b.entries[0].time, 6999);
  EXPECT_EQ(b.entries[1].holderName, "Sam");
  EXPECT_EQ(b.entries[1].time, 5999);
  EXPECT_EQ(b.entries[2].holderName, "A name longer than t");
  EXPECT_EQ(b.entries[2].time, 8123);
  s.visit.bestTimes.entries[1].time = 5000;
  saveBestTimes(s, "highs.dat");
  EXPECT_EQ(FreshDataDirectory::read("Highs.dat"),
            "`9Officer Dee\r\n6999\r\nSam\r\n5000\r\nA name longer than t\r\n8123\r\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"Highs.dat"});
}

TEST_F(GameFilesTest, SavingBestTimesToAMissingFileIsTheDoesNotExistEnding) {
  ProgramEnd end = endingOf([&] { saveBestTimes(s, "ahighs.dat"); });
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(s.door.screen.rowText(1), "ahighs.dat Does Not Exist!");
  EXPECT_EQ(FreshDataDirectory::read("CDY.ERR"), "");
}

TEST_F(GameFilesTest, TheAcademyRecordIsSavedOnlyIntoAnExistingFile) {
  s.visit.playerIndex = 1;
  s.visit.academy = withBests(1, 2, 3);
  saveAcademyRecord(s, "cdy.dat");
  EXPECT_FALSE(FreshDataDirectory::exists("cdy.dat"));
  writeAcademy("CDY.DAT", {withBests(7000, 7000, 9000), withBests(6000, 6500, 9000)});
  saveAcademyRecord(s, "cdy.dat");
  EXPECT_EQ(FreshDataDirectory::read("CDY.DAT").substr(AcademyRecord::kSize),
            encoded(withBests(1, 2, 3)));
  loadAcademyRecord(s, "cdy.dat");
  EXPECT_EQ(s.visit.academy, withBests(1, 2, 3));
}

TEST_F(GameFilesTest, HostSettingsAreReadWhenTheFileExists) {
  s.visit.hostSettings.atmSkimPercent = 9;
  loadHostSettings(s);
  EXPECT_EQ(s.visit.hostSettings.atmSkimPercent, 0);
  FreshDataDirectory::write("pxmaint.dat", readFixture("host_settings.bin"));
  loadHostSettings(s);
  EXPECT_EQ(s.visit.hostSettings.atmSkimPercent, 15);
  EXPECT_EQ(s.visit.hostSettings.atmBreakInLimit, 3);
  EXPECT_EQ(s.visit.hostSettings.workHoursCeiling, -40);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"pxmaint.dat"});
}

}  // namespace
}  // namespace cdy
