#pragma once
// The players' online message files "OLM.<n>": any node appends to any player's file, only the
// owner's own visit reads it, oldest message first, removing each message as it is read.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

inline constexpr std::string_view MESSAGE_FILE_PREFIX = "OLM.";

// Appends one message to `filePrefix` + the recipient's number, under the file's lock: the tag
// line, today's date, the visitor's alias ("\xAEThe Chief\xAF" for Chief mail), the visitor's
// number from the command line, lines 1..outgoingLineCount of messageLines, the amount for
// TRANSFER, TAMPERED and SABOTAGE, and the end marker.
void appendMessage(Session& s, std::string_view filePrefix, std::string_view tagWord,
                   int32_t amount, uint8_t recipient);

}  // namespace cdy
