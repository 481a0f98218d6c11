// A personal best below the academy's record makes the visitor the record holder: the academy
// record is saved and the holders are recomputed from the academy file.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "course_fixture.h"
#include "data/academy_record.h"
#include "data/player_record.h"
#include "events/obstacle_course.h"

namespace cdy::testing {
namespace {

// prepareFiles comes first in each test: it replaces the unreachable board times of the base
// fixture with ones a run can beat, and takes the copy that academyFileUnchanged compares with.
class CourseRecordTest : public CourseTest {
 protected:
  // A data directory with one player: the visitor, whose academy record is still new, and the
  // academy's record times 77.22, 7 min. 00.0 sec. and 9.999, all held by the Chief.
  void prepareFiles(const std::string& academyFile, const std::string& bestTimesFile) {
    s.visit.playerIndex = 0;
    s.visit.playerCount = 1;
    s.visit.playerFileName = "Patrox.dat";
    s.visit.academyFileName = academyFile;
    s.visit.bestTimesFileName = bestTimesFile;
    std::array<uint8_t, PlayerRecord::SIZE> player{};
    // Encodes the player as it stands in the session, so a test that wants other values on disk
    // must set them before calling prepareFiles.
    s.visit.player.encode(player);
    std::ofstream(s.visit.playerFileName.str(), std::ios::binary)
        .write(reinterpret_cast<const char*>(player.data()), player.size());
    std::array<uint8_t, AcademyRecord::SIZE> academy{};
    AcademyRecord::newRecord().encode(academy);
    std::ofstream(academyFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(academy.data()), academy.size());
    std::ofstream(bestTimesFile, std::ios::binary) << CHIEF_HOLDS_ALL;
    const int16_t times[] = {7722, 7000, 9999};
    // These times and names must match CHIEF_HOLDS_ALL, so that the board in memory and the one on
    // disk start out equal.
    for (int e = 0; e < 3; ++e) s.visit.bestTimes.entries[e] = BestTime{times[e], "Chief", 0};
    s.visit.bestTimesLoaded = true;  // as the start-up's read leaves them
    // Read only after the write above; the temporary stream is closed at the end of its statement,
    // so the bytes are already in the file.
    academyBefore_ = readFile(academyFile);
  }

