#include "data/shared_file.h"
#include "door/door.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/ending.h"
#include "base/file_names.h"
#include "support/endings.h"
#include "support/fakes.h"
#include "support/fresh_data_directory.h"
#include "support/screen_text.h"
#include "support/system_call_faults.h"

namespace cdy {
namespace {

using testing::endingOf;
using testing::FreshDataDirectory;
using testing::ScopedSystemCalls;

// A clock whose delays are counted and may act (another node's doing) at a given wait.
class WaitClock final : public Clock {
 public:
  int waits = 0;
  std::chrono::microseconds delayed{0};
  Instant steady{};
  std::function<void(int wait)> onWait;
  TimeOfDay timeOfDay() override { return {}; }
  CalendarDate date() override { return {}; }
  Instant steadyNow() override { return steady; }
  short waitFor(int, short, std::chrono::milliseconds limit) override {
    steady += limit;
    return 0;
  }
  void delay(std::chrono::microseconds d) override {
    steady += d;
    delayed += d;
    ++waits;
    if (onWait) onWait(waits);
  }
};

// Replaces the system calls for one test.
// Another node's lock file, made anew (a different file each time).
void makeLockFile(const std::string& name) {
  std::filesystem::remove(name);
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  ASSERT_GE(fd, 0);
  ::close(fd);
}

struct SharedFileTest : ::testing::Test {
  SharedFileTest() { lockStatistics() = {}; }
  std::vector<std::string> consoleRows(int count) const {
    std::vector<std::string> rows;
    for (int row = 1; row <= count; ++row) rows.push_back(door.screen().rowText(row));
    return rows;
  }
  FreshDataDirectory dir;
  WaitClock clock;
  Door door{DoorPorts{&clock}};
};

TEST_F(SharedFileTest, LockNamesComeFromTheNameOnDisk) {
  FreshDataDirectory::write("Highs.dat", "");
  struct {
    const char* name;
    const char* lock;
  } const cases[] = {{"VOR.DAT", "VOR.DAX"},     {"cdy.dat", "cdy.daX"},
                     {"OLM.12", "OLM.1X"},       {"OLM.13", "OLM.1X"},
                     {"highs.dat", "Highs.daX"}, {"HIGHS.DAT", "Highs.daX"}};
  for (const auto& c : cases) EXPECT_EQ(lockName(c.name), c.lock) << c.name;
}

TEST_F(SharedFileTest, AnAccessHoldsTheLockFileOnlyWhileItRuns) {
  FreshDataDirectory::write("Highs.dat", "old");
  {
    SharedFile f(door, "highs.dat", true);
    EXPECT_TRUE(FreshDataDirectory::exists("Highs.daX"));
    f.open(OpenMode::Create, "data");
    f.write("new\r\n");
    f.close();
  }
  EXPECT_EQ(FreshDataDirectory::read("Highs.dat"), "new\r\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"Highs.dat"});
  EXPECT_EQ(clock.waits, 0);
  EXPECT_EQ(readSharedText(door, "HIGHS.DAT", "data"), "new\r\n");
  appendSharedText(door, "Tnews.dat", "news", "one\r\n", true, Links::Followed);
  appendSharedText(door, "tnews.dat", "news", "two\r\n", false, Links::Followed);
  EXPECT_EQ(FreshDataDirectory::read("Tnews.dat"), "one\r\ntwo\r\n");
}

// A whole-file rewrite clears away the temporary files of dead writers, judged only on the
// machine that made them: a process id of another machine's may be alive there.
TEST_F(SharedFileTest, LeftoverTemporaryFilesAreJudgedOnlyByTheirOwnMachine) {
  FreshDataDirectory::write("Highs.dat", "old");
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  std::string here = "Highs.dat." + machineName() + ".";
  std::string alive = std::to_string(::getppid());
  std::vector<std::string> kept = {"Highs.dat",
                                   "Highs.dat.othermachine." + std::to_string(dead) + ".tmp",
                                   here + alive + ".tmp", "Highs.dat." + alive + ".tmp"};
  for (const std::string& name : kept) FreshDataDirectory::write(name, "x");
  for (const std::string& name :
       {here + std::to_string(dead) + ".tmp", "Highs.dat." + std::to_string(dead) + ".tmp",
        here + std::to_string(::getpid()) + ".tmp"})
    FreshDataDirectory::write(name, "x");
  writeSharedText(door, "Highs.dat", "data", "new\r\n");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(dir.names(), kept);
  EXPECT_EQ(FreshDataDirectory::read("Highs.dat"), "new\r\n");
}

// The message file's rewrite: the rest of the file goes to the work copy the design names,
// under both locks, and the work copy becomes the file. A work copy left by a node that died
// is no obstacle.
TEST_F(SharedFileTest, AWorkCopyNamedByTheCallerIsRenamedOverTheFile) {
  FreshDataDirectory::write("OLM.12", "first\r\nsecond\r\n");
  FreshDataDirectory::write("TempM.12", "left by a node that died");
  {
    SharedFile work(door, "TempM.12", false);
    SharedFile messages(door, "OLM.12", true);
    messages.open(OpenMode::Input, "Data1");
    std::string all = messages.readAll();
    messages.replace(all.substr(all.find('\n') + 1), "Data", "TempM.12");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"OLM.12", "OLM.1X", "TempM.1X"}));
    messages.close();
    work.close();
  }
  EXPECT_EQ(FreshDataDirectory::read("OLM.12"), "second\r\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"OLM.12"});
}

// Other programs rely on the file as they set it up: a rewrite keeps its owner and group (another
// user's, where this process may give them) and its permission bits, and a data file that is a
// link stays one, its target rewritten.
TEST_F(SharedFileTest, ARewrittenFileKeepsItsOwnerPermissionsAndLink) {
  FreshDataDirectory::write("Highs.dat", "old\r\n");
  ASSERT_EQ(::chmod("Highs.dat", 0664), 0);
  const bool mayGiveAway = ::geteuid() == 0;
  const uid_t owner = mayGiveAway ? 4321 : ::geteuid();
  const gid_t group = mayGiveAway ? 4322 : ::getegid();
  ASSERT_EQ(::chown("Highs.dat", owner, group), 0);
  writeSharedText(door, "highs.dat", "data", "new\r\n");
  struct stat info {};
  ASSERT_EQ(::stat("Highs.dat", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  EXPECT_EQ(info.st_uid, owner);
  EXPECT_EQ(info.st_gid, group);
  EXPECT_EQ(FreshDataDirectory::read("Highs.dat"), "new\r\n");

  std::filesystem::create_directory("shared");
  FreshDataDirectory::write("shared/Tnews.dat", "old\r\n");
  std::filesystem::create_symlink("shared/Tnews.dat", "Tnews.dat");
  writeSharedText(door, "Tnews.dat", "news", "new\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink("Tnews.dat"));
  EXPECT_EQ(FreshDataDirectory::read("shared/Tnews.dat"), "new\r\n");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"Highs.dat", "Tnews.dat", "shared"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("shared"), {}), 1);
}

// Whether another open of the directory's OS-lock file finds a byte of it locked.
bool osLockHeld() {
  int fd = ::open("cdy.lck", O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock region {};
  region.l_type = F_WRLCK;
  region.l_whence = SEEK_SET;
  EXPECT_EQ(::fcntl(fd, F_OFD_GETLK, &region), 0);
  ::close(fd);
  return region.l_type != F_UNLCK;
}

// A lock moves with its handle: the one moved from releases nothing, the one moved to unlocks
// once; a lock left by an ending keeps its lock file and frees its OS lock.
TEST_F(SharedFileTest, ALockMovesWithItsHandle) {
  FreshDataDirectory::write("cdy.dat", "x");
  FileLock held = lockFile(door, "cdy.dat", true);
  FileLock moved = std::move(held);
  EXPECT_FALSE(held.held());
  { FileLock emptied = std::move(held); }
  EXPECT_TRUE(moved.held());
  EXPECT_TRUE(FreshDataDirectory::exists("cdy.daX"));
  EXPECT_TRUE(osLockHeld());
  unlockFile(moved);
  unlockFile(moved);
  EXPECT_FALSE(FreshDataDirectory::exists("cdy.daX"));
  EXPECT_FALSE(osLockHeld());

  { FileLock leftByAnEnding = lockFile(door, "cdy.dat", true); }
  EXPECT_TRUE(FreshDataDirectory::exists("cdy.daX"));
  EXPECT_FALSE(osLockHeld());
}

// Another of our nodes holds the OS lock: the caller's output shown so far goes out before the
// wait for it, not after.
TEST_F(SharedFileTest, TheCallerSeesWhatWasShownWhileAnotherNodeHoldsTheOsLock) {
  FreshDataDirectory::write("cdy.dat", "x");
  testing::FakeTransport caller;
  door.useLine(&caller);
  door.output().setLocalOnly(false);
  int otherNode = ::open("cdy.lck", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  struct flock everyByte {};
  everyByte.l_type = F_WRLCK;
  everyByte.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(otherNode, F_OFD_SETLK, &everyByte), 0);
  caller.onFlush = [&] {
    if (otherNode >= 0) ::close(otherNode);  // the other node is done meanwhile
    otherNode = -1;
  };
  EXPECT_EQ(readSharedText(door, "cdy.dat", "qf"), "x");
  EXPECT_EQ(caller.flushes, 1);
  EXPECT_EQ(otherNode, -1);
  if (otherNode >= 0) ::close(otherNode);
}

// A node that holds its OS lock is alive, however long it takes (a slow share, a node the sysop
// stopped): its lock file is never broken and the access never goes on beside it. After a few
// seconds the caller is told why nothing happens, once; the status line's clock goes on.
TEST_F(SharedFileTest, ANodeHoldingItsOsLockIsWaitedForHoweverLongAndTheCallerIsToldWhy) {
  FreshDataDirectory::write("cdy.dat", "x");
  makeLockFile("cdy.daX");
  int otherNode = ::open("cdy.lck", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  struct flock everyByte {};
  everyByte.l_type = F_WRLCK;
  everyByte.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(otherNode, F_OFD_SETLK, &everyByte), 0);
  clock.onWait = [&](int) {
    if (otherNode < 0 || clock.steady < Instant{} + std::chrono::seconds(20)) return;
    std::filesystem::remove("cdy.daX");  // the other node is done: its lock file goes first
    ::close(otherNode);
    otherNode = -1;
  };
  EXPECT_EQ(readSharedText(door, "cdy.dat", "qf"), "x");
  EXPECT_EQ(otherNode, -1) << "the access went on beside the other node";
  EXPECT_EQ(lockStatistics().staleLocksBroken, 0);
  EXPECT_EQ(consoleRows(2),
            (std::vector<std::string>{"The academy's files are in use on another node: one moment, "
                                      "please...",
                                      ""}));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"cdy.dat"});
  if (otherNode >= 0) ::close(otherNode);
}

// The coherence lock is for NFSv2 and v3 mounts only: the last mount of the file's device in the
// mount table decides.
TEST(CoherenceLock, IsTakenOnNfsVersionThreeMountsOnly) {
  const std::string table =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 22 0:52 / /srv/v3 rw,relatime shared:9 - nfs server:/bbs rw,vers=3,hard\n"
      "41 22 0:53 / /srv/v4 rw,relatime shared:10 - nfs4 server:/ rw,vers=4.2,hard\n"
      "42 22 0:54 / /srv/smb rw,relatime shared:11 - cifs //server/share rw,vers=3.1.1\n"
      "43 22 0:55 / /srv/over rw - nfs server:/x rw,vers=3\n"
      "44 43 0:55 / /srv/over rw - nfs4 server:/x rw,vers=4.1\n";
  struct {
    unsigned major, minor;
    bool wanted;
  } const cases[] = {{8, 1, false},  {0, 52, true},  {0, 53, false},
                     {0, 54, false}, {0, 55, false}, {0, 99, false}};
  for (const auto& c : cases)
    EXPECT_EQ(mountNeedsCoherenceLock(table, makedev(c.major, c.minor)), c.wanted)
        << c.major << ":" << c.minor;
  EXPECT_FALSE(mountNeedsCoherenceLock("", makedev(0, 52)));
}

TEST_F(SharedFileTest, TypedRecordsAreReadAndWrittenByNumber) {
  writeSharedText(door, "REC.DAT", "rf", "aaaabbbbcccc");
  SharedFile f(door, "rec.dat", true);
  f.open(OpenMode::Existing, "rf");
  EXPECT_EQ(f.recordCount(4), 3u);
  std::vector<uint8_t> record(4);
  f.readRecord(4, 1, record);
  EXPECT_EQ(std::string(record.begin(), record.end()), "bbbb");
  const std::vector<uint8_t> dddd{'d', 'd', 'd', 'd'};
  f.writeRecord(4, 0, dddd);
  f.writeRecord(4, 3, dddd);  // one past the last appends
  f.close();
  EXPECT_EQ(FreshDataDirectory::read("REC.DAT"), "ddddbbbbccccdddd");
}

TEST_F(SharedFileTest, AMissingFileThatMustExistEndsWithAnEmptyErrorLog) {
  FreshDataDirectory::write("cdy.ERR", "an older entry\r\n");
  ProgramEnd end = endingOf([&] { SharedFile f(door, "Patrox.dat", true); });
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_FALSE(end.runtimeError);
  EXPECT_EQ(consoleRows(2), (std::vector<std::string>{"Patrox.dat Does Not Exist!", ""}));
  EXPECT_EQ(FreshDataDirectory::read("cdy.ERR"), "");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"cdy.ERR"});

  FreshDataDirectory missingLog;  // no log yet: cdy.ERR is created
  endingOf([&] { readSharedText(door, "highs.dat", "data"); });
  EXPECT_EQ(missingLog.names(), std::vector<std::string>{"cdy.ERR"});
}

