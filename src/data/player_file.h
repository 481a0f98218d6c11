#pragma once
// The player file: the visitor's record read and written in short locked accesses.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

void readPlayerRecord(Session& s);   // record playerIndex; also sets playerCount
void writePlayerRecord(Session& s);  // the in-memory record to record playerIndex
PlayerRecord readOtherPlayerRecord(Session& s, int recordNumber, std::string_view fileName);

}  // namespace cdy
