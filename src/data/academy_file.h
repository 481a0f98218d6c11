#pragma once
// The academy file (one AcademyRecord per player, by the player's record number) and the
// best-times file (six CR LF lines: holder name and time of each of the three entries), read and
// written in short locked accesses. A negative record number names no record.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "data/academy_record.h"

namespace cdy {

// The best-times file's text. Reading takes the first 20 characters of each name line and a
// decimal number from each time line; a time that is not a 16-bit number (or is missing) is the
// run-time error 106.
BestTimes parseBestTimes(std::string_view text);
std::string formatBestTimes(const BestTimes& times);

// A best-times file that must exist, read whole.
BestTimes readBestTimesFile(Console& console, std::string_view fileName);
// The file created (or emptied) and written; with `mustExist`, a missing file is the
// " Does Not Exist!" ending.
void writeBestTimesFile(Console& console, std::string_view fileName, const BestTimes& times,
                        bool mustExist);

// A new academy file of `records` new records, more when record `recordNumber` lies beyond them
// (an existing file is replaced).
void createAcademyFile(Console& console, std::string_view fileName, uint32_t records,
                       int recordNumber);
// Records 0..count-1 of an existing academy file. A file shorter than `count` records, or than
// record `recordNumber`, first gets new records at its end.
std::vector<AcademyRecord> readAcademyRecords(Console& console, std::string_view fileName,
                                              uint32_t count, int recordNumber);
// Record `recordNumber` of an existing academy file, extended first as above.
AcademyRecord readAcademyRecordAt(Console& console, std::string_view fileName, int recordNumber);
void writeAcademyRecordAt(Console& console, std::string_view fileName, int recordNumber,
                          const AcademyRecord& record);

}  // namespace cdy
