// The control-file reader on any bytes: no crash, no read out of bounds, and settings that stay
// within their fields.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "door/door_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cdy::DoorConfig config;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  cdy::ControlFileResult result = cdy::applyControlFile(config, text, "PX.1");
  for (const std::string& warning : result.warnings)
    if (warning.find("PX.1 line ") != 0) std::abort();
  if (config.nameInsert.size() > 2) std::abort();
  // The same bytes as command-line switches, one per line.
  std::vector<std::string> arguments;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    arguments.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  (void)cdy::applySwitches(config, arguments);
  (void)cdy::switchWarnings(arguments);
  if (config.nameInsert.size() > 2) std::abort();
  return 0;
}