TEST_F(SharedFileTest, AFailedOpenShowsTheNoticeAndLeavesTheLockBehind) {
  FreshDataDirectory::write("VOR.DAT", std::string(1530, '\0'));
  ScopedSystemCalls scoped;
  systemCalls().open = [](const char* path, int flags, mode_t mode) {
    if (std::string_view(path) == "VOR.DAT") {
      errno = EACCES;
      return -1;
    }
    return ::open(path, flags, mode);
  };
  ProgramEnd end = endingOf([&] {
    SharedFile f(door, "VOR.DAT", true);
    f.open(OpenMode::Existing, "zf");
  });
  EXPECT_EQ(end.exitCode, 11);
  EXPECT_FALSE(end.runtimeError);
  EXPECT_EQ(consoleRows(4),
            (std::vector<std::string>{"`%\xFE Error: Opening zf file... Please notify Sysop.", "",
                                      "`% \xFE"
                                      "Error: Opening zf -- Exiting at Errorlevel 11",
                                      ""}));
  EXPECT_TRUE(FreshDataDirectory::exists("VOR.DAX"));

  // The next access waits for the lock left behind and breaks it at the 9th wait.
  systemCalls() = scoped.saved;
  EXPECT_EQ(readSharedText(door, "VOR.DAT", "zf").size(), 1530u);
  EXPECT_EQ(clock.waits, 9);
  EXPECT_EQ(lockStatistics().staleLocksBroken, 1);
  EXPECT_FALSE(FreshDataDirectory::exists("VOR.DAX"));
}

