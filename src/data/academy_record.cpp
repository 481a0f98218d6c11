#include "data/academy_record.h"

#include "base/ending.h"

namespace cdy {

AcademyRecord AcademyRecord::newRecord() {
  AcademyRecord r;
  r.visitDate = "01/01/97";
  return r;
}

AcademyRecord AcademyRecord::decode(ByteSpan bytes) {
  if (bytes.size() < kSize) raiseRuntimeError(kErrorReadPastEnd);
  AcademyRecord r;
  decodeFields(ACADEMY_RECORD_FIELDS, bytes, r);
  return r;
}

void AcademyRecord::encode(MutableByteSpan bytes) const {
  encodeFields(ACADEMY_RECORD_FIELDS, *this, bytes);
}

}  // namespace cdy
