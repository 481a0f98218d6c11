// The host's positional command line on any parameters (the input split at NUL bytes, as no
// parameter can hold one). Every value lands in its field's range, the control file named for
// the node stays in the data directory, and the switches among the parameters are read without
// harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/module_registry.h"
#include "door/door_config.h"
#include "frame/startup.h"
#include "visit/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  cdy::Session s;
  cdy::Visit& v = s.visit;
  for (std::size_t at = 0; at <= input.size();) {
    std::size_t end = input.find('\0', at);
    if (end == std::string_view::npos) end = input.size();
    v.args.emplace_back(input.substr(at, end - at));
    at = end + 1;
  }
  cdy::readCommandLine(s);

  std::string_view control = v.controlFileName.view();
  if (control.empty() || control.find('/') != std::string_view::npos ||
      control.find('\0') != std::string_view::npos)
    std::abort();
  if (v.playerFileName.empty() || v.academyFileName.empty() || v.bestTimesFileName.empty())
    std::abort();
  if (v.moduleSlot < -1 || v.moduleSlot >= cdy::MODULE_SLOTS) std::abort();
  if (v.returnSlot >= cdy::MODULE_SLOTS) std::abort();
  if (s.door.nodeText().size() > 3) std::abort();

  cdy::DoorConfig config;
  (void)cdy::applySwitches(config, cdy::commandSwitches(v));
  if (config.nameInsert.size() > 2) std::abort();
  return 0;
}