TEST_F(SharedFileTest, ALockFileThatCannotBeMadeIsReportedAsAFailedOpen) {
  FreshDataDirectory::write("cdy.dat", std::string(35, '\0'));
  ScopedSystemCalls scoped;
  int dataOpens = 0;
  systemCalls().open = [&](const char* path, int flags, mode_t mode) {
    if (std::string_view(path) == "cdy.daX") {
      errno = EACCES;
      return -1;
    }
    if (std::string_view(path) == "cdy.dat") ++dataOpens;
    return ::open(path, flags, mode);
  };
  ProgramEnd end = endingOf([&] {
    SharedFile f(door, "cdy.dat", true);
    f.open(OpenMode::Existing, "qf");
  });
  EXPECT_EQ(end.exitCode, 11);
  EXPECT_EQ(dataOpens, 0);  // the open was skipped
  EXPECT_EQ(door.screen().rowText(1), "`%\xFE Error: Opening qf file... Please notify Sysop.");

  // The pending result was taken: a good access afterwards passes its check.
  systemCalls() = scoped.saved;
  EXPECT_EQ(readSharedText(door, "cdy.dat", "qf").size(), 35u);
}

// What anyone who may write the directory can put in a data file's place, and what counts as
// odd there: a name found without regard to case, links refused or followed, written in place
// (appended to) or whole.
TEST_F(SharedFileTest, OddThingsInADataFilesPlaceAreToldApart) {
  FreshDataDirectory::write("target", "x");
  struct {
    const char* what;
    std::function<void()> make;
    Links links;
    bool inPlace;
    const char* odd;  // null: usable
  } const cases[] = {
      {"a file", [] { FreshDataDirectory::write("OLM.7", "x"); }, Links::Refused, true, nullptr},
      {"a directory", [] { std::filesystem::create_directory("olm.7"); }, Links::Followed, false,
       "olm.7 is a directory"},
      {"a FIFO", [] { ::mkfifo("OLM.7", 0666); }, Links::Followed, false, "OLM.7 is a FIFO"},
      {"a link, refused", [] { std::filesystem::create_symlink("target", "OLM.7"); },
       Links::Refused, false, "OLM.7 is a symbolic link"},
      {"a link, followed", [] { std::filesystem::create_symlink("target", "OLM.7"); },
       Links::Followed, true, nullptr},
      {"a link to a directory, followed", [] { std::filesystem::create_symlink(".", "OLM.7"); },
       Links::Followed, false, "OLM.7 is a directory"},
      {"a link to nowhere", [] { std::filesystem::create_symlink("nowhere", "OLM.7"); },
       Links::Refused, true, nullptr},
      {"a second name, appended to", [] { std::filesystem::create_hard_link("target", "OLM.7"); },
       Links::Refused, true, "OLM.7 is a file with other names (hard links)"},
      {"a second name, written whole", [] { std::filesystem::create_hard_link("target", "OLM.7"); },
       Links::Refused, false, nullptr},
      {"nothing", [] {}, Links::Refused, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("OLM.7");
    std::filesystem::remove_all("olm.7");
    c.make();
    std::optional<OddFile> odd = oddFile("OLM.7", c.links, c.inPlace);
    ASSERT_EQ(odd.has_value(), c.odd != nullptr);
    if (odd) {
      EXPECT_TRUE(oddFileNotice(*odd, "x").starts_with(c.odd)) << oddFileNotice(*odd, "x");
    }
  }
}

// A FIFO or a directory where a data file must be is a data file that cannot be opened: named,
// exit code 11, never a wait for a writer that will not come, never a run-time error.
TEST_F(SharedFileTest, ADataFileThatIsAFifoOrADirectoryIsAFailedOpen) {
  ASSERT_EQ(::mkfifo("Patrox.dat", 0666), 0);
  ProgramEnd end = endingOf([&] { readSharedText(door, "Patrox.dat", "pf"); });
  EXPECT_EQ(end.exitCode, 11);
  EXPECT_EQ(testing::wrappedText(door.screen()).substr(0, 90),
            "Patrox.dat is a FIFO: it cannot be used as a data file; remove it or move it away.   "
            "     ");

  Door again{DoorPorts{&clock}};
  std::filesystem::create_directory("cdy.dat");
  end = endingOf([&] {
    SharedFile f(again, "cdy.dat", false);
    f.open(OpenMode::Create, "qf");
  });
  EXPECT_EQ(end.exitCode, 11);
  EXPECT_FALSE(end.runtimeError);
  EXPECT_EQ(testing::wrappedText(again.screen()).substr(0, 90),
            "cdy.dat is a directory: it cannot be written as a data file; remove it or move it "
            "away.   ");
}

TEST_F(SharedFileTest, SomethingOtherThanAFileInTheLocksPlaceIsAFailedLock) {
  FreshDataDirectory::write("cdy.dat", "x");
  std::filesystem::create_directory("cdy.daX");
  ProgramEnd end = endingOf([&] { readSharedText(door, "cdy.dat", "qf"); });
  EXPECT_EQ(end.exitCode, 11);
  EXPECT_TRUE(std::filesystem::is_directory("cdy.daX"));
  std::filesystem::remove("cdy.daX");
  std::filesystem::create_symlink("nowhere", "cdy.daX");
  EXPECT_EQ(endingOf([&] { readSharedText(door, "cdy.dat", "qf"); }).exitCode, 11);
}

TEST_F(SharedFileTest, AStaleLockIsBrokenOnceAtTheNinthWait) {
  FreshDataDirectory::write("cdy.dat", "x");
  makeLockFile("cdy.daX");
  EXPECT_EQ(readSharedText(door, "cdy.dat", "qf"), "x");
  EXPECT_EQ(clock.waits, 9);
  EXPECT_EQ(clock.delayed, std::chrono::milliseconds(450));
  EXPECT_EQ(lockStatistics().staleLocksBroken, 1);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"cdy.dat"});
}

