/*
 * Checks the choices made as a visit starts: whether a stored academy record belongs to an earlier
 * day, whether the given slot names this module, and which module takes over for a player's rank.
 * Most tests fill the fixture session's visit by hand, call one start-up function, then look at
 * the visit or at the data files. A hand-off that succeeds ends the program, so it runs inside
 * endingOf; one that finds no target simply returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ending.h"
#include "data/registry_file.h"
#include "frame/hand_off.h"
#include "frame/startup.h"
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
    // The record is rebuilt for each case because a new day in the case before has already cleared
    // it.
    s.visit.academy = withBests(10, 20, 30);
    s.visit.academy.visitDate = c.visitDate;
    s.visit.academy.paradeDone = 1;
    s.visit.academy.testGrade = 4;
    s.visit.academy.recordInUse = 0;
    startNewDayIfNeeded(s.visit);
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
  // Starting from a blank record makes the equality strict: apart from the date and the three
  // bests, a field left over from the fixture fails the test.
  AcademyRecord expected = AcademyRecord::newRecord();
  expected.visitDate = "12/25/97";
  expected.barricadeBest = 6543;
  expected.mileRunBest = 6123;
  expected.ropeClimbBest = 8888;
  EXPECT_EQ(r, expected);
}

TEST_F(GameFilesTest, AMissingRegistryIsMadeEmptySoNoSlotNamesThisModule) {
  // The fourth argument is the module slot, 3, and the last is the return slot, 7. The registry
  // made here is empty, so slot 3 names nothing.
  s.visit.args = {"1", "0", "0", "3", "3", "60", "0", "", "", "", "7"};
  readCommandLine(s);
  s.visit.registry = readModuleRegistryFile(s);
  EXPECT_EQ(FreshDataDirectory::read("VOR.DAT"), encoded(ModuleRegistry::newRegistry()));
  EXPECT_EQ(s.visit.returnSlot, 7);
  EXPECT_FALSE(slotNamesThisModule(s.visit));
}

TEST_F(GameFilesTest, TheSlotCheckIsCaseSensitiveAndStaysInsideTheRegistry) {
  FreshDataDirectory::write("VOR.DAT", readFixture("module_registry.bin"));  // slot 1: "CDY.EXE"
  s.visit.registry = readModuleRegistryFile(s);
  // Slot 4 differs from the accepted name in slot 1 by letter case alone.
  s.visit.registry.executable[4] = "cdy.exe";
  struct {
    int16_t slot;
    bool accepted;
  } const cases[] = {{1, true}, {0, false}, {4, false}, {-1, false}, {15, false}, {300, false}};
  for (const auto& c : cases) {
    s.visit.moduleSlot = c.slot;
    EXPECT_EQ(slotNamesThisModule(s.visit), c.accepted) << c.slot;
  }
}

TEST_F(GameFilesTest, HandOffGoesToTheFirstActiveSlotOfTheRanksModule) {
  ModuleRegistry& r = s.visit.registry;
  r = ModuleRegistry::newRegistry();
  auto slot = [&](int n, const char* exe, bool active) {
    r.executable[n] = exe;
    r.active[n] = active ? 1 : 0;
  };
  // VANTO.EXE stands in three slots: 0 is inactive and 3 comes later, so ranks 2, 5 and 9 all go
  // to slot 2.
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
    // Reset each time, as a successful hand-off leaves its slot number here.
    s.visit.player.nextModule = NEXT_MODULE_ACADEMY;
    if (c.slot < 0) {
      handOff(s.visit);
      EXPECT_EQ(s.visit.player.nextModule, NEXT_MODULE_ACADEMY) << c.rank;
      continue;
    }
    ProgramEnd end = endingOf([&] { handOff(s.visit); });
    EXPECT_EQ(end.exitCode, 0) << c.rank;
    EXPECT_EQ(s.visit.player.nextModule, c.slot) << c.rank;
  }
  s.visit.runMode = "2";
  // Rank 2 went to slot 2 above, so only the run mode can keep the player here.
  s.visit.player.rank = 2;
  s.visit.player.nextModule = NEXT_MODULE_ACADEMY;
  handOff(s.visit);  // test mode never leaves the academy
  EXPECT_EQ(s.visit.player.nextModule, NEXT_MODULE_ACADEMY);
}

}  // namespace
}  // namespace cdy
