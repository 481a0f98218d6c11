#pragma once
// Partner requests: the answer to another player's request while the reader shows it, and the
// requester's side when the answer comes back.

#include <functional>

#include "data/partner_table.h"
#include "messages/reading_state.h"
#include "visit/session.h"

namespace cdy {

// For PARTNER: reads A or R, answers the requester, updates the partner table and announces a
// new partnership; for ACCPART and REJPART: sets or clears the visitor's partner. The request
// markers of both players go. The cursor ends at `promptColumn` of the bottom bar.
void answerPartnerMessage(Session& s, const MessageInReading& m, int promptColumn);

// The requester's side of an answer (ACCPART, REJPART), into the record as the message is read:
// the partner set, or none.
void takePartnerAnswer(PlayerRecord& p, const MessageInReading& m);

// The visitor without a partner, as a rejection or a firing leaves them.
void clearPartner(PlayerRecord& p);

}  // namespace cdy
