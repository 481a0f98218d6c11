#pragma once
// The academy's own records: one 35-byte AcademyRecord per player in the academy file, and the
// best-times board of the academy's record holders.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "base/bytes.h"
#include "base/record_fields.h"
#include "base/text.h"

namespace cdy {

inline constexpr int16_t RESULT_NONE = 11;

struct AcademyRecord {
  static constexpr std::size_t SIZE = 35;

  PString<8> visitDate;
  uint8_t crimeSceneDone = 0;
  uint8_t martialArtsDone = 0;
  uint8_t obstacleCourseEntered = 0;
  uint8_t paradeDone = 0;
  uint8_t testTaken = 0;
  uint8_t evaluationDone = 0;
  uint8_t inspectionDone = 0;
  uint8_t barricadeDone = 0;
  uint8_t mileRunDone = 0;
  uint8_t ropeClimbDone = 0;
  uint8_t crimeScenePassed = 0;
  uint8_t martialArtsPassed = 0;
  uint8_t recordHolderToday = 0;
  uint8_t recordInUse = 1;
  int16_t testGrade = RESULT_NONE;
  int16_t barricadeBest = 7722;  // hundredths of a second
  int16_t mileRunBest = 7000;    // minutes*1000 + seconds*10 + tenths
  int16_t inspectionResult = RESULT_NONE;
  int16_t ropeClimbBest = 9999;  // thousandths of a second
  int16_t paradeResult = RESULT_NONE;

  static AcademyRecord newRecord();  // the values of a newly created record ("01/01/97")
  static AcademyRecord decode(ByteSpan bytes);
  void encode(MutableByteSpan bytes) const;
  friend bool operator==(const AcademyRecord&, const AcademyRecord&) = default;
};

// The record's layout: every field once, in record order.
inline constexpr auto ACADEMY_RECORD_FIELDS = std::tuple{
    field("visitDate", 0, &AcademyRecord::visitDate),
    field("crimeSceneDone", 9, &AcademyRecord::crimeSceneDone),
    field("martialArtsDone", 10, &AcademyRecord::martialArtsDone),
    field("obstacleCourseEntered", 11, &AcademyRecord::obstacleCourseEntered),
    field("paradeDone", 12, &AcademyRecord::paradeDone),
    field("testTaken", 13, &AcademyRecord::testTaken),
    field("evaluationDone", 14, &AcademyRecord::evaluationDone),
    field("inspectionDone", 15, &AcademyRecord::inspectionDone),
    field("barricadeDone", 16, &AcademyRecord::barricadeDone),
    field("mileRunDone", 17, &AcademyRecord::mileRunDone),
    field("ropeClimbDone", 18, &AcademyRecord::ropeClimbDone),
    field("crimeScenePassed", 19, &AcademyRecord::crimeScenePassed),
    field("martialArtsPassed", 20, &AcademyRecord::martialArtsPassed),
    field("recordHolderToday", 21, &AcademyRecord::recordHolderToday),
    field("recordInUse", 22, &AcademyRecord::recordInUse),
    field("testGrade", 23, &AcademyRecord::testGrade),
    field("barricadeBest", 25, &AcademyRecord::barricadeBest),
    field("mileRunBest", 27, &AcademyRecord::mileRunBest),
    field("inspectionResult", 29, &AcademyRecord::inspectionResult),
    field("ropeClimbBest", 31, &AcademyRecord::ropeClimbBest),
    field("paradeResult", 33, &AcademyRecord::paradeResult),
};
static_assert(fieldsTile(ACADEMY_RECORD_FIELDS, AcademyRecord::SIZE));

struct BestTime {
  int16_t time = 0;
  Text holderName;     // up to 20 characters; may hold colour codes
  uint8_t holder = 0;  // holder's record number, known only during a recomputation
};

// Entries in fixed order: 0 barricade hurdle, 1 mile run, 2 rope climb.
struct BestTimes {
  std::array<BestTime, 3> entries;
};

}  // namespace cdy
