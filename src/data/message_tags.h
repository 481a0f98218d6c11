#pragma once
// The message tags: the word between the guillemets of a message's first line, and for each the
// body lines that follow the header, whether the reader offers a reply, whether the reader's
// title names the sender, and the label a writer's failed open shows. Every reader and writer of
// message files (the reader, the ATM's break-in alert, replies, partner and flirt answers, the
// host stand-in) works from this one table.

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

// The body's lines, one letter each, in order:
//   'T' a text line                   'F' free text: 1 to 15 text lines up to the end marker
//   'C' an item count and its items   (each "item*value")
//   number lines: 'A' an action 0..19, 'R' a result (0 accepted, 1 rejected), 'M' an amount of
//   money, 'E' esteem points, 'H' hours
struct MessageTag {
  std::string_view word;
  MessageKind kind;
  std::string_view fields;
  bool answered;             // the reader offers a reply (never to the player's own message)
  bool anonymous;            // the reader's title shows the date alone
  std::string_view fileTag;  // the label of a writer's open in the open-failure notice
};

inline constexpr int MAX_FREE_TEXT_LINES = 15;
inline constexpr int MAX_ITEMS = 15;
inline constexpr int FLIRT_ACTION_COUNT = 20;

extern const std::array<MessageTag, 17> MESSAGE_TAGS;

// The tag of a tag line ("\xAE" + word + "\xAF"); none for any other line.
const MessageTag* tagOfLine(std::string_view tagLine);
// The tag of a word; none for a word not in the table.
const MessageTag* tagNamed(std::string_view word);
const MessageTag& tagOf(MessageKind kind);  // kind is not Unknown

constexpr bool isNumberField(char field) {
  return field == 'A' || field == 'R' || field == 'M' || field == 'E' || field == 'H';
}

// What a writer puts in a body: the texts of its 'T' and 'F' fields in order, the numbers of its
// number fields in order, the "item*value" lines of its 'C' field.
struct MessageFields {
  std::vector<Text> texts;
  std::vector<int32_t> numbers;
  std::vector<Text> items;
};

// The body lines of a message of `tag` laid out by its fields: every 'T' takes one text, an 'F'
// all the texts left, a number field the next number, 'C' the count and the items. A field with
// nothing left to take is written empty (0 for a number).
std::vector<Text> composeBody(const MessageTag& tag, const MessageFields& fields);

}  // namespace cdy
