#pragma once
// The body of a taken message read by its tag's rule: the fixed fields of each tag, the free text
// of MESSAGE and Chief mail, the items of PITEMS, and whether the body ended where its tag says.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace cdy {

enum class MessageKind {
  Unknown,  // a tag word this module does not know: skipped, never shown
  Flirt,
  FlirtAnswer,
  Message,
  Chief,
  Transfer,
  Tampered,
  Partner,
  AcceptedPartner,
  RejectedPartner,
  Fired,
  DeletedPartner,
  Bonus,
  MostWanted,
  Items,
  Trash,
  Sabotage,
  Commendation,
};

// The kind of a tag line ("\xAE" + word + "\xAF").
MessageKind kindOfTag(std::string_view tagLine);

inline constexpr int MAX_FREE_TEXT_LINES = 15;
inline constexpr int MAX_ITEMS = 15;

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

}  // namespace cdy
