#pragma once
// The message being read, shared by the reader and its answer steps (flirts, partner requests).

#include <cstdint>

#include "base/text.h"
#include "messages/message_body.h"

namespace cdy {

struct MessageInReading {
  Text currentTag;  // line 1, with its guillemets
  Text messageDate;
  Text senderName;
  Text senderNumberText;  // line 4, as written
  MessageKind kind = MessageKind::Unknown;
  uint8_t flirtAction = 0;       // FLIRT, FLIRT ANSWER and TRASH
  int16_t flirtSender = 0;       // FLIRT, FLIRT ANSWER and TRASH
  uint8_t partnerRequester = 0;  // PARTNER, ACCPART and REJPART
  bool moreMessages = false;     // another message follows in the file
  bool scrambledMessage = false;
};

// Where the cursor waits on the bottom bar of the message window (row 24).
inline constexpr int PROMPT_ROW = 24;

}  // namespace cdy
