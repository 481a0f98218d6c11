#pragma once
// Flirts: the twenty actions a player can send, and the recipient's answer while the reader shows
// the flirt.

#include <array>
#include <string_view>

#include "data/message_tags.h"
#include "messages/reading_state.h"
#include "visit/session.h"

namespace cdy {

// Each action's name (in a flirt answer) and the text that follows the flirter's name when the
// flirt is shown (and "Someone " in a TRASH message).
extern const std::array<std::string_view, FLIRT_ACTION_COUNT> FLIRT_ACTION_NAMES;
extern const std::array<std::string_view, FLIRT_ACTION_COUNT> FLIRT_RECEIVED_TEXTS;

// The words between "request " and the action's name in a flirt answer.
std::string_view flirtAnswerConnector(int action);

// Reads A or R for the flirt on the window's third line, applies the reward or the loss of
// standing, answers the flirter and puts the cursor back at `promptColumn` of the bottom bar.
void answerFlirt(Session& s, const MessageInReading& m, int promptColumn);

}  // namespace cdy
