/*
 * Converts the best-times board to and from text, and creates, reads and lengthens the file of
 * fixed-size academy records. Board text is read in one forward pass, a name line and then a
 * number line for each entry, and the writer emits the same order. A board write builds its whole
 * text first and rewrites the file only when the contents differ. Both academy readers lengthen a
 * short file before they read, so a read can also write to the file.
 */
#include "data/academy_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/ending.h"
#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::string_view ACADEMY_TAG = "qf";
constexpr std::string_view BEST_TIMES_TAG = "data";
constexpr std::string_view LINE_END = "\r\n";
constexpr std::size_t HOLDER_NAME_LENGTH = 20;
constexpr char END_OF_TEXT = 0x1A;  // a text file ends at Ctrl-Z

// Reads the best-times text as a line reader would: names up to the line end, numbers after
// blanks and line ends.
class TextReader {
 public:
  // Without a Ctrl-Z, find gives npos and substr keeps the whole text. Only a view is held, so the
  // caller's text must outlive the reader.
  explicit TextReader(std::string_view text) : text_(text.substr(0, text.find(END_OF_TEXT))) {}

  // The first `limit` characters of the line; the rest of the line is skipped.
  std::string readLine(std::size_t limit) {
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    // The limit shortens only what is returned: pos_ still moves past the full line, so a long
    // name cannot spill into the number that follows.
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
    // At the end of the text the token is empty, which toNumber raises as a bad number.
    std::string_view token = text_.substr(pos_, end - pos_);
    pos_ = end;
    int16_t value = toNumber(token);
    // A limit of 0 returns nothing but still moves to the next line: after "250 x" the " x" is
    // dropped and the next name starts cleanly.
    readLine(0);
    return value;
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  static int16_t toNumber(std::string_view token) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    if (i == token.size()) raiseRuntimeError(ERROR_BAD_NUMBER);
    int32_t value = 0;
    for (; i < token.size(); ++i) {
      if (token[i] < '0' || token[i] > '9') raiseRuntimeError(ERROR_BAD_NUMBER);
      value = value * 10 + (token[i] - '0');
      // 32768 is let through here because "-32768" is valid; without the minus sign it fails the
      // 16-bit check below.
      if (value > 32768) raiseRuntimeError(ERROR_BAD_NUMBER);
    }
    if (negative) value = -value;
    if (!std::in_range<int16_t>(value)) raiseRuntimeError(ERROR_BAD_NUMBER);
    return static_cast<int16_t>(value);
  }

  // Takes CR LF, a lone CR or a lone LF, and never more than one line end, so an empty name line
  // stays an empty name.
  void skipLineEnd() {
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Fills records from up to but not including to with the same bytes, encoded once; nothing is
// written when from is not below to.
void writeNewRecords(SharedFile& f, uint32_t from, uint32_t to) {
  std::array<uint8_t, AcademyRecord::SIZE> bytes{};
  AcademyRecord::newRecord().encode(bytes);
  for (uint32_t n = from; n < to; ++n) f.writeRecord(AcademyRecord::SIZE, n, bytes);
}

// An academy file with fewer records than the players gets new records at its end, so no
// player's record is read past the end.
void extendAcademyFile(SharedFile& f, uint32_t needed) {
  uint32_t count = f.recordCount(AcademyRecord::SIZE);
  if (count < needed) writeNewRecords(f, count, needed);
}

// The number of records a file needs to contain recordNumber: record 4 needs 5, record 0 needs 1,
// and a negative number needs none, so it never lengthens a file.
uint32_t recordsFor(int recordNumber) {
  return recordNumber < 0 ? 0u : static_cast<uint32_t>(recordNumber) + 1u;
}

}  // namespace

BestTimes parseBestTimes(std::string_view text) {
  TextReader reader(text);
  BestTimes times;
  for (BestTime& entry : times.entries) {
    entry.holderName = Text(reader.readLine(HOLDER_NAME_LENGTH));
    entry.time = reader.readNumberLine();
  }
  return times;
}

std::string formatBestTimes(const BestTimes& times) {
  std::string text;
  for (const BestTime& entry : times.entries) {
    // Cut to the length the parser keeps, so a name reads back as it was written.
    text += entry.holderName.substr(0, HOLDER_NAME_LENGTH).view();
    text += LINE_END;
    text += std::to_string(entry.time);
    text += LINE_END;
  }
  return text;
}

BestTimes readBestTimesFile(Console& console, std::string_view fileName) {
  return parseBestTimes(readSharedText(console, fileName, BEST_TIMES_TAG));
}

void writeBestTimesFile(Console& console, std::string_view fileName, const BestTimes& times,
                        bool mustExist) {
  std::string text = formatBestTimes(times);
  SharedFile f(console, fileName, mustExist);
  // The comparison has to come before the open below, because OpenMode::Create empties the file.
  if (f.holds(text)) {
    f.close();  // no best time changed: the file stays as it is
    return;
  }
  f.open(OpenMode::Create, BEST_TIMES_TAG);
  f.write(text);
  f.close();
}

void createAcademyFile(Console& console, std::string_view fileName, uint32_t records,
                       int recordNumber) {
  SharedFile f(console, fileName, false);
  f.open(OpenMode::Create, ACADEMY_TAG);
  writeNewRecords(f, 0, std::max(records, recordsFor(recordNumber)));
  f.close();
}

std::vector<AcademyRecord> readAcademyRecords(Console& console, std::string_view fileName,
                                              uint32_t count, int recordNumber) {
  std::vector<AcademyRecord> records(count);
  SharedFile f(console, fileName, true);
  f.open(OpenMode::Existing, ACADEMY_TAG);
  // Lengthening comes before the loop so that every index up to count - 1 exists when it is read.
  extendAcademyFile(f, std::max(count, recordsFor(recordNumber)));
  std::array<uint8_t, AcademyRecord::SIZE> bytes{};
  // Runs from the last record to the first. The test precedes the decrement, so the body sees
  // count - 1 down to 0, and a count of 0 reads nothing instead of wrapping around.
  for (uint32_t i = count; i-- > 0;) {
    f.readRecord(AcademyRecord::SIZE, i, bytes);
    records[i] = AcademyRecord::decode(bytes);
  }
  f.close();
  return records;
}

AcademyRecord readAcademyRecordAt(Console& console, std::string_view fileName, int recordNumber) {
  SharedFile f(console, fileName, true);
  f.open(OpenMode::Existing, ACADEMY_TAG);
  extendAcademyFile(f, recordsFor(recordNumber));
  std::array<uint8_t, AcademyRecord::SIZE> bytes{};
  f.readRecord(AcademyRecord::SIZE, recordIndexOf(recordNumber), bytes);
  f.close();
  // The bytes are a local copy, so decoding can wait until the file is closed.
  return AcademyRecord::decode(bytes);
}

void writeAcademyRecordAt(Console& console, std::string_view fileName, int recordNumber,
                          const AcademyRecord& record) {
  writeSharedRecord(console, fileName, ACADEMY_TAG, recordIndexOf(recordNumber), record);
}

}  // namespace cdy
