#pragma once
// The academy's own records: one 35-byte AcademyRecord per player in the academy file, and the
// best-times board of the academy's record holders.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/bytes.h"
#include "base/text.h"

namespace cdy {

inline constexpr int16_t RESULT_NONE = 11;

struct AcademyRecord {
  static constexpr std::size_t kSize = 35;

  PString<8> visitDate;                    // 0
  uint8_t crimeSceneDone = 0;              // 9
  uint8_t martialArtsDone = 0;             // 10
  uint8_t obstacleCourseEntered = 0;       // 11
  uint8_t paradeDone = 0;                  // 12
  uint8_t testTaken = 0;                   // 13
  uint8_t evaluationDone = 0;              // 14
  uint8_t inspectionDone = 0;              // 15
  uint8_t barricadeDone = 0;               // 16
  uint8_t mileRunDone = 0;                 // 17
  uint8_t ropeClimbDone = 0;               // 18
  uint8_t crimeScenePassed = 0;            // 19
  uint8_t martialArtsPassed = 0;           // 20
  uint8_t recordHolderToday = 0;           // 21
  uint8_t recordInUse = 1;                 // 22
  int16_t testGrade = RESULT_NONE;         // 23
  int16_t barricadeBest = 7722;            // 25: hundredths of a second
  int16_t mileRunBest = 7000;              // 27: minutes*1000 + seconds*10 + tenths
  int16_t inspectionResult = RESULT_NONE;  // 29
  int16_t ropeClimbBest = 9999;            // 31: thousandths of a second
  int16_t paradeResult = RESULT_NONE;      // 33

  static AcademyRecord newRecord();  // the values of a newly created record ("01/01/97")
  // A new academy day: the 13 day flags cleared, the day's results RESULT_NONE, the date today's.
  // The personal bests and recordInUse stay.
  void startNewDay(std::string_view today);
  static AcademyRecord decode(ByteSpan bytes);
  void encode(MutableByteSpan bytes) const;
  friend bool operator==(const AcademyRecord&, const AcademyRecord&) = default;
};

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
