/*
 * Scans the personal bests in the academy file for times that beat the best-times board held in
 * the visit, and renames the entries that fell. The scan settles the winners first; names are
 * looked up and the board saved only afterwards, and the visitor's own academy record is loaded
 * last. A missing file takes a short path that ends before the scan.
 */
#include "events/best_time_holders.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "base/color_text.h"
#include "base/file_names.h"
#include "data/academy_file.h"
#include "data/file_sets.h"
#include "visit/visit_files.h"

namespace cdy {
namespace {

// Entry numbers follow CourseEvent: 0 is the barricade, 1 the mile run, and anything else the rope
// climb.
int16_t personalBest(const AcademyRecord& r, std::size_t entry) {
  switch (entry) {
    case 0:
      return r.barricadeBest;
    case 1:
      return r.mileRunBest;
    default:
      return r.ropeClimbBest;
  }
}

}  // namespace

void recomputeBestTimes(Console& console, Visit& v, std::string_view academyFileName) {
  const FileSet& files = *v.mode().files;
  if (!fileExists(academyFileName)) {
    createAcademyFile(console, academyFileName, files.newAcademyRecords, v.playerIndex);
    v.academy = AcademyRecord::newRecord();
    v.academyLoaded = true;
    return;
  }
  std::vector<AcademyRecord> records =
      readAcademyRecords(console, academyFileName, v.playerCount, v.playerIndex);
  std::array<bool, 3> improved{};
  for (uint32_t i = 0; i < records.size(); ++i) {
    for (std::size_t e = 0; e < improved.size(); ++e) {
      BestTime& entry = v.bestTimes.entries[e];
      // The time to beat falls as the scan goes on: against 5500, records with 5200, 5000 and 5100
      // leave record 1 as the holder.
      if (personalBest(records[i], e) < entry.time) {
        entry.time = personalBest(records[i], e);
        entry.holder = static_cast<uint8_t>(i);
        improved[e] = true;
      }
    }
  }
  if (std::find(improved.begin(), improved.end(), true) != improved.end()) {
    for (std::size_t e = 0; e < improved.size(); ++e) {
      if (!improved[e]) continue;
      BestTime& entry = v.bestTimes.entries[e];
      // Every caller sees the board: a name's control bytes go as dots.
      entry.holderName = harmless(
          v.live() ? readOtherPlayerRecord(console, entry.holder, v.playerFileName).alias.text()
                   : v.player.alias.text());
    }
    if (v.bestTimesLoaded) saveBestTimes(console, v, files.bestTimesSaveName);
  }
  loadAcademyRecord(console, v, academyFileName);
}

}  // namespace cdy
