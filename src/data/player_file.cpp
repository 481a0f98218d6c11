#include "data/player_file.h"

#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::string_view kPlayerFileTag = "pf";

uint32_t recordNumberOf(int index) { return index < 0 ? UINT32_MAX : static_cast<uint32_t>(index); }

}  // namespace

PlayerRecord readPlayerRecordAt(Console& console, std::string_view fileName, int recordNumber,
                                uint32_t* recordCount) {
  return readSharedRecord<PlayerRecord>(console, fileName, kPlayerFileTag,
                                        recordNumberOf(recordNumber), recordCount);
}

void writePlayerRecordAt(Console& console, std::string_view fileName, int recordNumber,
                         const PlayerRecord& record) {
  writeSharedRecord(console, fileName, kPlayerFileTag, recordNumberOf(recordNumber), record);
}

}  // namespace cdy
