/*
 * Works out the alias's on-screen width for placing the cursor.
 */
#include "visit/visit.h"

#include <algorithm>

#include "base/color_text.h"

namespace cdy {

// A width below 0 is returned as 0.
int visibleAliasColumns(const PlayerRecord& player) {
  return std::max(0, visibleWidth(player.alias.text()));
}

}  // namespace cdy