  // Returns the first record, which is the visitor's because prepareFiles sets playerIndex to 0.
  AcademyRecord storedAcademyRecord(const std::string& academyFile) {
    std::string bytes = readFile(academyFile);
    EXPECT_GE(bytes.size(), AcademyRecord::SIZE);
    // Drops any records after the first. If the file is too short, the expectation above fails but
    // does not stop the test, and the zero padding keeps decode within the buffer.
    bytes.resize(AcademyRecord::SIZE);
    return AcademyRecord::decode(
        ByteSpan(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }

  bool academyFileUnchanged(const std::string& academyFile) {
    return readFile(academyFile) == academyBefore_;
  }

  // Pairs of lines, holder then time, in the order barricade, mile run, rope climb; entry in
  // RecordRun uses the same order.
  static constexpr const char* CHIEF_HOLDS_ALL =
      "Chief\r\n7722\r\nChief\r\n7000\r\nChief\r\n9999\r\n";

 private:
  std::string academyBefore_;
};

struct RecordRun {
  const char* what;
  void (*run)(Session&);
  std::vector<int> drawn;
  int entry;
  int newRecord;
  const char* bestTimesAfter;
};

// Each run beats only its own time, for example 4722 against 7722 for the barricade, so the other
// two pairs of lines must stay with the Chief.
const RecordRun RECORD_RUNS[] = {
    {"barricade",
     runBarricadeHurdle,
     {0},
     0,
     4722,
     "Rookie\r\n4722\r\nChief\r\n7000\r\nChief\r\n9999\r\n"},
    {"mile run",
     runMileRun,
     {0, 19, 0},
     1,
     6570,
     "Chief\r\n7722\r\nRookie\r\n6570\r\nChief\r\n9999\r\n"},
    {"rope climb",
     runRopeClimb,
     {0, 99, 0},
     2,
     9899,
     "Chief\r\n7722\r\nChief\r\n7000\r\nRookie\r\n9899\r\n"},
};

TEST_F(CourseRecordTest, ABestUnderTheRecordIsSavedAndTheVisitorHoldsTheRecord) {
  for (const char* mode : {"1", "0"}) {
    const bool live = std::string(mode) == "0";
    const std::string academyFile = live ? "cdy.dat" : "acdy.dat";
    const std::string bestTimesFile = live ? "Highs.dat" : "AHighs.dat";
    for (const RecordRun& c : RECORD_RUNS) {
      SCOPED_TRACE(std::string(c.what) + " in run mode " + mode);
      s.visit.runMode = mode;
      // The session lives through all six passes, so the record is renewed here. Otherwise an
      // earlier run's best and done mark would remain, and the sum of the done marks below would
      // not be 1.
      s.visit.academy = AcademyRecord::newRecord();
      // Back to 20 on each pass, so that the check for more than 20 at the end measures this run's
      // gain alone.
      s.visit.player.selfEsteem = 20;
      prepareFiles(academyFile, bestTimesFile);
      for (int d : c.drawn) fakes.random.draws.push_back(d);
      // Of the three runs, only the barricade is given a key to press.
      press(c.run == runBarricadeHurdle ? " " : "");

      c.run(s);

      const BestTime& entry = s.visit.bestTimes.entries[c.entry];
      EXPECT_EQ(entry.time, c.newRecord);
      EXPECT_EQ(entry.holderName, "Rookie");
      EXPECT_EQ(readFile(bestTimesFile), c.bestTimesAfter);
      AcademyRecord stored = storedAcademyRecord(academyFile);
      // Equality shows that the record was written with this run's changes, and that the
      // recomputation left the session with the same record.
      EXPECT_EQ(stored, s.visit.academy);
      EXPECT_EQ(stored.barricadeDone + stored.mileRunDone + stored.ropeClimbDone, 1);
      // The visitor keeps what the run gave.
      EXPECT_GT(s.visit.player.selfEsteem, 20);
    }
  }
}

TEST_F(CourseRecordTest, TheCheckRunsAlsoWhenTheRunDidNotImprove) {
  prepareFiles("acdy.dat", "AHighs.dat");
  s.visit.academy.barricadeBest = 5000;  // better than the record, not yet on the board
  press(" ");
  // Draw 2999 is a run of 77.21 with two trips. It is slower than the personal best of 50.00, so
  // the time that reaches the board must be the older best, not this run's.
  draws({2999, 0, 0});
  runBarricadeHurdle(s);
  EXPECT_EQ(s.visit.bestTimes.entries[0].time, 5000);
  EXPECT_EQ(storedAcademyRecord("acdy.dat").barricadeBest, 5000);
}

TEST_F(CourseRecordTest, ABestEqualToTheRecordSavesNothing) {
  prepareFiles("acdy.dat", "AHighs.dat");
  // Changed in memory only, while the file still says 7000. A save would therefore alter the
  // file's text and be noticed.
  s.visit.bestTimes.entries[1].time = 6590;
  draws({990});  // the best becomes 6590 and the run does not beat it
  runMileRun(s);
  EXPECT_EQ(s.visit.academy.mileRunBest, 6590);
  EXPECT_TRUE(academyFileUnchanged("acdy.dat"));
  EXPECT_EQ(s.visit.bestTimes.entries[1].holderName, "Chief");
  EXPECT_EQ(readFile("AHighs.dat"), CHIEF_HOLDS_ALL);
}

TEST_F(CourseRecordTest, OtherTestModesSaveNothing) {
  prepareFiles("acdy.dat", "AHighs.dat");
  s.visit.runMode = "2";
  // The same draws give 6570 and take the record in run modes 0 and 1. Here the personal best
  // still changes in memory, but neither the files nor the board do.
  draws({0, 19, 0});
  runMileRun(s);
  EXPECT_EQ(s.visit.academy.mileRunBest, 6570);
  EXPECT_TRUE(academyFileUnchanged("acdy.dat"));
  EXPECT_EQ(s.visit.bestTimes.entries[1].time, 7000);
  EXPECT_EQ(readFile("AHighs.dat"), CHIEF_HOLDS_ALL);
}

}  // namespace
}  // namespace cdy::testing
