#include "data/file_sets.h"

namespace cdy {
namespace {

// live, files, keeps the records, a new day at every start, local only
constexpr RunMode LIVE_MODE{true, &LIVE_FILE_SET, true, false, false};
constexpr RunMode DAILY_TEST_MODE{false, &TEST_FILE_SET, true, true, true};
constexpr RunMode TEST_MODE{false, &TEST_FILE_SET, false, false, false};

}  // namespace

const RunMode& runModeOf(std::string_view runMode) {
  if (runMode == "0") return LIVE_MODE;
  if (runMode == "1") return DAILY_TEST_MODE;
  return TEST_MODE;
}

}  // namespace cdy
