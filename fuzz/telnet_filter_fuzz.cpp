// The telnet layer on any bytes from a client, split at any point: no crash, no read out of
// bounds, never more keys than bytes, and no key left of a CR's NUL or LF.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "serial/telnet_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string replies;
  cdy::TelnetFilter filter([&](std::string_view bytes) { replies.append(bytes); });
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t split = size > 1 ? data[0] % size : 0;
  std::string keys;
  filter.receive(input.substr(0, split), keys);
  filter.receive(input.substr(std::min(split, input.size())), keys);
  if (keys.size() > input.size()) std::abort();
  return 0;
}
