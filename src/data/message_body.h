#pragma once
// The body of a taken message read by its tag's rule: the fixed fields of each tag, the free text
// of MESSAGE and Chief mail, the items of PITEMS, and whether the body ended where its tag says.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "data/message_tags.h"

namespace cdy {

inline constexpr std::size_t TEXT_LINE_LENGTH = 80;  // body text lines are cut to this

struct ItemGift {
  int32_t item = 0;   // pocket item number
  int16_t value = 0;  // dollars, kept within the field's range
};

struct MessageBody {
  MessageKind kind = MessageKind::Unknown;
  // Free text (MESSAGE, Chief mail): slots 1..16 as filled, `freeLineCount` of them counted.
  std::array<Text, 17> freeLines;
  int32_t freeLineCount = 0;
  std::vector<Text> texts;       // the tag's text lines, in order
  std::vector<int32_t> numbers;  // the tag's number lines, in order
  std::vector<ItemGift> items;   // PITEMS
  // The fixed body was followed by something other than the end marker: the message is not
  // shown (its effects still apply).
  bool scrambled = false;
};

// Reads `body` (the bytes after the header) by the rule of `kind`.
MessageBody readMessageBody(MessageKind kind, std::string_view body);

// Whether `body` holds exactly what readMessageBody gives a message of its kind: a text for each
// of the tag's text fields and a number for each other fixed field, at most the counted items,
// free text within its 15 lines, nothing for a tag this module does not know. A body from
// anywhere else (a journal read back) is used only when it does.
bool bodyFitsItsKind(const MessageBody& body);

}  // namespace cdy
