// The nodes' lock files: one this node cannot use is an error naming the file, why and the fix,
// never an access made without its lock; only a filesystem with no locks at all leaves the
// dot-locks alone, said once.

#include "data/lock_files.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "base/ending.h"
#include "data/message_file.h"
#include "data/player_claim.h"
#include "data/shared_file.h"
#include "door/door.h"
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

// The open of `name` fails with `error`, as for a file or directory the doors' user may not
// write; every other call is the system's.
void openOfFails(const std::string& name, int error) {
  systemCalls().open = [name, error](const char* path, int flags, mode_t mode) {
    if (std::string_view(path).ends_with(name)) {
      errno = error;
      return -1;
    }
    return ::open(path, flags, mode);
  };
}

TEST(LockFiles, EachThatCannotBeUsedIsNamedWithWhyAndTheFix) {
  const std::string me = ::getpwuid(::geteuid())->pw_name;
  struct {
    const char* what;
    std::function<void()> make;
    std::string says;
  } const cases[] = {
      {"a directory for cdy.lck", [] { std::filesystem::create_directory("cdy.lck"); },
       "cdy.lck cannot be used for the nodes' locks: it is a directory. Remove it: the academy "
       "makes it anew as a file."},
      {"a link for cdy.clm", [] { std::filesystem::create_symlink("elsewhere", "cdy.clm"); },
       "cdy.clm cannot be used for the nodes' locks: it is a symbolic link. Remove it"},
      {"a FIFO for cdy.clm", [] { ::mkfifo("cdy.clm", 0666); },
       "cdy.clm cannot be used for the nodes' locks: it is a FIFO."},
      {"cdy.lck made by another user",
       [] {
         FreshDataDirectory::touch("cdy.lck");
         ::chmod("cdy.lck", 0644);
         openOfFails("cdy.lck", EACCES);
       },
       "cdy.lck cannot be used for the nodes' locks: the doors' user " + me +
           " may not read and write it (it is owned by " + me + ", mode 0644). Give " + me +
           " read and write access: chown " + me + " cdy.lck, or give it a group " + me +
           " is in with mode 0660."},
      {"a data directory the doors' user may not write", [] { openOfFails("cdy.lck", EACCES); },
       "cdy.lck cannot be made: the doors' user " + me + " may not write the data directory /"},
      {"locks that fail",
       [] {
         systemCalls().lock = [](int, int, struct flock*) {
           errno = EIO;
           return -1;
         };
       },
       "cdy.lck cannot be locked: Input/output error."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshDataDirectory dir;
    ScopedSystemCalls scoped;
    c.make();
    std::optional<std::string> problem = lockFilesProblem();
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->starts_with(c.says)) << *problem;
  }
  FreshDataDirectory dir;
  EXPECT_FALSE(lockFilesProblem());
  EXPECT_TRUE(std::filesystem::is_regular_file("cdy.lck"));
  EXPECT_TRUE(std::filesystem::is_regular_file("cdy.clm"));
}

// A node whose OS lock cannot be taken ends as for a data file it cannot open: a dot-lock that a
// live node holds is never broken as stale, and nothing is written.
TEST(LockFiles, AnAccessWithoutItsLockEndsAndBreaksNothing) {
  FreshDataDirectory dir;
  testing::ScriptedClock clock;
  Door door{DoorPorts{&clock}};
  FreshDataDirectory::write("OLM.3", "theirs");
  FreshDataDirectory::touch("OLM.X");  // a node at work on it, its OS lock not seen
  std::filesystem::create_directory("cdy.lck");
  for (int access = 0; access < 2; ++access) {
    ProgramEnd end = endingOf([&] { (void)takeOldestMessage(door, 3); });
    EXPECT_EQ(end.exitCode, 11);
  }
  EXPECT_TRUE(FreshDataDirectory::exists("OLM.X"));
  EXPECT_EQ(FreshDataDirectory::read("OLM.3"), "theirs");
  EXPECT_EQ(lockStatistics().staleLocksBroken, 0);
  EXPECT_NE(testing::wrappedText(door.screen())
                .find("cdy.lck cannot be used for the nodes' locks: it is a directory."),
            std::string::npos);
}

// Where the filesystem has no locks at all the accesses go on by the dot-locks, and a visit goes
// on unclaimed, as the game's other programs do: said once.
TEST(LockFiles, AFilesystemWithoutLocksLeavesTheDotLocksAlone) {
  FreshDataDirectory dir;
  ScopedSystemCalls scoped;
  systemCalls().lock = [](int, int, struct flock*) {
    errno = ENOLCK;
    return -1;
  };
  testing::ScriptedClock clock;
  Door door{DoorPorts{&clock}};
  EXPECT_FALSE(lockFilesProblem());
  ClaimResult claimed = claimPlayer(door, "Patrox.dat", 3);
  EXPECT_EQ(claimed.outcome, ClaimResult::Outcome::Claimed);
  EXPECT_FALSE(claimed.claim.held());
  writeSharedText(door, "Tnews.dat", "Data", "news\r\n");
  EXPECT_EQ(FreshDataDirectory::read("Tnews.dat"), "news\r\n");
  std::string shown = testing::wrappedText(door.screen());
  const std::string said = "the data directory's filesystem has no file locks";
  ASSERT_NE(shown.find(said), std::string::npos) << shown;
  EXPECT_EQ(shown.find(said, shown.find(said) + 1), std::string::npos) << shown;
}

}  // namespace
}  // namespace cdy
