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
// The visitor's record as the file holds it now, with the number of players, taken into the visit
// (and noted as what the file holds).
void takeVisitorRecord(Console& console, Visit& v);
// Saves `record` as the visitor's, and notes it as what the file holds.
void writePlayerRecord(Console& console, Visit& v, const PlayerRecord& record);
// The visit's record saved, unless the file already holds it from this visit: the exit's save.
void saveChangedPlayerRecord(Console& console, Visit& v);
PlayerRecord readOtherPlayerRecord(Console& console, int recordNumber, std::string_view fileName);

// The best times; a missing file is made with the new records' times and the visitor as holder.
void loadBestTimes(Console& console, Visit& v, std::string_view fileName);
// The best times written over the file, which must exist.
void saveBestTimes(Console& console, Visit& v, std::string_view fileName);
// The best times saved, unless the file already holds them from this visit: the exit's save.
void saveChangedBestTimes(Console& console, Visit& v, std::string_view fileName);

// The visitor's academy record; a missing file is made with 150 new records (more when the
// visitor's record lies beyond them).
void loadAcademyRecord(Console& console, Visit& v, std::string_view academyFileName);
// The visitor's academy record, saved only into an existing file.
void saveAcademyRecord(Console& console, Visit& v, std::string_view academyFileName);
// The academy record saved, unless the file already holds it from this visit: the exit's save.
void saveChangedAcademyRecord(Console& console, Visit& v, std::string_view academyFileName);

// The host's settings, each outside its range taken as the nearest value it has a meaning at; the
// sysop is told, long enough to read it before the title screen.
HostSettings loadHostSettings(Console& console);

}  // namespace cdy
