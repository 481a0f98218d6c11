#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ending.h"
#include "data/academy_file.h"
#include "events/best_time_holders.h"
#include "frame/hand_off.h"
#include "frame/startup.h"
#include "support/endings.h"
#include "support/fakes.h"
#include "support/fixture_files.h"
#include "support/fresh_data_directory.h"
#include "visit/session.h"
#include "visit/visit_files.h"

namespace cdy {
namespace {

using testing::endingOf;
using testing::FreshDataDirectory;
using testing::readFixture;

template <typename Record>
std::string encoded(const Record& r) {
  std::vector<uint8_t> bytes(Record::kSize);
  r.encode(bytes);
  return std::string(bytes.begin(), bytes.end());
}

PlayerRecord player(int number, const char* alias) {
  PlayerRecord p = PlayerRecord::decode(readFixture("player_record.bin"));
  p.playerNumber = static_cast<uint8_t>(number);
  p.alias = alias;
  return p;
}

struct GameFilesTest : ::testing::Test {
  GameFilesTest() {
    s.door.clock = &clock;
    s.visit.playerFileName = "Patrox.dat";
    s.visit.todayDate = "3/5/97";
  }
  void writePlayers(const std::vector<const char*>& aliases) {
    std::string bytes;
    for (std::size_t i = 0; i < aliases.size(); ++i)
      bytes += encoded(player(static_cast<int>(i), aliases[i]));
    FreshDataDirectory::write("Patrox.dat", bytes);
  }
  void writeAcademy(const std::string& name, const std::vector<AcademyRecord>& records) {
    std::string bytes;
    for (const AcademyRecord& r : records) bytes += encoded(r);
    FreshDataDirectory::write(name, bytes);
  }
  static AcademyRecord withBests(int16_t barricade, int16_t mile, int16_t rope) {
    AcademyRecord r = AcademyRecord::newRecord();
    r.barricadeBest = barricade;
    r.mileRunBest = mile;
    r.ropeClimbBest = rope;
    return r;
  }
  FreshDataDirectory dir;
  cdy::testing::ScriptedClock clock;
  Session s;
};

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
    EXPECT_EQ(end.exitCode, kErrorBadNumber) << c.text;
  }
}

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
    s.visit.bestTimes.entries[0].time = 1;
    recomputeBestTimes(s, "cdy.dat");
    std::string file = FreshDataDirectory::read("cdy.dat");
    ASSERT_EQ(file.size(), c.records * AcademyRecord::kSize) << c.runMode << c.playerIndex;
    for (std::size_t n = 0; n < c.records; ++n)
      EXPECT_EQ(file.substr(n * AcademyRecord::kSize, AcademyRecord::kSize),
                encoded(AcademyRecord::newRecord()));
    EXPECT_EQ(s.visit.academy, AcademyRecord::newRecord());
    EXPECT_EQ(s.visit.bestTimes.entries[0].time, 1);
    EXPECT_FALSE(FreshDataDirectory::exists("Highs.dat"));
  }
  FreshDataDirectory fresh;
  s.visit.runMode = "2";
  s.visit.playerIndex = 0;
  loadAcademyRecord(s, "acdy.dat");  // made here, it holds 150 in any run mode
  EXPECT_EQ(FreshDataDirectory::read("acdy.dat").size(), 150 * AcademyRecord::kSize);
}

