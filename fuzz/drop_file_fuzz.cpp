// A BBS's drop file of any bytes under each of the three names: no crash and no read out of
// bounds; a file read gives a node and minutes within what its lines can hold, an emulation
// of the four, and a refusal that names the file.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "drop_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const NAMES[] = {"DOOR32.SYS", "door.sys", "DORINFO12.DEF", "DORINFO.DEF"};
  const char* name = NAMES[data[0] % 4];
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::optional<int> handle = pxhost::telnetHandleIn(name, text);
  if (handle && *handle < 0) std::abort();
  auto result = pxhost::parseDropFile(name, text);
  // A file read whole that is a telnet line names the same handle.
  if (const auto* d = std::get_if<pxhost::DropFile>(&result);
      d != nullptr && d->line == pxhost::CallerLine::Telnet && d->handle >= 0 &&
      handle != d->handle)
    std::abort();
  if (const auto* error = std::get_if<pxhost::DropFileError>(&result)) {
    if (error->text.rfind(name, 0) != 0) std::abort();
    return 0;
  }
  const auto& d = std::get<pxhost::DropFile>(result);
  if (d.kind == pxhost::DropFileKind::DorInfo && data[0] % 4 == 2 && d.node != 12) std::abort();
  if (d.comPort < 0 || d.comPort > 255) std::abort();
  if (static_cast<int>(d.emulation) < 0 || static_cast<int>(d.emulation) > 3) std::abort();
  if (d.realName.size() > text.size() || d.alias.size() > text.size()) std::abort();
  return 0;
}
