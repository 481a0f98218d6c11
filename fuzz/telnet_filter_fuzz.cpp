// The telnet layer on any bytes from a client, split at any point: no crash, no read out of
// bounds, never more keys than bytes, and never more than one answer (3 bytes) for each command
// the client sent, after the door's opening: no negotiation loop.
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
  constexpr std::size_t OPENING = 15;
  auto commands = static_cast<std::size_t>(std::count(input.begin(), input.end(), '\xFF'));
  if (replies.size() > OPENING + 3 * commands) std::abort();
  return 0;
}
