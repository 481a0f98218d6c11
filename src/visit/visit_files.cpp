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

void takeVisitorRecord(Console& console, Visit& v) {
  VisitorRead read = readPlayerRecord(console, v);
  v.player = read.record;
  v.playerCount = read.playerCount;
  v.onDisk.player = read.record;
}

void writePlayerRecord(Console& console, Visit& v, const PlayerRecord& record) {
  writePlayerRecordAt(console, v.playerFileName, v.playerIndex, record);
  v.onDisk.player = record;
}

void saveChangedPlayerRecord(Console& console, Visit& v) {
  if (v.onDisk.player != v.player) writePlayerRecord(console, v, v.player);
}

PlayerRecord readOtherPlayerRecord(Console& console, int recordNumber, std::string_view fileName) {
  return readPlayerRecordAt(console, fileName, recordNumber);
}

void loadBestTimes(Console& console, Visit& v, std::string_view fileName) {
  // Something else in the file's place (a directory, a FIFO) could be neither read nor replaced:
  // the visit goes on from the new records' times, without holders, and keeps nothing of them.
  if (std::optional<OddFile> odd = oddFile(fileName, Links::Followed, false)) {
    console.showNotice(oddFileNotice(*odd, "the best times are not read or kept this visit"));
    v.bestTimes = newBestTimes(Text());
    return;
  }
  if (fileExists(fileName)) {
    v.bestTimes = readBestTimesFile(console, fileName);
  } else {
    v.bestTimes = newBestTimes(v.player.alias.text());
    writeBestTimesFile(console, fileName, v.bestTimes, false);
  }
  v.onDisk.bestTimes = formatBestTimes(v.bestTimes);
  v.bestTimesLoaded = true;
}

void saveBestTimes(Console& console, Visit& v, std::string_view fileName) {
  writeBestTimesFile(console, fileName, v.bestTimes, true);
  v.onDisk.bestTimes = formatBestTimes(v.bestTimes);
}

void saveChangedBestTimes(Console& console, Visit& v, std::string_view fileName) {
  if (v.onDisk.bestTimes != formatBestTimes(v.bestTimes)) saveBestTimes(console, v, fileName);
}

void loadAcademyRecord(Console& console, Visit& v, std::string_view academyFileName) {
  if (fileExists(academyFileName)) {
    v.academy = readAcademyRecordAt(console, academyFileName, v.playerIndex);
  } else {
    // As many as a live file holds, in any run mode.
    createAcademyFile(console, academyFileName, LIVE_FILE_SET.newAcademyRecords, v.playerIndex);
    v.academy = AcademyRecord::newRecord();
  }
  v.onDisk.academy = v.academy;
  v.academyLoaded = true;
}

void saveAcademyRecord(Console& console, Visit& v, std::string_view academyFileName) {
  if (!fileExists(academyFileName)) return;
  writeAcademyRecordAt(console, academyFileName, v.playerIndex, v.academy);
  v.onDisk.academy = v.academy;
}

void saveChangedAcademyRecord(Console& console, Visit& v, std::string_view academyFileName) {
  if (v.onDisk.academy != v.academy) saveAcademyRecord(console, v, academyFileName);
}

// A setting outside its range is taken as the nearest value it has a meaning at; the sysop is
// told, long enough to read it before the title screen.
HostSettings loadHostSettings(Console& console) {
  HostSettings settings = readHostSettingsFile(console);
  std::vector<std::string> notices = keepSettingsInRange(settings);
  for (const std::string& notice : notices) console.showNotice(notice);
  if (!notices.empty()) console.wait(SETTINGS_NOTICE_WAIT);
  return settings;
}

}  // namespace cdy
