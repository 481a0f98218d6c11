#pragma once
// The academy file and the best-times file.

#include <cstdint>
#include <string_view>

#include "frame/session.h"

namespace cdy {

void loadBestTimes(Session& s, std::string_view fileName);
void saveBestTimes(Session& s, std::string_view fileName);
void recomputeBestTimes(Session& s, std::string_view academyFileName);
void loadAcademyRecord(Session& s, std::string_view academyFileName);
void saveAcademyRecord(Session& s, std::string_view academyFileName);
void startNewDayIfNeeded(Session& s);

}  // namespace cdy
