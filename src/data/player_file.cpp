#include "data/player_file.h"

#include "base/ending.h"
#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::string_view kPlayerFileTag = "pf";

// A negative record number names no record: read past the end like any other missing record.
uint32_t recordNumber(int index) { return index < 0 ? UINT32_MAX : static_cast<uint32_t>(index); }

}  // namespace

void readPlayerRecord(Session& s) {
  Visit& v = s.visit;
  SharedFile f(s, v.playerFileName, true);
  f.open(OpenMode::Existing, kPlayerFileTag);
  v.playerCount = fitField<uint8_t>(f.recordCount(PlayerRecord::kSize));
  std::array<uint8_t, PlayerRecord::kSize> bytes{};
  f.readRecord(PlayerRecord::kSize, recordNumber(v.playerIndex), bytes);
  f.close();
  v.player = PlayerRecord::decode(bytes);
}

void writePlayerRecord(Session& s) {
  writeSharedRecord(s.door, s.visit.playerFileName, kPlayerFileTag,
                    recordNumber(s.visit.playerIndex), s.visit.player);
}

PlayerRecord readOtherPlayerRecord(Session& s, int index, std::string_view fileName) {
  return readSharedRecord<PlayerRecord>(s.door, fileName, kPlayerFileTag, recordNumber(index));
}

}  // namespace cdy