TEST_F(SharedFileTest, ALockFileSpelledInAnotherCaseIsStillTheLock) {
  FreshDataDirectory::write("cdy.dat", "x");
  makeLockFile("CDY.DAX");
  readSharedText(door, "cdy.dat", "qf");
  EXPECT_EQ(clock.waits, 9);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"cdy.dat"});
}

TEST_F(SharedFileTest, TwoNamesSharingALockWaitForEachOther) {
  FreshDataDirectory::write("OLM.13", "m");
  makeLockFile("OLM.1X");  // another node is at OLM.12
  clock.onWait = [](int wait) {
    if (wait == 3) std::filesystem::remove("OLM.1X");  // and unlocks
  };
  EXPECT_EQ(readSharedText(door, "OLM.13", "ol"), "m");
  EXPECT_EQ(clock.waits, 3);
  EXPECT_EQ(lockStatistics().staleLocksBroken, 0);
}

TEST_F(SharedFileTest, WaitsAreCountedPerLockFileSoABusyLockIsNeverBroken) {
  FreshDataDirectory::write("cdy.dat", "x");
  makeLockFile("cdy.daX");
  // Node after node holds the lock for 5 waits each; then the lock is free.
  clock.onWait = [](int wait) {
    if (wait % 5 == 0) makeLockFile("cdy.daX");
    if (wait == 40) std::filesystem::remove("cdy.daX");
  };
  readSharedText(door, "cdy.dat", "qf");
  EXPECT_EQ(clock.waits, 40);
  EXPECT_EQ(lockStatistics().staleLocksBroken, 0);
}

