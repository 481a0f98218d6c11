#pragma once
// The academy's record holders: the best of every player's personal bests on the three timed
// runs, recomputed from the academy file at start-up and whenever a run beats a record.

#include <string_view>

#include "visit/session.h"

namespace cdy {

// Every player's personal bests in `academyFileName` against the best times: a strictly better
// time takes the entry (a tie goes to the lower record number), its holder named by the player's
// alias (live) or the visitor's (test modes), and the best times are saved when any entry
// changed. The visitor's academy record is then read again. A missing academy file is made with
// new records (150 live, 1 in test modes, more when the visitor's record lies beyond) instead.
void recomputeBestTimes(Console& console, Visit& v, std::string_view academyFileName);

}  // namespace cdy