TEST_F(GameFilesTest, RecomputationFindsStrictlyBetterTimesWithTiesToTheLowerRecord) {
  writePlayers({"Ann", "Bob", "Cy", "Di"});
  s.visit.playerCount = 4;
  s.visit.playerIndex = 3;
  s.visit.player = player(3, "Di");
  writeAcademy("cdy.dat", {withBests(7000, 7000, 9000), withBests(6000, 6500, 9000),
                           withBests(6000, 7000, 8000), withBests(7722, 6500, 9500)});
  FreshDataDirectory::write("Highs.dat", "Old\r\n7722\r\nOld\r\n6500\r\nOld\r\n8000\r\n");
  loadBestTimes(s, "Highs.dat");
  PlayerRecord visitor = s.visit.player;
  recomputeBestTimes(s, "cdy.dat");
  // Barricade: Bob and Cy tie below the record, Bob (lower number) takes it. Mile run and rope
  // climb: equal to the record only, so nobody.
  EXPECT_EQ(FreshDataDirectory::read("Highs.dat"), "Bob\r\n6000\r\nOld\r\n6500\r\nOld\r\n8000\r\n");
  EXPECT_EQ(s.visit.player, visitor);
  EXPECT_EQ(s.visit.academy, withBests(7722, 6500, 9500));
  EXPECT_TRUE(s.visit.academyLoaded);

  // Nothing better: the file is not written.
  FreshDataDirectory::write("Highs.dat", "unchanged");
  recomputeBestTimes(s, "cdy.dat");
  EXPECT_EQ(FreshDataDirectory::read("Highs.dat"), "unchanged");
}

TEST_F(GameFilesTest, InTestModeNewHoldersAreNamedWithTheVisitor) {
  s.visit.runMode = "2";
  s.visit.playerFileName = "DUZARUD.DAT";
  s.visit.playerCount = 2;
  s.visit.playerIndex = 0;
  s.visit.player = player(0, "Visitor");
  writeAcademy("acdy.dat", {withBests(9000, 9000, 9000), withBests(7000, 6000, 9000)});
  FreshDataDirectory::write("AHighs.dat", "Old\r\n7722\r\nOld\r\n7000\r\nOld\r\n9999\r\n");
  loadBestTimes(s, "AHighs.dat");
  recomputeBestTimes(s, "acdy.dat");
  EXPECT_EQ(FreshDataDirectory::read("AHighs.dat"),
            "Visitor\r\n7000\r\nVisitor\r\n6000\r\nVisitor\r\n9000\r\n");
}

