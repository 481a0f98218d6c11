/*
 * Ties each tag word to its kind and body layout in one table, finds rows by word, by whole tag
 * line or by kind, and lays out a message body from a row. The lookups hand out pointers and
 * references into the table itself, so callers own nothing. composeBody is driven by the row's
 * field letters, so changing a letter changes the lines written.
 */
#include "data/message_tags.h"

#include <string>

namespace cdy {

// clang-format off
const std::array<MessageTag, 17> MESSAGE_TAGS = {{
    // word            kind                          fields  answered anonymous file tag
    {"FLIRT",          MessageKind::Flirt,           "A",    false,   false,    "df"},
    {"FLIRT ANSWER",   MessageKind::FlirtAnswer,     "AR",   true,    false,    "Data1"},
    {"MESSAGE",        MessageKind::Message,         "F",    true,    false,    "df"},
    {"The Chief",      MessageKind::Chief,           "F",    false,   false,    "df"},
    {"TRANSFER",       MessageKind::Transfer,        "TM",   true,    false,    "df"},
    {"TAMPERED",       MessageKind::Tampered,        "TM",   true,    true,     "df"},
    {"PARTNER",        MessageKind::Partner,         "",     false,   false,    "df"},
    {"ACCPART",        MessageKind::AcceptedPartner, "",     false,   false,    "Data"},
    {"REJPART",        MessageKind::RejectedPartner, "",     false,   false,    "Data"},
    {"FIRED",          MessageKind::Fired,           "",     true,    false,    "df"},
    {"DPARTNER",       MessageKind::DeletedPartner,  "",     false,   false,    "df"},
    {"PBONUS",         MessageKind::Bonus,           "TETH", false,   false,    "df"},
    {"MWANTED",        MessageKind::MostWanted,      "T",    false,   false,    "df"},
    {"PITEMS",         MessageKind::Items,           "TC",   true,    false,    "df"},
    {"TRASH",          MessageKind::Trash,           "A",    true,    false,    "df"},
    {"SABOTAGE",       MessageKind::Sabotage,        "H",    true,    true,     "df"},
    {"VREAL",          MessageKind::Commendation,    "TT",   false,   true,     "df"},
}};
// clang-format on

const MessageTag* tagNamed(std::string_view word) {
  for (const MessageTag& tag : MESSAGE_TAGS) {
    if (tag.word == word) return &tag;
  }
  return nullptr;
}

const MessageTag* tagOfLine(std::string_view line) {
  // The size test keeps front() and back() off an empty line and the length below from wrapping.
  // The two marks alone give an empty word, which no row has.
  if (line.size() < 2 || line.front() != '\xAE' || line.back() != '\xAF') return nullptr;
  return tagNamed(line.substr(1, line.size() - 2));
}

const MessageTag& tagOf(MessageKind kind) {
  for (const MessageTag& tag : MESSAGE_TAGS) {
    if (tag.kind == kind) return tag;
  }
  return MESSAGE_TAGS[0];  // Unknown has no tag; no writer asks for it
}

// Texts and numbers are taken by separate cursors. For "TETH" with texts a, b and numbers 5, 3 the
// lines are a, 5, b, 3.
std::vector<Text> composeBody(const MessageTag& tag, const MessageFields& fields) {
  std::vector<Text> body;
  std::size_t text = 0;
  std::size_t number = 0;
  for (char field : tag.fields) {
    if (field == 'T') {
      body.push_back(text < fields.texts.size() ? fields.texts[text++] : Text());
    } else if (field == 'F') {
      while (text < fields.texts.size()) body.push_back(fields.texts[text++]);
    } else if (field == 'C') {
      body.emplace_back(std::to_string(fields.items.size()));
      body.insert(body.end(), fields.items.begin(), fields.items.end());
    } else {
      // Any letter not handled above lands here and is written as a decimal number, so a new kind
      // of text field needs its own branch.
      int32_t value = number < fields.numbers.size() ? fields.numbers[number++] : 0;
      body.emplace_back(std::to_string(value));
    }
  }
  return body;
}

}  // namespace cdy
