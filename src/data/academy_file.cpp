#include "data/academy_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/ending.h"
#include "data/file_names.h"
#include "data/player_file.h"
#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::string_view kAcademyTag = "qf";
constexpr std::string_view kBestTimesTag = "data";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kHolderNameLength = 20;
constexpr char kEndOfText = 0x1A;  // a text file ends at Ctrl-Z

// New best times: barricade hurdle, mile run, rope climb.
constexpr std::array<int16_t, 3> kDefaultTimes = {7722, 7000, 9999};
// The saves made by a recomputation, by run mode.
constexpr std::string_view kLiveBestTimesFile = "highs.dat";
constexpr std::string_view kTestBestTimesFile = "ahighs.dat";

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

// Reads the best-times text as a line reader would: names up to the line end, numbers after
// blanks and line ends.
class TextReader {
 public:
  explicit TextReader(std::string_view text) : text_(text.substr(0, text.find(kEndOfText))) {}

  // The first `limit` characters of the line; the rest of the line is skipped.
  std::string readLine(std::size_t limit) {
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    std::string line(text_.substr(pos_, std::min(limit, end - pos_)));
    pos_ = end;
    skipLineEnd();
    return line;
  }

  // A signed decimal number after any blanks and line ends, then the rest of its line skipped.
  int16_t readNumberLine() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
    std::size_t end = pos_;
    while (end < text_.size() && !isBlank(text_[end])) ++end;
    std::string_view token = text_.substr(pos_, end - pos_);
    pos_ = end;
    int16_t value = toNumber(token);
    readLine(0);
    return value;
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  static int16_t toNumber(std::string_view token) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    if (i == token.size()) raiseRuntimeError(kErrorBadNumber);
    int32_t value = 0;
    for (; i < token.size(); ++i) {
      if (token[i] < '0' || token[i] > '9') raiseRuntimeError(kErrorBadNumber);
      value = value * 10 + (token[i] - '0');
      if (value > 32768) raiseRuntimeError(kErrorBadNumber);
    }
    if (negative) value = -value;
    if (!std::in_range<int16_t>(value)) raiseRuntimeError(kErrorBadNumber);
    return static_cast<int16_t>(value);
  }

  void skipLineEnd() {
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

uint32_t recordNumber(int16_t index) {
  return index < 0 ? UINT32_MAX : static_cast<uint32_t>(index);
}

// Records the file needs so that the visitor's record (and every player's, when `players` is
// given) can be read.
uint32_t recordsNeeded(const Visit& v, uint32_t players) {
  return std::max<uint32_t>(players, v.playerIndex < 0 ? 0u : v.playerIndex + 1u);
}

void writeNewRecords(SharedFile& f, uint32_t from, uint32_t to) {
  std::array<uint8_t, AcademyRecord::kSize> bytes{};
  AcademyRecord::newRecord().encode(bytes);
  for (uint32_t n = from; n < to; ++n) f.writeRecord(AcademyRecord::kSize, n, bytes);
}

// An academy file with fewer records than the players gets new records at its end, so no
// player's record is read past the end.
void extendAcademyFile(SharedFile& f, uint32_t needed) {
  uint32_t count = f.recordCount(AcademyRecord::kSize);
  if (count < needed) writeNewRecords(f, count, needed);
}

void createAcademyFile(Session& s, std::string_view fileName, uint32_t records) {
  SharedFile f(s, fileName, false);
  f.open(OpenMode::Create, kAcademyTag);
  writeNewRecords(f, 0, std::max(records, recordsNeeded(s.visit, 0)));
  f.close();
  s.visit.academy = AcademyRecord::newRecord();
  s.visit.academyLoaded = true;
}

std::vector<AcademyRecord> readAllAcademyRecords(Session& s, std::string_view fileName) {
  const Visit& v = s.visit;
  std::vector<AcademyRecord> records(v.playerCount);
  SharedFile f(s, fileName, true);
  f.open(OpenMode::Existing, kAcademyTag);
  extendAcademyFile(f, recordsNeeded(v, v.playerCount));
  std::array<uint8_t, AcademyRecord::kSize> bytes{};
  for (uint32_t i = v.playerCount; i-- > 0;) {
    f.readRecord(AcademyRecord::kSize, i, bytes);
    records[i] = AcademyRecord::decode(bytes);
  }
  f.close();
  return records;
}

}  // namespace

