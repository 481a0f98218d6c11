#include "data/player_file.h"

#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::string_view PLAYER_FILE_TAG = "pf";

}  // namespace

PlayerRecord readPlayerRecordAt(Console& console, std::string_view fileName, int recordNumber,
                                uint32_t* recordCount) {
  return readSharedRecord<PlayerRecord>(console, fileName, PLAYER_FILE_TAG,
                                        recordIndexOf(recordNumber), recordCount);
}

void writePlayerRecordAt(Console& console, std::string_view fileName, int recordNumber,
                         const PlayerRecord& record) {
  writeSharedRecord(console, fileName, PLAYER_FILE_TAG, recordIndexOf(recordNumber), record);
}

}  // namespace cdy
