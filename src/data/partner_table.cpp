/*
 * Converts the partner table to and from its single fixed-size record, and reads or changes it on
 * disk. All names come first and all marks after them, so one entry lies in two places, and decode
 * and encode must use the same offsets.
 */
#include "data/partner_table.h"

#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::size_t NAME_SIZE = PString<20>::ENCODED_SIZE;
constexpr std::size_t ENTRY_NAMES_SIZE = 2 * NAME_SIZE;

}  // namespace

PartnerTable PartnerTable::empty() {
  PartnerTable table;
  // Marks start as 0, which does not mean cleared, so they are filled explicitly.
  for (PartnerEntry& e : table.entries) e.marks.fill(CLEARED);
  return table;
}

PartnerTable PartnerTable::decode(ByteSpan bytes) {
  PartnerTable table;
  for (std::size_t i = 0; i < ENTRIES; ++i) {
    PartnerEntry& e = table.entries[i];
    e.requesterName.decode(bytes, i * ENTRY_NAMES_SIZE);
    e.partnerName.decode(bytes, i * ENTRY_NAMES_SIZE + NAME_SIZE);
    // Entry 2 has its names at 84 and 105 and its marks at 3150 + 8 = 3158.
    getBytes(bytes, NAMES_SIZE + i * 4, e.marks);
  }
  return table;
}

void PartnerTable::encode(MutableByteSpan bytes) const {
  for (std::size_t i = 0; i < ENTRIES; ++i) {
    const PartnerEntry& e = entries[i];
    e.requesterName.encode(bytes, i * ENTRY_NAMES_SIZE);
    e.partnerName.encode(bytes, i * ENTRY_NAMES_SIZE + NAME_SIZE);
    putBytes(bytes, NAMES_SIZE + i * 4, e.marks);
  }
}

PartnerTable readPartnerTable(Console& console) {
  return readSharedRecord<PartnerTable>(console, PARTNER_TABLE_NAME, "nf", 0);
}

void updatePartnerTable(Console& console, const std::function<void(PartnerTable&)>& change) {
  SharedFile f(console, PARTNER_TABLE_NAME, true);
  f.open(OpenMode::Existing, "nf");
  std::array<uint8_t, PartnerTable::SIZE> bytes{};
  f.readRecord(PartnerTable::SIZE, 0, bytes);
  PartnerTable table = PartnerTable::decode(bytes);
  // The change runs between the read and the write; if it throws, the write is not reached.
  change(table);
  table.encode(bytes);
  f.writeRecord(PartnerTable::SIZE, 0, bytes);
  f.close();
}

}  // namespace cdy
