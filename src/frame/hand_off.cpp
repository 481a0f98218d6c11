/*
 * Turns the visitor's rank into an executable name and looks that up in the registry; a plain
 * return leaves the menu running.
 */
#include "frame/hand_off.h"

#include <array>
#include <string_view>

#include "base/ending.h"

namespace cdy {
namespace {

// The module the hand-off leads to, by rank 1..10.
constexpr std::array<std::string_view, 10> HAND_OFF_BY_RANK = {
    "KELP.EXE",  "VANTO.EXE", "MURO.EXE", "ZINN.EXE",  "VANTO.EXE",
    "QUASK.EXE", "DROLL.EXE", "KELP.EXE", "VANTO.EXE", "PYX.EXE"};

}  // namespace

void handOff(Visit& v) {
  if (!v.live()) return;
  if (v.player.rank < 1 || v.player.rank > HAND_OFF_BY_RANK.size()) return;
  // Rank 5 reads entry 4, "VANTO.EXE"; the range check above keeps rank 0 from wrapping the index.
  std::string_view target = HAND_OFF_BY_RANK[v.player.rank - 1u];
  for (std::size_t slot = 0; slot < MODULE_SLOTS; ++slot) {
    if (v.registry.executable[slot].text() == target && v.registry.active[slot] != 0) {
      // Set before endProgram, which throws and so also ends the search at the first match.
      v.player.nextModule = static_cast<uint8_t>(slot);
      endProgram(0);
    }
  }
}

}  // namespace cdy
