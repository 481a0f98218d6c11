/*
 * Decodes a stored partner table and encodes it again, expecting identical bytes, then checks the
 * layout of an empty table at fixed offsets. The first and last entries are both read, so a wrong
 * entry size shows up in the last one.
 */
#include "data/partner_table.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/fixture_files.h"

namespace cdy {
namespace {

TEST(PartnerTable, TheFixtureDecodesToItsEntriesAndEncodesToTheSameBytes) {
  std::vector<uint8_t> bytes = testing::readFixture("partner_table.bin");
  ASSERT_EQ(bytes.size(), PartnerTable::SIZE);
  PartnerTable table = PartnerTable::decode(bytes);
  EXPECT_EQ(table.entries[0].requesterName.text(), "Keller");
  EXPECT_EQ(table.entries[0].partnerName.text(), "Rookie");
  EXPECT_EQ(table.entries[0].marks, (std::array<uint8_t, 4>{0, 0x40, 4, 2}));
  EXPECT_EQ(table.entries[1].requesterName.text(), "");
  EXPECT_EQ(table.entries[1].marks, (std::array<uint8_t, 4>{255, 255, 255, 255}));
  EXPECT_EQ(table.entries[74].requesterName.text(), "`9Officer Dee");
  EXPECT_EQ(table.entries[74].partnerName.text(), "Sam");
  // The marks are single unsigned bytes: 0x40 + 74 is 138, which would be negative in a signed
  // one.
  EXPECT_EQ(table.entries[74].marks, (std::array<uint8_t, 4>{74, 0x40 + 74, 4, 76}));
  std::vector<uint8_t> again(PartnerTable::SIZE);
  table.encode(again);
  EXPECT_EQ(again, bytes);  // the bytes past each name's length survive too
}

TEST(PartnerTable, AnEmptyTableHasEveryEntryCleared) {
  std::vector<uint8_t> bytes(PartnerTable::SIZE);
  PartnerTable::empty().encode(bytes);
  // An entry's two names take 21 bytes each, starting with a length byte. The marks follow the 75
  // name pairs, at 75 * 42 = 3150, so those of entry 74 start at 3446.
  for (std::size_t i = 0; i < PartnerTable::ENTRIES; ++i) {
    EXPECT_EQ(bytes[i * 42], 0);
    EXPECT_EQ(bytes[i * 42 + 21], 0);
    for (std::size_t b = 0; b < 4; ++b) EXPECT_EQ(bytes[3150 + i * 4 + b], 255);
  }
}

}  // namespace
}  // namespace cdy