TEST_F(SharedFileTest, ALockRenewedAtTheMomentOfBreakingIsPutBack) {
  FreshDataDirectory::write("cdy.dat", "x");
  makeLockFile("cdy.daX");
  clock.onWait = [](int wait) {
    if (wait == 9) makeLockFile("cdy.daX");  // a new holder just before the break
  };
  readSharedText(door, "cdy.dat", "qf");
  // The new lock survived its claim and was itself broken after nine waits of its own.
  EXPECT_EQ(lockStatistics().locksPutBack, 1);
  EXPECT_EQ(lockStatistics().staleLocksBroken, 1);
  EXPECT_EQ(clock.waits, 18);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"cdy.dat"});
}

TEST_F(SharedFileTest, UnlockLeavesALockFileThatIsNotItsOwn) {
  FreshDataDirectory::write("cdy.dat", "x");
  SharedFile f(door, "cdy.dat", true);
  f.open(OpenMode::Input, "qf");
  makeLockFile("cdy.daX");  // our lock was broken and another node holds it now
  f.close();
  EXPECT_TRUE(FreshDataDirectory::exists("cdy.daX"));
}

TEST_F(SharedFileTest, ErrorsAfterTheOpenAreRunTimeErrorsAndUnlock) {
  FreshDataDirectory::write("REC.DAT", "aaaabb");  // one whole record and a cut one
  struct {
    const char* what;
    std::function<void(SharedFile&)> access;
    std::function<void()> breakCalls;
    int code;
  } const cases[] = {
      {"past the end",
       [](SharedFile& f) {
         std::vector<uint8_t> r(4);
         f.readRecord(4, 1, r);
       },
       [] {}, ERROR_READ_PAST_END},
      {"seek beyond the end",
       [](SharedFile& f) {
         const std::vector<uint8_t> r(4);
         f.writeRecord(4, 2, r);
       },
       [] {}, ERROR_READ_PAST_END},
      {"short read",
       [](SharedFile& f) {
         std::vector<uint8_t> r(4);
         f.readRecord(4, 0, r);
       },
       [] { systemCalls().read = [](int, void*, std::size_t) -> ssize_t { return 0; }; },
       ERROR_READ_PAST_END},
      {"failed write", [](SharedFile& f) { f.write("zz"); },
       [] {
         systemCalls().write = [](int, const void*, std::size_t) -> ssize_t {
           errno = ENOSPC;
           return -1;
         };
       },
       ERROR_DISK_WRITE},
  };
  for (const auto& c : cases) {
    ScopedSystemCalls scoped;
    ProgramEnd end = endingOf([&] {
      SharedFile f(door, "REC.DAT", true);
      f.open(OpenMode::Existing, "rf");
      c.breakCalls();
      c.access(f);
    });
    EXPECT_TRUE(end.runtimeError) << c.what;
    EXPECT_EQ(end.exitCode, c.code) << c.what;
    EXPECT_FALSE(FreshDataDirectory::exists("REC.DAX")) << c.what;
  }
  EXPECT_EQ(FreshDataDirectory::read("REC.DAT"), "aaaabb");
}

}  // namespace
}  // namespace cdy
