#pragma once
// The visitor's records and the shared tables of a visit, read into the session and saved from
// it through the data layer's files.

#include <string_view>

#include "visit/session.h"

namespace cdy {

// The visitor's record (record playerIndex of the visit's player file) as the file holds it now,
// and how many players the file holds.
struct VisitorRead {
  PlayerRecord record;
  uint8_t playerCount = 0;
};
VisitorRead readPlayerRecord(Console& console, const Visit& v);
// `record` saved as the visitor's record.
void writePlayerRecord(Console& console, const Visit& v, const PlayerRecord& record);
PlayerRecord readOtherPlayerRecord(Console& console, int recordNumber, std::string_view fileName);

// The best times; a missing file is made with the new records' times and the visitor as holder.
void loadBestTimes(Console& console, Visit& v, std::string_view fileName);
// The best times written over the file, which must exist.
void saveBestTimes(Console& console, const Visit& v, std::string_view fileName);

// The visitor's academy record; a missing file is made with 150 new records (more when the
// visitor's record lies beyond them).
void loadAcademyRecord(Console& console, Visit& v, std::string_view academyFileName);
// The visitor's academy record, saved only into an existing file.
void saveAcademyRecord(Console& console, const Visit& v, std::string_view academyFileName);

// The host's settings, each outside its range taken as the nearest value it has a meaning at; the
// sysop is told, long enough to read it before the title screen.
HostSettings loadHostSettings(Console& console);

}  // namespace cdy
