#pragma once
// The academy file (one AcademyRecord per player, by the player's record number) and the
// best-times file (six CR LF lines: holder name and time of each of the three entries).

#include <cstdint>
#include <string>
#include <string_view>

#include "visit/session.h"

namespace cdy {

inline constexpr uint32_t ACADEMY_RECORDS_LIVE = 150;  // records of a new academy file
inline constexpr uint32_t ACADEMY_RECORDS_TEST = 1;    // made by the recomputation in test mode

void loadBestTimes(Session& s, std::string_view fileName);
void saveBestTimes(Session& s, std::string_view fileName);
void recomputeBestTimes(Session& s, std::string_view academyFileName);
void loadAcademyRecord(Session& s, std::string_view academyFileName);
void saveAcademyRecord(Session& s, std::string_view academyFileName);
void startNewDayIfNeeded(Session& s);

// The best-times file's text. Reading takes the first 20 characters of each name line and a
// decimal number from each time line; a time that is not a 16-bit number (or is missing) is the
// run-time error 106.
BestTimes parseBestTimes(std::string_view text);
std::string formatBestTimes(const BestTimes& times);

}  // namespace cdy