BestTimes parseBestTimes(std::string_view text) {
  TextReader reader(text);
  BestTimes times;
  for (BestTime& entry : times.entries) {
    entry.holderName = Text(reader.readLine(kHolderNameLength));
    entry.time = reader.readNumberLine();
  }
  return times;
}

std::string formatBestTimes(const BestTimes& times) {
  std::string text;
  for (const BestTime& entry : times.entries) {
    text += entry.holderName.substr(0, kHolderNameLength).view();
    text += kLineEnd;
    text += std::to_string(entry.time);
    text += kLineEnd;
  }
  return text;
}

void loadBestTimes(Session& s, std::string_view fileName) {
  Visit& v = s.visit;
  if (fileExists(fileName)) {
    v.bestTimes = parseBestTimes(readSharedText(s.door, fileName, kBestTimesTag));
  } else {
    for (std::size_t e = 0; e < v.bestTimes.entries.size(); ++e)
      v.bestTimes.entries[e] = BestTime{kDefaultTimes[e], v.player.alias.text(), 0};
    writeSharedText(s.door, fileName, kBestTimesTag, formatBestTimes(v.bestTimes));
  }
  v.bestTimesLoaded = true;
}

void saveBestTimes(Session& s, std::string_view fileName) {
  std::string text = formatBestTimes(s.visit.bestTimes);
  SharedFile f(s, fileName, true);
  f.open(OpenMode::Create, kBestTimesTag);
  f.write(text);
  f.close();
}

void recomputeBestTimes(Session& s, std::string_view academyFileName) {
  Visit& v = s.visit;
  if (!fileExists(academyFileName)) {
    createAcademyFile(s, academyFileName, v.live() ? ACADEMY_RECORDS_LIVE : ACADEMY_RECORDS_TEST);
    return;
  }
  std::vector<AcademyRecord> records = readAllAcademyRecords(s, academyFileName);
  std::array<bool, 3> improved{};
  for (uint32_t i = 0; i < records.size(); ++i) {
    for (std::size_t e = 0; e < improved.size(); ++e) {
      BestTime& entry = v.bestTimes.entries[e];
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
      entry.holderName = v.live()
                             ? readOtherPlayerRecord(s, entry.holder, v.playerFileName).alias.text()
                             : v.player.alias.text();
    }
    saveBestTimes(s, v.live() ? kLiveBestTimesFile : kTestBestTimesFile);
  }
  loadAcademyRecord(s, academyFileName);
}

void loadAcademyRecord(Session& s, std::string_view academyFileName) {
  Visit& v = s.visit;
  if (!fileExists(academyFileName)) {
    createAcademyFile(s, academyFileName, ACADEMY_RECORDS_LIVE);
    return;
  }
  SharedFile f(s, academyFileName, true);
  f.open(OpenMode::Existing, kAcademyTag);
  extendAcademyFile(f, recordsNeeded(v, 0));
  std::array<uint8_t, AcademyRecord::kSize> bytes{};
  f.readRecord(AcademyRecord::kSize, recordNumber(v.playerIndex), bytes);
  f.close();
  v.academy = AcademyRecord::decode(bytes);
  v.academyLoaded = true;
}

void saveAcademyRecord(Session& s, std::string_view academyFileName) {
  if (!fileExists(academyFileName)) return;
  writeSharedRecord(s.door, academyFileName, kAcademyTag, recordNumber(s.visit.playerIndex),
                    s.visit.academy);
}

void startNewDayIfNeeded(Session& s) {
  Visit& v = s.visit;
  if (v.academy.visitDate.text() != v.todayDate || v.runMode == "1")
    v.academy.startNewDay(v.todayDate);
}

}  // namespace cdy
