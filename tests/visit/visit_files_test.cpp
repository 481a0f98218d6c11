/*
 * Checks how a visit's data files are read and saved, using real files in a fresh data directory.
 * Loads fill the state in the fixture's s.visit, and saves write from it, so a test usually loads,
 * changes one value, saves, and then compares the bytes on disk with the full expected text. Many
 * tests also compare the directory's names, which shows whether a lock or temporary file was left
 * behind. Failures come back as a ProgramEnd through endingOf, and SystemCallFaults makes a chosen
 * system call fail or kills the process there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/ending.h"
#include "support/endings.h"
#include "support/game_files.h"
#include "support/system_call_faults.h"
#include "visit/visit_files.h"

namespace cdy {
namespace {

using testing::Call;
using testing::encoded;
using testing::endingOf;
using testing::Fault;
using testing::FreshDataDirectory;
using testing::GameFilesTest;
using testing::player;
using testing::readFixture;

TEST_F(GameFilesTest, ThePlayerRecordIsReadCountedAndWrittenBackWhole) {
  writePlayers({"Ann", "Bob", "Cy"});
  // Indexes count from 0, so 2 is the third and last record, which starts at byte 2 * SIZE.
  s.visit.playerIndex = 2;
  VisitorRead read = readPlayerRecord(s, s.visit);
  EXPECT_EQ(read.playerCount, 3);
  EXPECT_EQ(read.record.alias.text(), "Cy");
  s.visit.player = read.record;

  s.visit.player.nextModule = NEXT_MODULE_ACADEMY;
  s.visit.player.pocketMoney = 5;
  // The copy is taken before another player's record is read, so the comparison after it shows
  // that readOtherPlayerRecord leaves the visit's own player alone.
  PlayerRecord visitor = s.visit.player;
  // The name is given in capitals while the file on disk is Patrox.dat: the lookup must ignore
  // case.
  EXPECT_EQ(readOtherPlayerRecord(s, 0, "PATROX.DAT").alias.text(), "Ann");
  EXPECT_EQ(s.visit.player, visitor);
  writePlayerRecord(s, s.visit, s.visit.player);
  std::string file = FreshDataDirectory::read("Patrox.dat");
  // The size has to hold before the checks below, since substr throws when its start lies beyond
  // the end of the string.
  ASSERT_EQ(file.size(), 3 * PlayerRecord::SIZE);
  EXPECT_EQ(file.substr(2 * PlayerRecord::SIZE), encoded(visitor));
  EXPECT_EQ(file.substr(0, PlayerRecord::SIZE), encoded(player(0, "Ann")));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"Patrox.dat"});
}

TEST_F(GameFilesTest, APlayerBeyondTheFileIsAReadPastTheEnd) {
  writePlayers({"Ann"});
  // With one record only index 0 exists. 1 is the first index past it and -1 lies before the file,
  // and both must give the same runtime error.
  for (int16_t index : {1, -1}) {
    s.visit.playerIndex = index;
    ProgramEnd end = endingOf([&] { readPlayerRecord(s, s.visit); });
    EXPECT_TRUE(end.runtimeError);
    EXPECT_EQ(end.exitCode, ERROR_READ_PAST_END);
  }
}

TEST_F(GameFilesTest, AMissingBestTimesFileIsMadeWithTheVisitorAsHolder) {
  // The colour code at the front of the alias must reach the file as part of the holder's name.
  s.visit.player.alias = "`9Dee";
  loadBestTimes(s, s.visit, "Highs.dat");
  EXPECT_EQ(FreshDataDirectory::read("Highs.dat"),
            "`9Dee\r\n7722\r\n`9Dee\r\n7000\r\n`9Dee\r\n9999\r\n");
  EXPECT_TRUE(s.visit.bestTimesLoaded);
  EXPECT_EQ(s.visit.bestTimes.entries[2].holderName, "`9Dee");
  EXPECT_EQ(s.visit.bestTimes.entries[2].time, 9999);
}

// A directory (or a FIFO) in the best-times file's place can be neither read nor replaced: the
// visit goes on from the new records' times without holders, and nothing is saved over it.
TEST_F(GameFilesTest, BestTimesThatAreNoFileAreNeitherReadNorKept) {
  std::filesystem::create_directory("Highs.dat");
  loadBestTimes(s, s.visit, "Highs.dat");
  EXPECT_FALSE(s.visit.bestTimesLoaded);
  EXPECT_EQ(s.visit.bestTimes.entries[0].time, 7722);
  EXPECT_EQ(s.visit.bestTimes.entries[0].holderName, "");
  // Only the first 30 characters of the row are compared, up to and including the space after
  // "the".
  EXPECT_EQ(s.door.screen().rowText(1).substr(0, 30), "Highs.dat is a directory: the ");
  EXPECT_TRUE(std::filesystem::is_directory("Highs.dat"));
}

TEST_F(GameFilesTest, BestTimesAreReadAndWrittenByteForByte) {
  FreshDataDirectory::write("Highs.dat", readFixture("best_times.txt"));
  loadBestTimes(s, s.visit, "highs.dat");
  const BestTimes& b = s.visit.bestTimes;
  EXPECT_EQ(b.entries[0].holderName, "`9Officer Dee");
  EXPECT_EQ(b.entries[0].time, 6999);
  EXPECT_EQ(b.entries[1].holderName, "Sam");
  EXPECT_EQ(b.entries[1].time, 5999);
  // The expected name is exactly 20 characters long, and the save below must write the same 20.
  EXPECT_EQ(b.entries[2].holderName, "A name longer than t");
  EXPECT_EQ(b.entries[2].time, 8123);
  // One time goes from 5999 to 5000. Comparing the whole file afterwards shows that the other five
  // lines were kept.
  s.visit.bestTimes.entries[1].time = 5000;
  saveBestTimes(s, s.visit, "highs.dat");
  EXPECT_EQ(FreshDataDirectory::read("Highs.dat"),
            "`9Officer Dee\r\n6999\r\nSam\r\n5000\r\nA name longer than t\r\n8123\r\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"Highs.dat"});
}

// Three pairs of name and time. The tests below change the middle time from 6000 to 5000, so
// reading 6000 back means the old file is still in place.
const std::string OLD_BEST_TIMES = "Ann\r\n7000\r\nAnn\r\n6000\r\nAnn\r\n9000\r\n";

// Tells a replaced file from an untouched one, because a new file renamed into place brings its
// own inode. A file that cannot be examined gives 0.
ino_t fileInode(const char* name) {
  struct stat info {};
  return ::stat(name, &info) == 0 ? info.st_ino : 0;
}

// A save whose bytes are those the file holds writes nothing: the file is the same file, no
// temporary file made, no flush; one that changes a byte replaces it.
TEST_F(GameFilesTest, BestTimesThatDidNotChangeAreNotRewritten) {
  FreshDataDirectory::write("Highs.dat", OLD_BEST_TIMES);
  loadBestTimes(s, s.visit, "highs.dat");
  auto inode = [] { return fileInode("Highs.dat"); };
  ino_t before = inode();
  {
    // The block ends the faults before the second save, which has to write.
    testing::SystemCallFaults faults;  // any write, flush or rename would fail the save
    faults.fault = {1, Call::Write, EIO, false, ""};
    saveBestTimes(s, s.visit, "highs.dat");
    EXPECT_FALSE(faults.fired());
  }
  EXPECT_EQ(inode(), before);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"Highs.dat"});
  // A single changed name is enough to make the save replace the file.
  s.visit.bestTimes.entries[0].holderName = "Bob";
  saveBestTimes(s, s.visit, "highs.dat");
  EXPECT_NE(inode(), before);
  EXPECT_EQ(FreshDataDirectory::read("Highs.dat"), "Bob\r\n7000\r\nAnn\r\n6000\r\nAnn\r\n9000\r\n");
}

TEST_F(GameFilesTest, SavingBestTimesToAMissingFileIsTheDoesNotExistEnding) {
  ProgramEnd end = endingOf([&] { saveBestTimes(s, s.visit, "ahighs.dat"); });
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(s.door.screen().rowText(1), "ahighs.dat Does Not Exist!");
  EXPECT_EQ(FreshDataDirectory::read("cdy.ERR"), "");
}

// A best-times save that fails at any step of its rewrite leaves the old file whole for every
// node that reads it next, and nothing of the new one beside it.
TEST_F(GameFilesTest, ABestTimesSaveThatFailsLeavesTheOldFile) {
  // Each case fails one step of the save. The exit code also decides which names are expected to
  // remain: 11, for the failed open, allows the lock Highs.daX.
  struct {
    const char* what;
    Fault fault;
    int exitCode;
  } const cases[] = {
      {"the new file cannot be made", {1, Call::Open, EACCES, false, ".tmp"}, 11},
      {"the disk is full", {1, Call::Write, ENOSPC, false, ".tmp"}, ERROR_DISK_WRITE},
      {"the flush fails", {1, Call::Sync, EIO, false, ".tmp"}, ERROR_DISK_WRITE},
      {"the close fails", {1, Call::Close, EIO, false, ".tmp"}, ERROR_DISK_WRITE},
      {"the rename fails", {1, Call::Rename, EIO, false, ".tmp"}, ERROR_DISK_WRITE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own directory, so the lock left by the first one cannot affect the next.
    FreshDataDirectory fresh;
    FreshDataDirectory::write("Highs.dat", OLD_BEST_TIMES);
    loadBestTimes(s, s.visit, "Highs.dat");
    s.visit.bestTimes.entries[1].time = 5000;
    ProgramEnd end;
    {
      // The faults end with the block, so the reads that check the result run undisturbed.
      testing::SystemCallFaults faults;
      faults.fault = c.fault;
      end = endingOf([&] { saveBestTimes(s, s.visit, "Highs.dat"); });
      // Without this a case could pass although its step was never reached.
      EXPECT_TRUE(faults.fired());
    }
    EXPECT_EQ(end.exitCode, c.exitCode);
    EXPECT_EQ(FreshDataDirectory::read("Highs.dat"), OLD_BEST_TIMES);
    // Only the failed open leaves its lock, for the protocol to break.
    std::vector<std::string> left = {"Highs.dat"};
    // The lock comes first because names are compared by byte, and a capital X sorts before a
    // small t.
    if (c.exitCode == 11) left = {"Highs.daX", "Highs.dat"};
    EXPECT_EQ(fresh.names(), left);
    // Memory still holds 5000 from the failed save, so 6000 can only have come from the file.
    loadBestTimes(s, s.visit, "Highs.dat");
    EXPECT_EQ(s.visit.bestTimes.entries[1].time, 6000);
  }
}

// A node killed while it writes the best times: the others keep reading the old file; the next
// save breaks the lock left behind and clears away the dead node's new file.
TEST_F(GameFilesTest, ABestTimesWriterKilledMidWriteLeavesTheOldFile) {
  FreshDataDirectory::write("Highs.dat", OLD_BEST_TIMES);
  loadBestTimes(s, s.visit, "Highs.dat");
  // Set before the fork, so each child inherits 5000 and tries to save it, while the parent keeps
  // it for the final save.
  s.visit.bestTimes.entries[1].time = 5000;
  // The directory is not renewed between rounds. The second and third writers therefore meet the
  // lock and temporary file of the one before, and must clear both to reach their own kill point.
  for (Call at : {Call::Write, Call::Sync, Call::Rename}) {
    SCOPED_TRACE(testing::callName(at));
    pid_t writer = ::fork();
    if (writer == 0) {
      testing::SystemCallFaults faults;
      faults.fault = Fault{1, at, 0, true, ".tmp"};
      // If the save gets through, the child leaves with status 0, which fails the parent's check
      // and keeps the child from running the rest of the test.
      saveBestTimes(s, s.visit, "Highs.dat");
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == testing::KILLED_STATUS);
    EXPECT_EQ(FreshDataDirectory::read("Highs.dat"), OLD_BEST_TIMES);
    // The temporary file's name carries the machine and the writer's process id, so finding only
    // this one shows that the previous round's file is gone.
    std::string leftover = "Highs.dat." + machineName() + "." + std::to_string(writer) + ".tmp";
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"Highs.daX", "Highs.dat", leftover}));

    // A second session plays the other node. Loading into s would overwrite the 5000 that the last
    // save needs.
    Session reader{DoorPorts{&clock}};
    loadBestTimes(reader, reader.visit, "highs.dat");
    EXPECT_EQ(reader.visit.bestTimes.entries[1].time, 6000);
  }
  saveBestTimes(s, s.visit, "Highs.dat");
  EXPECT_EQ(FreshDataDirectory::read("Highs.dat"), "Ann\r\n7000\r\nAnn\r\n5000\r\nAnn\r\n9000\r\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"Highs.dat"});
}

TEST_F(GameFilesTest, TheAcademyRecordIsSavedOnlyIntoAnExistingFile) {
  // Index 1 is the second record, so the bytes from SIZE onward are the ones that must change.
  s.visit.playerIndex = 1;
  s.visit.academy = withBests(1, 2, 3);
  // With no file there, the save must do nothing rather than create one.
  saveAcademyRecord(s, s.visit, "cdy.dat");
  EXPECT_FALSE(FreshDataDirectory::exists("cdy.dat"));
  writeAcademy("CDY.DAT", {withBests(7000, 7000, 9000), withBests(6000, 6500, 9000)});
  saveAcademyRecord(s, s.visit, "cdy.dat");
  EXPECT_EQ(FreshDataDirectory::read("CDY.DAT").substr(AcademyRecord::SIZE),
            encoded(withBests(1, 2, 3)));
  loadAcademyRecord(s, s.visit, "cdy.dat");
  EXPECT_EQ(s.visit.academy, withBests(1, 2, 3));
}

TEST_F(GameFilesTest, HostSettingsAreReadWhenTheFileExists) {
  // The 9 is a marker: with no settings file the result must be 0, not what the visit held before.
  s.visit.hostSettings.atmSkimPercent = 9;
  s.visit.hostSettings = loadHostSettings(s);
  EXPECT_EQ(s.visit.hostSettings.atmSkimPercent, 0);
  FreshDataDirectory::write("pxmaint.dat", readFixture("host_settings.bin"));
  s.visit.hostSettings = loadHostSettings(s);
  EXPECT_EQ(s.visit.hostSettings.atmSkimPercent, 15);
  EXPECT_EQ(s.visit.hostSettings.atmBreakInLimit, 3);
  // A setting outside its meaningful range is taken as the nearest value in it, and the sysop
  // is told which.
  EXPECT_EQ(s.visit.hostSettings.workHoursCeiling, 0);
  EXPECT_EQ(s.door.screen().rowText(1),
            "PXMAINT.DAT: workHoursCeiling -40 is outside 0..32767; 0 is used.");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"pxmaint.dat"});
}

TEST(HostSettings, EachIsKeptInTheRangeItHasAMeaningIn) {
  // All three values are out of range: 1000 is cut to 100, -3 is raised to 0 and 40000 is cut to
  // 32767. Each gives one notice, the percentage's first.
  HostSettings settings{1000, -3, 40000};
  std::vector<std::string> notices = keepSettingsInRange(settings);
  EXPECT_EQ(settings.atmSkimPercent, 100);
  EXPECT_EQ(settings.atmBreakInLimit, 0);
  EXPECT_EQ(settings.workHoursCeiling, 32767);
  EXPECT_EQ(notices.front(), "PXMAINT.DAT: atmSkimPercent 1000 is outside 0..100; 100 is used.");
  EXPECT_EQ(notices.size(), 3u);
  HostSettings usual{10, 3, 60};
  EXPECT_TRUE(keepSettingsInRange(usual).empty());
}

}  // namespace
}  // namespace cdy
