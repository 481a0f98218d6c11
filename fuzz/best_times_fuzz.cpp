// The best-times reader on any text: it reads three names and times or ends with the run-time
// error 106; it never crashes or reads outside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/ending.h"
#include "data/academy_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    cdy::BestTimes times = cdy::parseBestTimes(text);
    std::string again = cdy::formatBestTimes(times);
    cdy::BestTimes reread = cdy::parseBestTimes(again);
    for (std::size_t e = 0; e < times.entries.size(); ++e) {
      if (reread.entries[e].time != times.entries[e].time) std::abort();
      if (times.entries[e].holderName.size() > 20) std::abort();
    }
  } catch (const cdy::ProgramEnd& end) {
    if (!end.runtimeError || end.exitCode != cdy::ERROR_BAD_NUMBER) std::abort();
  }
  return 0;
}
