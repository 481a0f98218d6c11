#include "data/player_file.h"

#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::string_view kPlayerFileTag = "pf";

}  // namespace

PlayerRecord readPlayerRecordAt(Console& console, std::string_view fileName, int recordNumber,
                                uint32_t* recordCount) {
  return readSharedRecord<PlayerRecord>(console, fileName, kPlayerFileTag,
                                        recordIndexOf(recordNumber), recordCount);
}

void writePlayerRecordAt(Console& console, std::string_view fileName, int recordNumber,
                         const PlayerRecord& record) {
  writeSharedRecord(console, fileName, kPlayerFileTag, recordIndexOf(recordNumber), record);
}

}  // namespace cdy
