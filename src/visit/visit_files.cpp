#include "visit/visit_files.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "base/file_names.h"
#include "data/academy_file.h"
#include "data/file_sets.h"
#include "data/player_file.h"
#include "data/registry_file.h"
#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::chrono::seconds SETTINGS_NOTICE_WAIT{2};

// The best times of a new file: the new records' times, each held by `holder`.
BestTimes newBestTimes(const Text& holder) {
  const AcademyRecord fresh = AcademyRecord::newRecord();
  const int16_t times[] = {fresh.barricadeBest, fresh.mileRunBest, fresh.ropeClimbBest};
  BestTimes best;
  for (std::size_t e = 0; e < best.entries.size(); ++e)
    best.entries[e] = BestTime{times[e], holder, 0};
  return best;
}

}  // namespace

VisitorRead readPlayerRecord(Console& console, const Visit& v) {
  uint32_t count = 0;
  PlayerRecord record = readPlayerRecordAt(console, v.playerFileName, v.playerIndex, &count);
  return VisitorRead{record, fitField<uint8_t>(count)};
}

void writePlayerRecord(Console& console, const Visit& v, const PlayerRecord& record) {
  writePlayerRecordAt(console, v.playerFileName, v.playerIndex, record);
}

PlayerRecord readOtherPlayerRecord(Session& s, int recordNumber, std::string_view fileName) {
  return readPlayerRecordAt(s, fileName, recordNumber);
}

void loadBestTimes(Session& s, std::string_view fileName) {
  Visit& v = s.visit;
  // Something else in the file's place (a directory, a FIFO) could be neither read nor replaced:
  // the visit goes on from the new records' times, without holders, and keeps nothing of them.
  if (std::optional<OddFile> odd = oddFile(fileName, Links::Followed, false)) {
    s.door.showNotice(oddFileNotice(*odd, "the best times are not read or kept this visit"));
    v.bestTimes = newBestTimes(Text());
    return;
  }
  if (fileExists(fileName)) {
    v.bestTimes = readBestTimesFile(s, fileName);
  } else {
    v.bestTimes = newBestTimes(v.player.alias.text());
    writeBestTimesFile(s, fileName, v.bestTimes, false);
  }
  v.bestTimesLoaded = true;
}

void saveBestTimes(Session& s, std::string_view fileName) {
  writeBestTimesFile(s, fileName, s.visit.bestTimes, true);
}

void loadAcademyRecord(Session& s, std::string_view academyFileName) {
  Visit& v = s.visit;
  if (fileExists(academyFileName)) {
    v.academy = readAcademyRecordAt(s, academyFileName, v.playerIndex);
  } else {
    // As many as a live file holds, in any run mode.
    createAcademyFile(s, academyFileName, LIVE_FILE_SET.newAcademyRecords, v.playerIndex);
    v.academy = AcademyRecord::newRecord();
  }
  v.academyLoaded = true;
}

void saveAcademyRecord(Session& s, std::string_view academyFileName) {
  if (!fileExists(academyFileName)) return;
  writeAcademyRecordAt(s, academyFileName, s.visit.playerIndex, s.visit.academy);
}

void loadModuleRegistry(Session& s) { s.visit.registry = readModuleRegistryFile(s); }

// A setting outside its range is taken as the nearest value it has a meaning at; the sysop is
// told, long enough to read it before the title screen.
void loadHostSettings(Session& s) {
  s.visit.hostSettings = readHostSettingsFile(s);
  std::vector<std::string> notices = keepSettingsInRange(s.visit.hostSettings);
  for (const std::string& notice : notices) s.door.showNotice(notice);
  if (!notices.empty()) s.door.wait(SETTINGS_NOTICE_WAIT);
}

}  // namespace cdy
