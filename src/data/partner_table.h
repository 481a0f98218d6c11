#pragma once
// The partner table "PARTNER.DAT": one 3450-byte record of 75 entries, each the requester's alias
// and the partner's alias, then four bytes per entry (bytes 0 and 1 the host's, byte 2 the
// partner's rank, byte 3 the partner's number; 255 in all four marks a cleared entry).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/bytes.h"
#include "base/console.h"

namespace cdy {

inline constexpr std::string_view PARTNER_TABLE_NAME = "PARTNER.DAT";

struct PartnerEntry {
  PString<20> requesterName;
  PString<20> partnerName;
  std::array<uint8_t, 4> marks{};
};

struct PartnerTable {
  static constexpr std::size_t ENTRIES = 75;
  static constexpr std::size_t NAMES_SIZE = ENTRIES * 2 * PString<20>::ENCODED_SIZE;
  static constexpr std::size_t SIZE = NAMES_SIZE + ENTRIES * 4;
  static constexpr uint8_t CLEARED = 255;

  std::array<PartnerEntry, ENTRIES> entries{};

  // A table with every entry cleared.
  static PartnerTable empty();
  static PartnerTable decode(ByteSpan bytes);  // bytes.size() >= SIZE
  void encode(MutableByteSpan bytes) const;    // bytes.size() >= SIZE
};
static_assert(PartnerTable::SIZE == 3450);
static_assert(PartnerTable::NAMES_SIZE == 3150);

// The partner table as it is now; a missing file ends the program as every must-exist file does,
// and a short one is run-time error 100.
PartnerTable readPartnerTable(Console& console);

// Loads the partner table, changes it and saves it in one locked access, so that an update from
// another node cannot come in between and be lost. The table must exist.
void updatePartnerTable(Console& console, const std::function<void(PartnerTable&)>& change);

}  // namespace cdy
