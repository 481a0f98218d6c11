/*
 * Checks the fixed binary layouts of the stored records against fixture files, and the name tables
 * against their bounds. For most records a fixture is decoded, its fields are compared, and the
 * record is encoded again to the same bytes. That pairing catches both a field read from the wrong
 * offset and bytes that decoding drops. Input that is too short and an index outside a table must
 * both end in a ProgramEnd that carries a run-time error code.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/ending.h"
#include "data/academy_record.h"
#include "data/module_registry.h"
#include "data/player_record.h"
#include "support/fixture_files.h"

namespace cdy {
namespace {

using testing::readFixture;

// Works for a record type that has a SIZE and an encode into a buffer; the buffer is given its
// full size beforehand.
template <typename Record>
std::vector<uint8_t> encoded(const Record& r) {
  std::vector<uint8_t> bytes(Record::SIZE);
  r.encode(bytes);
  return bytes;
}

TEST(PlayerRecord, DecodesTheFieldsAtTheirOffsetsAndWritesBackEveryByte) {
  std::vector<uint8_t> bytes = readFixture("player_record.bin");
  ASSERT_EQ(bytes.size(), PlayerRecord::SIZE);
  PlayerRecord r = PlayerRecord::decode(bytes);
  EXPECT_EQ(r.playerNumber, 3);
  EXPECT_EQ(r.userName.text(), "Dana Fox");
  EXPECT_EQ(r.alias.text(), "`9Officer Dee");
  EXPECT_EQ(r.rank, 4);
  EXPECT_EQ(r.sex, 0);
  EXPECT_EQ(r.health, 87);
  EXPECT_EQ(r.selfEsteem, -12);
  EXPECT_EQ(r.weapon, 9);
  EXPECT_EQ(r.gear, 8);
  EXPECT_EQ(r.pocketMoney, 1234567);
  EXPECT_EQ(r.bankedMoney, -2);
  EXPECT_EQ(r.mostWanted, 2);
  EXPECT_EQ(r.pocketItems[3], 60);
  EXPECT_EQ(r.pocketItems[9], 51);
  EXPECT_EQ(r.experienceHours, 3210);
  EXPECT_EQ(r.atmPin, 4321);
  EXPECT_EQ(r.atmLockedOut, 1);
  EXPECT_EQ(r.atmTheftFlag, 1);
  EXPECT_EQ(r.hoursUsed, 5);
  EXPECT_EQ(r.hoursUsedOther, 6);
  EXPECT_EQ(r.hoursUsedTotal, 700);
  EXPECT_EQ(r.bonusHours, 8);
  EXPECT_EQ(r.hoursAllowed, 40);
  // 40 + 8 - 5 - 6 leaves 37. The total of 700 hours used does not enter into it.
  EXPECT_EQ(r.hoursLeft(), 40 + 8 - 5 - 6);
  EXPECT_EQ(r.vacationTime, 16);
  // The two ends of the signed 16-bit range, in neighbouring slots, so a wrong width or a lost
  // sign would show.
  EXPECT_EQ(r.pocketItemValues[3], 32767);
  EXPECT_EQ(r.pocketItemValues[4], -32768);
  EXPECT_EQ(r.arrests, 77);
  EXPECT_EQ(r.partnerCount, 2);
  EXPECT_EQ(r.partnerNumber, 1);
  EXPECT_EQ(r.partnerLink, 7);
  EXPECT_EQ(r.atmTheftCount, 3);
  EXPECT_EQ(r.partnerName.text(), "Sam");
  EXPECT_EQ(r.crimeSceneAnswer, 4);
  EXPECT_EQ(r.nextModule, 20);
  EXPECT_EQ(r.weight, 185);
  EXPECT_EQ(r.standing, -300);
  // Also covers bytes that belong to none of the fields checked above.
  EXPECT_EQ(encoded(r), bytes);
}

// The alias has its length at offset 52 and its text from 53. "Dee" fills 53 to 55, so bytes 56 to
// 72 must still hold the rest of "`9Officer Dee" and what lay behind it. Clearing them would
// change bytes that a plain rewrite preserves.
TEST(PlayerRecord, ANewTextKeepsTheStaleBytesBeyondItsLength) {
  std::vector<uint8_t> bytes = readFixture("player_record.bin");
  PlayerRecord r = PlayerRecord::decode(bytes);
  r.alias = "Dee";
  std::vector<uint8_t> out = encoded(r);
  EXPECT_EQ(out[52], 3);
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 56, out.begin() + 73),
            std::vector<uint8_t>(bytes.begin() + 56, bytes.begin() + 73));
}

TEST(AcademyRecord, RoundTripsTheFixtureAndNewRecordsHaveTheirDefaults) {
  std::vector<uint8_t> bytes = readFixture("academy_record.bin");
  AcademyRecord r = AcademyRecord::decode(bytes);
  EXPECT_EQ(r.visitDate.text(), "3/5/97");
  EXPECT_EQ(r.crimeSceneDone, 1);
  EXPECT_EQ(r.martialArtsDone, 0);
  EXPECT_EQ(r.recordHolderToday, 1);
  EXPECT_EQ(r.testGrade, 7);
  EXPECT_EQ(r.barricadeBest, 6543);
  EXPECT_EQ(r.mileRunBest, 6123);
  EXPECT_EQ(r.inspectionResult, 2);
  EXPECT_EQ(r.ropeClimbBest, 8888);
  EXPECT_EQ(r.paradeResult, -1);
  EXPECT_EQ(encoded(r), bytes);

  // The 35 bytes of a new record, starting with the length 8 and the date 01/01/97. Numbers of two
  // bytes stand low byte first: 0x0F, 0x27 is 0x270F, or 9999.
  const std::vector<uint8_t> fresh = {8, '0',  '1',  '/',  '0',  '1', '/', '9',  '7',  0,  0, 0,
                                      0, 0,    0,    0,    0,    0,   0,   0,    0,    0,  1, 11,
                                      0, 0x2A, 0x1E, 0x58, 0x1B, 11,  0,   0x0F, 0x27, 11, 0};
  EXPECT_EQ(encoded(AcademyRecord::newRecord()), fresh);
}

TEST(ModuleRegistry, RoundTripsTheFixtureAndANewRegistryIsEmpty) {
  std::vector<uint8_t> bytes = readFixture("module_registry.bin");
  ModuleRegistry r = ModuleRegistry::decode(bytes);
  EXPECT_EQ(r.executable[1].text(), "CDY.EXE");
  EXPECT_EQ(r.executable[2].text(), "VANTO.EXE");
  EXPECT_EQ(r.displayName[14].text(), "MODULE 14");
  EXPECT_EQ(r.active[1], 1);
  EXPECT_EQ(r.active[2], 0);
  EXPECT_EQ(encoded(r), bytes);

  std::vector<uint8_t> fresh = encoded(ModuleRegistry::newRegistry());
  // The registry is stored as one array after another, not slot by slot. With 15 slots, the
  // 51-byte texts start at 15, the next array at 15 + 15 * 51 = 780, then 780 + 15 * 22 = 1110,
  // 1110 + 15 * 21 = 1425 and 1440. A zero at the start of a text is its length, so the text is
  // empty.
  for (int i = 0; i < MODULE_SLOTS; ++i) {
    EXPECT_EQ(fresh[i], i);
    EXPECT_EQ(fresh[15 + 51 * i], 0);
    EXPECT_EQ(fresh[780 + 22 * i], 0);
    EXPECT_EQ(fresh[1110 + 21 * i], 0);
    EXPECT_EQ(fresh[1425 + i], 20);
    EXPECT_EQ(fresh[1440 + i], 0);
  }
}

TEST(HostSettings, ReadsItsThreeFields) {
  HostSettings h = HostSettings::decode(readFixture("host_settings.bin"));
  EXPECT_EQ(h.atmSkimPercent, 15);
  EXPECT_EQ(h.atmBreakInLimit, 3);
  // A negative value, so the field must be read as signed.
  EXPECT_EQ(h.workHoursCeiling, -40);
}

TEST(Records, TooFewBytesAreTheReadPastEndError) {
  // One byte less than an academy record, the closest a short input can come.
  std::vector<uint8_t> shortBytes(34);
  try {
    (void)AcademyRecord::decode(shortBytes);
    // Reached if decoding did not throw; FAIL returns from the test and is not caught below.
    FAIL();
  } catch (const ProgramEnd& e) {
    EXPECT_TRUE(e.runtimeError);
    EXPECT_EQ(e.exitCode, ERROR_READ_PAST_END);
  }
  EXPECT_THROW((void)PlayerRecord::decode(shortBytes), ProgramEnd);
  EXPECT_THROW((void)ModuleRegistry::decode(shortBytes), ProgramEnd);
  EXPECT_THROW((void)HostSettings::decode(shortBytes), ProgramEnd);
}

TEST(NameTables, LookUpsAndTheRangeCheck) {
  EXPECT_EQ(rankName(1), "Patrolman");
  EXPECT_EQ(rankName(10), "Chief");
  EXPECT_EQ(weaponName(11), "Illegal");
  EXPECT_EQ(gearName(8), "Bullet Proof Vest");
  EXPECT_EQ(itemName(0), "Twinkie             ");
  EXPECT_EQ(itemName(60), "Uzi 9mm             ");
  // An empty pocket has a name of its own, 20 blanks, although other numbers above 60 are refused.
  EXPECT_EQ(itemName(EMPTY_POCKET), "                    ");
  // Item names are padded to one width, so text printed after them lines up.
  for (const char* name : ITEM_NAMES) EXPECT_EQ(std::string_view(name).size(), 20u) << name;

  struct {
    // The look-ups share this signature. A call through a pointer cannot use default arguments, so
    // the caller's file and line are passed explicitly.
    Text (*lookUp)(int, const char*, int);
    // Indexes just outside the tables: ranks run from 1 to 10, so 0 fails there, while item 0 is
    // valid.
    int index;
  } const outside[] = {{rankName, 0},  {rankName, 11}, {weaponName, -1}, {weaponName, 12},
                       {gearName, 12}, {itemName, 61}, {itemName, 98},   {itemName, -1}};
  for (const auto& c : outside) {
    try {
      (void)c.lookUp(c.index, "caller.cpp", 42);
      ADD_FAILURE() << c.index;
    } catch (const ProgramEnd& e) {
      EXPECT_EQ(e.exitCode, ERROR_RANGE_CHECK);
      EXPECT_TRUE(e.runtimeError);
      // The line number given by the caller comes back as the offset of the error address, so the
      // report points at the caller and not at the table.
      EXPECT_EQ(e.address.offset, 42);
    }
  }
}

}  // namespace
}  // namespace cdy
