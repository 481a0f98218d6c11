#pragma once
// The player file: one PlayerRecord per player, by record number, read and written in short
// locked accesses. A negative record number names no record: it is read past the end like any
// other missing record.

#include <cstdint>
#include <string_view>

#include "base/console.h"
#include "data/player_record.h"

namespace cdy {

// Record `recordNumber`; `recordCount`, when given, receives the records the file holds.
PlayerRecord readPlayerRecordAt(Console& console, std::string_view fileName, int recordNumber,
                                uint32_t* recordCount = nullptr);
void writePlayerRecordAt(Console& console, std::string_view fileName, int recordNumber,
                         const PlayerRecord& record);

}  // namespace cdy
