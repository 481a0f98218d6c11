// The record readers on short or garbage files: the first input byte picks the reader and the
// record number, the rest is the file. Each read succeeds or ends with a run-time I/O error;
// nothing crashes or reads outside a record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/ending.h"
#include "data/academy_file.h"
#include "data/registry_file.h"
#include "events/best_time_holders.h"
#include "frame/startup.h"
#include "scratch_directory.h"
#include "visit/session.h"
#include "visit/visit_files.h"

namespace {

class NoWaitClock final : public cdy::Clock {
 public:
  cdy::TimeOfDay timeOfDay() override { return {}; }
  cdy::CalendarDate date() override { return {}; }
  // A wait takes no time, but the steady time moves on by it, so every deadline comes.
  void delay(std::chrono::microseconds d) override { steady += d; }
  cdy::Instant steadyNow() override { return steady; }
  short waitFor(int, short, std::chrono::milliseconds limit) override {
    steady += limit;
    return 0;
  }

 private:
  cdy::Instant steady{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  cdy::fuzz::ScratchDirectory scratch;
  NoWaitClock clock;
  cdy::Session s{cdy::DoorPorts{&clock}};
  cdy::Visit& v = s.visit;
  uint8_t pick = data[0];
  const uint8_t* file = data + 1;
  size_t fileSize = size - 1;
  v.runMode = "2";
  v.playerFileName = "DUZARUD.DAT";
  v.playerIndex = static_cast<int16_t>(pick >> 2);
  v.playerCount = static_cast<uint8_t>(pick >> 2);
  v.todayDate = "3/5/97";
  try {
    switch (pick & 3) {
      case 0:
        cdy::fuzz::writeFile("DUZARUD.DAT", file, fileSize);
        if (cdy::readPlayerRecord(s, v).playerCount != fileSize / cdy::PlayerRecord::SIZE)
          std::abort();
        break;
      case 1:
        cdy::fuzz::writeFile("VOR.DAT", file, fileSize);
        s.visit.registry = cdy::readModuleRegistryFile(s);
        break;
      case 2:
        cdy::fuzz::writeFile("acdy.dat", file, fileSize);
        cdy::loadBestTimes(s, s.visit, "AHighs.dat");
        cdy::recomputeBestTimes(s, s.visit, "acdy.dat");
        cdy::startNewDayIfNeeded(s.visit);
        cdy::saveAcademyRecord(s, s.visit, "acdy.dat");
        break;
      default:
        cdy::fuzz::writeFile("AHighs.dat", file, fileSize);
        cdy::loadBestTimes(s, s.visit, "AHighs.dat");
        cdy::saveBestTimes(s, s.visit, "ahighs.dat");
        break;
    }
  } catch (const cdy::ProgramEnd& end) {
    bool ioError =
        end.exitCode == cdy::ERROR_READ_PAST_END || end.exitCode == cdy::ERROR_BAD_NUMBER;
    // A player file of more than 255 records does not fit the player count.
    if (end.exitCode == cdy::ERROR_RANGE_CHECK && fileSize / cdy::PlayerRecord::SIZE > 255)
      ioError = true;
    if (!end.runtimeError || !ioError) std::abort();
  }
  return 0;
}
