#pragma once
// The partner table "PARTNER.DAT": one 3450-byte record of 75 entries, each the requester's alias
// and the partner's alias, then four bytes per entry (bytes 0 and 1 the host's, byte 2 the
// partner's rank, byte 3 the partner's number; 255 in all four marks a cleared entry).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/bytes.h"

namespace cdy {

inline constexpr std::string_view PARTNER_TABLE_NAME = "PARTNER.DAT";

struct PartnerEntry {
  PString<20> requesterName;
  PString<20> partnerName;
  std::array<uint8_t, 4> marks{};
};

struct PartnerTable {
  static constexpr std::size_t kEntries = 75;
  static constexpr std::size_t kNamesSize = kEntries * 2 * PString<20>::kEncodedSize;
  static constexpr std::size_t kSize = kNamesSize + kEntries * 4;
  static constexpr uint8_t CLEARED = 255;

  std::array<PartnerEntry, kEntries> entries{};

  // A table with every entry cleared.
  static PartnerTable empty();
  static PartnerTable decode(ByteSpan bytes);  // bytes.size() >= kSize
  void encode(MutableByteSpan bytes) const;    // bytes.size() >= kSize
};
static_assert(PartnerTable::kSize == 3450);
static_assert(PartnerTable::kNamesSize == 3150);

}  // namespace cdy