TEST_F(GameFilesTest, AShortAcademyFileIsExtendedInsteadOfReadPastItsEnd) {
  writePlayers({"Ann", "Bob", "Cy", "Di", "Ed"});
  s.visit.playerCount = 5;
  s.visit.playerIndex = 4;
  writeAcademy("cdy.dat", {withBests(7000, 7000, 9000), withBests(6000, 6500, 9000)});
  std::string before = FreshDataDirectory::read("cdy.dat");
  loadBestTimes(s, "Highs.dat");
  recomputeBestTimes(s, "cdy.dat");
  std::string after = FreshDataDirectory::read("cdy.dat");
  ASSERT_EQ(after.size(), 5 * AcademyRecord::kSize);
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_EQ(after.substr(4 * AcademyRecord::kSize), encoded(AcademyRecord::newRecord()));
  EXPECT_EQ(s.visit.academy, AcademyRecord::newRecord());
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

TEST_F(GameFilesTest, ANewDayStartsWhenTheDateDiffersOrInRunModeOne) {
  struct {
    const char* visitDate;
    const char* runMode;
    bool newDay;
  } const cases[] = {{"3/5/97", "0", false},
                     {"3/4/97", "0", true},
                     {"01/01/97", "0", true},
                     {"3/5/97", "2", false},
                     {"3/5/97", "1", true}};
  for (const auto& c : cases) {
    s.visit.runMode = c.runMode;
    s.visit.academy = withBests(10, 20, 30);
    s.visit.academy.visitDate = c.visitDate;
    s.visit.academy.paradeDone = 1;
    s.visit.academy.testGrade = 4;
    s.visit.academy.recordInUse = 0;
    startNewDayIfNeeded(s);
    EXPECT_EQ(s.visit.academy.paradeDone == 0, c.newDay) << c.visitDate << c.runMode;
    EXPECT_EQ(s.visit.academy.testGrade == RESULT_NONE, c.newDay);
    EXPECT_EQ(s.visit.academy.visitDate.text(), c.newDay ? "3/5/97" : c.visitDate);
    EXPECT_EQ(s.visit.academy.barricadeBest, 10);
    EXPECT_EQ(s.visit.academy.recordInUse, 0);
  }
}

TEST(AcademyRecord, ANewDayClearsTheDayAndKeepsTheBests) {
  AcademyRecord r = AcademyRecord::decode(readFixture("academy_record.bin"));
  startNewDay(r, "12/25/97");
  AcademyRecord expected = AcademyRecord::newRecord();
  expected.visitDate = "12/25/97";
  expected.barricadeBest = 6543;
  expected.mileRunBest = 6123;
  expected.ropeClimbBest = 8888;
  EXPECT_EQ(r, expected);
}

TEST_F(GameFilesTest, AMissingRegistryIsMadeEmptySoNoSlotNamesThisModule) {
  s.visit.args = {"1", "0", "0", "3", "3", "60", "0", "", "", "", "7"};
  readCommandLine(s);
  loadModuleRegistry(s);
  EXPECT_EQ(FreshDataDirectory::read("VOR.DAT"), encoded(ModuleRegistry::newRegistry()));
  EXPECT_EQ(s.visit.returnSlot, 7);
  EXPECT_FALSE(slotNamesThisModule(s));
}

TEST_F(GameFilesTest, TheSlotCheckIsCaseSensitiveAndStaysInsideTheRegistry) {
  FreshDataDirectory::write("VOR.DAT", readFixture("module_registry.bin"));  // slot 1: "CDY.EXE"
  loadModuleRegistry(s);
  s.visit.registry.executable[4] = "cdy.exe";
  struct {
    int16_t slot;
    bool accepted;
  } const cases[] = {{1, true}, {0, false}, {4, false}, {-1, false}, {15, false}, {300, false}};
  for (const auto& c : cases) {
    s.visit.moduleSlot = c.slot;
    EXPECT_EQ(slotNamesThisModule(s), c.accepted) << c.slot;
  }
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

TEST_F(GameFilesTest, HandOffGoesToTheFirstActiveSlotOfTheRanksModule) {
  ModuleRegistry& r = s.visit.registry;
  r = ModuleRegistry::newRegistry();
  auto slot = [&](int n, const char* exe, bool active) {
    r.executable[n] = exe;
    r.active[n] = active ? 1 : 0;
  };
  slot(0, "VANTO.EXE", false);
  slot(2, "VANTO.EXE", true);
  slot(3, "VANTO.EXE", true);
  slot(4, "KELP.EXE", true);
  slot(5, "kelp.exe", true);
  slot(6, "PYX.EXE", false);
  slot(7, "QUASK.EXE", true);
  slot(8, "MURO.EXE", true);
  slot(9, "ZINN.EXE", true);
  slot(10, "DROLL.EXE", true);
  struct {
    int rank;
    int slot;  // -1: no hand-off
  } const cases[] = {{1, 4},  {2, 2}, {3, 8}, {4, 9},   {5, 2},  {6, 7},
                     {7, 10}, {8, 4}, {9, 2}, {10, -1}, {0, -1}, {11, -1}};
  for (const auto& c : cases) {
    s.visit.player.rank = static_cast<uint8_t>(c.rank);
    s.visit.player.nextModule = NEXT_MODULE_ACADEMY;
    if (c.slot < 0) {
      handOff(s);
      EXPECT_EQ(s.visit.player.nextModule, NEXT_MODULE_ACADEMY) << c.rank;
      continue;
    }
    ProgramEnd end = endingOf([&] { handOff(s); });
    EXPECT_EQ(end.exitCode, 0) << c.rank;
    EXPECT_EQ(s.visit.player.nextModule, c.slot) << c.rank;
  }
  s.visit.runMode = "2";
  s.visit.player.rank = 2;
  s.visit.player.nextModule = NEXT_MODULE_ACADEMY;
  handOff(s);  // test mode never leaves the academy
  EXPECT_EQ(s.visit.player.nextModule, NEXT_MODULE_ACADEMY);
}

}  // namespace
}  // namespace cdy
