#pragma once
// What the three obstacle-course runs share: the rows a run starts on, how each event's time code
// is shown, and the check that makes a personal best the academy's record.

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "visit/session.h"

namespace cdy {

// Entries of the best-times board, in its fixed order.
enum class CourseEvent { Barricade = 0, MileRun = 1, RopeClimb = 2 };

// The lead-in of the course's pause prompts, one blank wider than most.
inline constexpr std::string_view COURSE_PAUSE_BLANKS = "                                 ";

// Clears the rows a run writes on (from column 10, where the course menu starts) and puts the
// cursor at the start of the first.
void startRunRows(DoorOutput& out);

// Time codes of four decimal digits d1 d2 d3 d4, shown as "d1d2.d3d4" (hundredths),
// "d1 min. d2d3.d4 sec." (minutes, seconds, tenths) and "d1.d2d3d4" (thousandths).
Text barricadeTimeText(int value);
Text mileTimeText(int value);
Text ropeTimeText(int value);

// When `best` beats the academy's record for `event`, saves the visitor's academy record and has
// the record holders recomputed from the run mode's academy file, when the run mode keeps the
// records; other test modes save nothing here.
void checkAcademyRecord(Console& console, Visit& v, CourseEvent event, int16_t best);

// A run that beat the personal best `best`: the new best is kept and the player gains 2..6
// esteem (drawn) and a point of standing.
void beatBest(DoorOutput& out, Random& random, PlayerRecord& player, int16_t& best, int time);

}  // namespace cdy
