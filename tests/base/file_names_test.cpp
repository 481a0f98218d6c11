/*
 * Checks that file names are matched without regard to case and give the spelling on disk, that
 * directories don't count as files, and that deletion follows the same matching. The tests work on
 * real files in a fresh data directory, changing them between calls to show that each answer fits
 * the disk at that moment.
 */
#include "base/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fresh_data_directory.h"

namespace cdy {
namespace {

using testing::FreshDataDirectory;

TEST(FileNames, ResolveWithoutRegardToCaseAndOnlyToFiles) {
  FreshDataDirectory dir;
  FreshDataDirectory::write("Highs.dat", "x");
  FreshDataDirectory::write("PATROX.DAT", "x");
  std::filesystem::create_directory("OLM.3");
  std::filesystem::create_directory("sub");
  FreshDataDirectory::write("sub/VOR.DAT", "x");

  // The name must match in full: highs.da does not find Highs.dat. A missing directory in the path
  // gives no result rather than an error.
  struct {
    const char* name;
    const char* found;  // nullptr: none
  } const cases[] = {
      {"Highs.dat", "Highs.dat"},   {"highs.dat", "Highs.dat"},     {"HIGHS.DAT", "Highs.dat"},
      {"Patrox.dat", "PATROX.DAT"}, {"highs.da", nullptr},          {"OLM.3", nullptr},
      {"olm.3", nullptr},           {"sub/vor.dat", "sub/VOR.DAT"}, {"", nullptr},
      {"nosuch/vor.dat", nullptr},
  };
  for (const auto& c : cases) {
    std::optional<std::string> got = resolveFileName(c.name);
    if (c.found == nullptr) {
      EXPECT_FALSE(got) << c.name;
      EXPECT_FALSE(fileExists(c.name)) << c.name;
    } else {
      EXPECT_EQ(got.value_or("<none>"), c.found) << c.name;
      EXPECT_TRUE(fileExists(c.name)) << c.name;
    }
  }
}

// A spelling found once is tried first the next time, but never trusted: a file renamed, removed
// or replaced by a directory since is found (or not) as it is now.
TEST(FileNames, ASpellingFoundBeforeIsCheckedAgainOnTheDisk) {
  FreshDataDirectory dir;
  FreshDataDirectory::write("Highs.dat", "x");
  EXPECT_EQ(resolveFileName("highs.dat").value_or("<none>"), "Highs.dat");
  std::filesystem::rename("Highs.dat", "HIGHS.DAT");
  EXPECT_EQ(resolveFileName("highs.dat").value_or("<none>"), "HIGHS.DAT");
  std::filesystem::remove("HIGHS.DAT");
  EXPECT_FALSE(resolveFileName("highs.dat"));
  std::filesystem::create_directory("HIGHS.DAT");
  EXPECT_FALSE(resolveFileName("highs.dat"));
  // The directory goes first, so that hIGHS.dat is the only entry that matches in the last step.
  std::filesystem::remove("HIGHS.DAT");
  FreshDataDirectory::write("hIGHS.dat", "x");
  EXPECT_EQ(resolveFileName("highs.dat").value_or("<none>"), "hIGHS.dat");
}

TEST(FileNames, DeleteIfExistsRemovesTheFileWhateverItsCase) {
  FreshDataDirectory dir;
  FreshDataDirectory::write("CDY.ANS", "art");
  deleteIfExists("cdy.ans");
  EXPECT_FALSE(FreshDataDirectory::exists("CDY.ANS"));
  deleteIfExists("cdy.ans");  // absent: nothing happens
  // A directory is left in place even when its name matches exactly.
  std::filesystem::create_directory("DIR.X");
  deleteIfExists("DIR.X");
  EXPECT_TRUE(std::filesystem::is_directory("DIR.X"));
}

}  // namespace
}  // namespace cdy
