#pragma once
// The message being read, shared by the reader and its answer steps (flirts, partner requests):
// the message as it was taken from the file, and what the reader made of it.

#include <cstdint>
#include <vector>

#include "base/text.h"
#include "data/message_file.h"

namespace cdy {

struct MessageInReading {
  TakenMessage taken;
  std::vector<Text> shown;       // the lines the window shows
  uint8_t flirtAction = 0;       // FLIRT, FLIRT ANSWER and TRASH
  int16_t flirtSender = 0;       // FLIRT, FLIRT ANSWER and TRASH
  uint8_t partnerRequester = 0;  // PARTNER, ACCPART and REJPART
  bool bodyMissing = false;      // the body was only the end marker: the "Oh oh!" line is shown
  bool scrambled = false;        // the body did not end where its tag says: not shown

  MessageKind kind() const { return taken.body.kind; }
  const MessageHeader& header() const { return taken.header; }
  bool moreMessages() const { return taken.moreMessages; }
};

// Where the cursor waits on the bottom bar of the message window (row 24).
inline constexpr int PROMPT_ROW = 24;

}  // namespace cdy
