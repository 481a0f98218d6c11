/*
 * Record builders turn structs into fixed-size byte strings, and the fixture joins these into
 * files written by relative name, which land in the fresh directory because its constructor makes
 * it current.
 */
#pragma once
// The game's data files in a fresh directory: players and academy records written as the files
// hold them, beside a session that reads them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.h"
#include "support/fixture_files.h"
#include "support/fresh_data_directory.h"
#include "visit/session.h"

namespace cdy::testing {

template <typename Record>
std::string encoded(const Record& r) {
  std::vector<uint8_t> bytes(Record::SIZE);
  r.encode(bytes);
  return std::string(bytes.begin(), bytes.end());
}

// Fields other than number and alias come from the stored fixture record; a number above 255
// wraps, so 256 becomes 0.
inline PlayerRecord player(int number, const char* alias) {
  PlayerRecord p = PlayerRecord::decode(readFixture("player_record.bin"));
  p.playerNumber = static_cast<uint8_t>(number);
  p.alias = alias;
  return p;
}

struct GameFilesTest : ::testing::Test {
  GameFilesTest() {
    // Must stay the same name writePlayers uses.
    s.visit.playerFileName = "Patrox.dat";
    s.visit.todayDate = "3/5/97";
  }
  void writePlayers(const std::vector<const char*>& aliases) {
    std::string bytes;
    // Position gives the player number: three aliases become records 0, 1 and 2.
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
  // Members are destroyed in reverse order, so the session goes before its clock, and the
  // directory is removed last.
  FreshDataDirectory dir;
  ScriptedClock clock;
  Session s{DoorPorts{&clock}};
};

}  // namespace cdy::testing
