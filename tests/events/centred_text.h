#pragma once
// A message centred in the events' 76 columns, as the local screen row shows it (a wider one is
// not moved).

#include <string>
#include <string_view>

namespace cdy::testing {

inline std::string centred(std::string_view plain) {
  std::size_t blanks = plain.size() < 76 ? (76 - plain.size()) / 2 : 0;
  return std::string(blanks, ' ') + std::string(plain);
}

}  // namespace cdy::testing
