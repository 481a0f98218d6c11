// The host's settings, the partner table and the academy file on any content, read from real
// files. The first input byte picks the file (bits 0 and 1) and, for the academy file, the record
// (the rest of its bits); the other bytes are the file. Each read succeeds or ends with the
// run-time error of a file too short; what is read keeps its fields' ranges and is written back
// and read again unchanged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/ending.h"
#include "data/academy_file.h"
#include "data/module_registry.h"
#include "data/partner_table.h"
#include "data/registry_file.h"
#include "scratch_directory.h"

namespace {

void hostSettings(cdy::Console& console) {
  cdy::HostSettings settings = cdy::readHostSettingsFile(console);
  (void)cdy::keepSettingsInRange(settings);
  for (const cdy::HostSettingRange& range : cdy::HOST_SETTING_RANGES) {
    int32_t value = settings.*range.field;
    if (value < range.lowest || value > range.highest) std::abort();
  }
}

void partnerTable(cdy::Console& console) {
  cdy::PartnerTable table = cdy::readPartnerTable(console);
  std::array<uint8_t, cdy::PartnerTable::SIZE> bytes{};
  table.encode(bytes);
  cdy::PartnerTable again = cdy::PartnerTable::decode(bytes);
  std::array<uint8_t, cdy::PartnerTable::SIZE> bytesAgain{};
  again.encode(bytesAgain);
  if (bytes != bytesAgain) std::abort();
  // A change made in one locked access is what the next read finds.
  cdy::updatePartnerTable(
      console, [](cdy::PartnerTable& t) { t.entries[0].marks.fill(cdy::PartnerTable::CLEARED); });
  cdy::PartnerTable changed = cdy::readPartnerTable(console);
  if (changed.entries[0].marks[0] != cdy::PartnerTable::CLEARED) std::abort();
  for (std::size_t e = 1; e < cdy::PartnerTable::ENTRIES; ++e)
    if (changed.entries[e].marks != table.entries[e].marks) std::abort();
}

void academyFile(cdy::Console& console, int recordNumber) {
  cdy::AcademyRecord record = cdy::readAcademyRecordAt(console, "acdy.dat", recordNumber);
  std::array<uint8_t, cdy::AcademyRecord::SIZE> bytes{};
  record.encode(bytes);
  if (!(cdy::AcademyRecord::decode(bytes) == record)) std::abort();
  cdy::writeAcademyRecordAt(console, "acdy.dat", recordNumber, record);
  if (!(cdy::readAcademyRecordAt(console, "acdy.dat", recordNumber) == record)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  cdy::fuzz::ScratchDirectory scratch;
  cdy::fuzz::QuietConsole console;
  uint8_t pick = data[0];
  try {
    switch (pick & 3) {
      case 0:
        cdy::fuzz::writeFile("PXMAINT.DAT", data + 1, size - 1);
        hostSettings(console);
        break;
      case 1:
        cdy::fuzz::writeFile("PARTNER.DAT", data + 1, size - 1);
        partnerTable(console);
        break;
      default:
        cdy::fuzz::writeFile("acdy.dat", data + 1, size - 1);
        academyFile(console, pick >> 2);
        break;
    }
  } catch (const cdy::ProgramEnd& end) {
    if (!end.runtimeError || end.exitCode != cdy::ERROR_READ_PAST_END) std::abort();
  }
  return 0;
}
