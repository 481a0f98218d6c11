/*
 * Checks the newspaper file byte for byte: starting it writes a masthead, and each posted item
 * goes after what is there. The tests build the expected text from the masthead and the item lines
 * below, post through a door that works in a fresh directory, then read the file back. Several
 * also check that the lock file Tnews.daX is gone once the call returns.
 */
#include "data/newspaper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/ending.h"
#include "data/shared_file.h"
#include "door/door.h"
#include "support/fakes.h"
#include "support/fresh_data_directory.h"
#include "support/system_call_faults.h"

namespace cdy {
namespace {

using testing::FreshDataDirectory;

// The second line holds one blank and the last none; the comparisons are exact, so that difference
// counts.
const std::string MASTHEAD =
    std::string(24, ' ') + "`!Patrox News And World Report\r\n" + " \r\n" + std::string(8, ' ') +
    "`%You pick up a copy of the newspaper at the corner newstand.\r\n" + "\r\n";
const std::string SEPARATOR = std::string(28, ' ') + "`@*       `%***`@       *\r\n";

// The closing exclamation mark is added here, so tests pass items without it: "item" is expected
// as "`3  item!" and then the separator line.
std::string itemLines(const std::string& item) { return "`3  " + item + "!\r\n" + SEPARATOR; }

// Member order matters: the door is built from the ports of the fakes, so they must be declared
// before it.
struct NewspaperTest : ::testing::Test {
  FreshDataDirectory dir;
  testing::DoorFixture fakes;
  Door door{fakes.ports()};
  void SetUp() override { fakes.wire(door, false); }
};

TEST_F(NewspaperTest, StartingTheNewspaperWritesItsMasthead) {
  startNewspaper(door, "Tnews.dat");
  EXPECT_EQ(FreshDataDirectory::read("Tnews.dat"), MASTHEAD);
  EXPECT_FALSE(std::filesystem::exists("Tnews.daX"));
}

TEST_F(NewspaperTest, ItemsAreAppendedWithTheirSeparator) {
  FreshDataDirectory::write("Tnews.dat", MASTHEAD);
  postNews(door, "`!Smith `3breaks the `!4 minute mile!  `PCongratulations");
  postNews(door, "`*`!Ann `3and `!Bob `3have become partners");
  EXPECT_EQ(FreshDataDirectory::read("Tnews.dat"),
            MASTHEAD + itemLines("`!Smith `3breaks the `!4 minute mile!  `PCongratulations") +
                itemLines("`*`!Ann `3and `!Bob `3have become partners"));
  EXPECT_FALSE(std::filesystem::exists("Tnews.daX"));
}

TEST_F(NewspaperTest, TheFirstItemOfADayStartsTheNewspaperAndIsPrinted) {
  postNews(door, "Smith `3- `!PERFECT PERFORMANCE EVALUATION `3at `!The Academy");
  EXPECT_EQ(FreshDataDirectory::read("Tnews.dat"),
            MASTHEAD + itemLines("Smith `3- `!PERFECT PERFORMANCE EVALUATION `3at `!The Academy"));
}

TEST_F(NewspaperTest, AnEmptyItemWritesNothing) {
  FreshDataDirectory::write("Tnews.dat", MASTHEAD);
  // An item treated like the others would leave a bare "!" line and a separator after the
  // masthead.
  postNews(door, "");
  EXPECT_EQ(FreshDataDirectory::read("Tnews.dat"), MASTHEAD);
  EXPECT_FALSE(std::filesystem::exists("Tnews.daX"));
}

TEST_F(NewspaperTest, TheNewspaperIsFoundWhateverTheCaseOfItsName) {
  FreshDataDirectory::write("TNEWS.DAT", MASTHEAD);
  postNews(door, "item");
  EXPECT_EQ(FreshDataDirectory::read("TNEWS.DAT"), MASTHEAD + itemLines("item"));
  // A second file beside TNEWS.DAT would split the news between two papers.
  EXPECT_FALSE(std::filesystem::exists("Tnews.dat"));
}

// Another node starts the paper and posts its item while this one waits for the lock: both items
// stand in the paper under one masthead.
TEST_F(NewspaperTest, APaperStartedByAnotherNodeMeanwhileIsAppendedTo) {
  const std::string theirs = itemLines("`!Ann `3breaks the `!4 minute mile!  `PCongratulations");
  {
    testing::ScopedSystemCalls scoped;
    systemCalls().open = [&scoped, &theirs](const char* path, int flags, mode_t mode) {
      // Opening the lock file is the moment to act: the paper is still missing then, so a decision
      // to start one made before the lock is held would give a second masthead. Once the paper
      // exists, further opens add nothing.
      if (std::string(path).ends_with("Tnews.daX") && !std::filesystem::exists("Tnews.dat"))
        FreshDataDirectory::write("Tnews.dat", MASTHEAD + theirs);
      return scoped.saved.open(path, flags, mode);
    };
    postNews(door, "`!Bob `3has beaten the ropes course in a time of `!2.049 `3seconds");
  }
  EXPECT_EQ(FreshDataDirectory::read("Tnews.dat"),
            MASTHEAD + theirs +
                itemLines("`!Bob `3has beaten the ropes course in a time of `!2.049 `3seconds"));
  EXPECT_FALSE(std::filesystem::exists("Tnews.daX"));
}

}  // namespace
}  // namespace cdy
