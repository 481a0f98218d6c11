#pragma once
// The Director's evaluation.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

// `testScore`: the score of the test taken this visit (0 when none was), shown beside its grade.
void seeDirector(Session& s, int16_t testScore);

}  // namespace cdy
