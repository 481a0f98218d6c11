#include "data/academy_record.h"

#include "base/ending.h"

namespace cdy {
namespace {

constexpr std::size_t kVisitDate = 0;
constexpr std::size_t kFlags = 9;  // the day's 13 flags, one byte each
constexpr std::size_t kRecordInUse = 22;
constexpr std::size_t kTestGrade = 23;
constexpr std::size_t kBarricadeBest = 25;
constexpr std::size_t kMileRunBest = 27;
constexpr std::size_t kInspectionResult = 29;
constexpr std::size_t kRopeClimbBest = 31;
constexpr std::size_t kParadeResult = 33;

static_assert(kVisitDate + PString<8>::kEncodedSize == kFlags);
static_assert(kFlags + 13 == kRecordInUse);
static_assert(kParadeResult + 2 == AcademyRecord::kSize);

// The flags in their order in the record.
constexpr uint8_t AcademyRecord::*kFlagFields[] = {&AcademyRecord::crimeSceneDone,
                                                   &AcademyRecord::martialArtsDone,
                                                   &AcademyRecord::obstacleCourseEntered,
                                                   &AcademyRecord::paradeDone,
                                                   &AcademyRecord::testTaken,
                                                   &AcademyRecord::evaluationDone,
                                                   &AcademyRecord::inspectionDone,
                                                   &AcademyRecord::barricadeDone,
                                                   &AcademyRecord::mileRunDone,
                                                   &AcademyRecord::ropeClimbDone,
                                                   &AcademyRecord::crimeScenePassed,
                                                   &AcademyRecord::martialArtsPassed,
                                                   &AcademyRecord::recordHolderToday};
static_assert(std::size(kFlagFields) == 13);

}  // namespace

AcademyRecord AcademyRecord::newRecord() {
  AcademyRecord r;
  r.visitDate = "01/01/97";
  return r;
}

AcademyRecord AcademyRecord::decode(ByteSpan b) {
  if (b.size() < kSize) raiseRuntimeError(kErrorReadPastEnd);
  AcademyRecord r;
  r.visitDate.decode(b, kVisitDate);
  for (std::size_t i = 0; i < std::size(kFlagFields); ++i) r.*kFlagFields[i] = getU8(b, kFlags + i);
  r.recordInUse = getU8(b, kRecordInUse);
  r.testGrade = getI16(b, kTestGrade);
  r.barricadeBest = getI16(b, kBarricadeBest);
  r.mileRunBest = getI16(b, kMileRunBest);
  r.inspectionResult = getI16(b, kInspectionResult);
  r.ropeClimbBest = getI16(b, kRopeClimbBest);
  r.paradeResult = getI16(b, kParadeResult);
  return r;
}

void AcademyRecord::encode(MutableByteSpan b) const {
  visitDate.encode(b, kVisitDate);
  for (std::size_t i = 0; i < std::size(kFlagFields); ++i)
    putU8(b, kFlags + i, this->*kFlagFields[i]);
  putU8(b, kRecordInUse, recordInUse);
  putI16(b, kTestGrade, testGrade);
  putI16(b, kBarricadeBest, barricadeBest);
  putI16(b, kMileRunBest, mileRunBest);
  putI16(b, kInspectionResult, inspectionResult);
  putI16(b, kRopeClimbBest, ropeClimbBest);
  putI16(b, kParadeResult, paradeResult);
}

void AcademyRecord::startNewDay(std::string_view today) {
  for (auto flag : kFlagFields) this->*flag = 0;
  testGrade = RESULT_NONE;
  inspectionResult = RESULT_NONE;
  paradeResult = RESULT_NONE;
  visitDate = today;
}

}  // namespace cdy
