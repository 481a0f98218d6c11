/*
 * Makes new records from the field defaults plus a starting date, and converts records to and from
 * bytes through one shared field table, so both directions use the same layout.
 */
#include "data/academy_record.h"

namespace cdy {

AcademyRecord AcademyRecord::newRecord() {
  AcademyRecord r;
  r.visitDate = "01/01/97";
  return r;
}

AcademyRecord AcademyRecord::decode(ByteSpan bytes) {
  return decodeFields<AcademyRecord>(ACADEMY_RECORD_FIELDS, bytes);
}

void AcademyRecord::encode(MutableByteSpan bytes) const {
  encodeFields(ACADEMY_RECORD_FIELDS, *this, bytes);
}

}  // namespace cdy
