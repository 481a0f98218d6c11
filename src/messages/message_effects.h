#pragma once
// What a message does when it is read: its effect on the reader's record and the lines the
// window shows, by the tag table. Nothing is drawn or written here, so a journal's recovery and
// the reader work it out alike.

#include "data/player_record.h"
#include "messages/reading_state.h"

namespace cdy {

// What reading a message decided about it.
struct Reading {
  bool show = false;
  bool endReader = false;  // a SABOTAGE that did not apply: the rest waits for the next pass
};

// Applies the message's effect to the reader's record `p` and fills the lines to show.
Reading readMessage(PlayerRecord& p, MessageInReading& m);

}  // namespace cdy
