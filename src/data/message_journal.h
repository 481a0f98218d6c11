#pragma once
// The message reader's journal "OLMJ.<n>", beside player n's message file. Taking a message and
// saving its effect in the player's record are one step: the work copy (the file without the
// message) is written first, then the journal, then the work copy is renamed over the file, the
// record saved and the journal deleted. A reader killed at any point leaves, at the player's
// next visit:
// - no journal: nothing was taken (a work copy left behind is a leftover, made anew later);
// - a journal and the work copy: the cut was not made, the message still waits in the file;
// - a journal without the work copy: the cut was made. The record is the journal's when it was
//   saved; otherwise the journal's message is applied to the record as it is now.
// So each message is applied exactly once.
//
// The journal: "CDYJ", a version byte, three bytes 0, the player record as it is to be saved
// (453 bytes), then the message as it was taken: its four header lines, and its body as read by
// its tag's rule (kind, scrambled, the free text's count and 16 slots, the texts, the numbers,
// the items), each text a length byte and its bytes, each number 32-bit little-endian.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/console.h"
#include "data/message_file.h"
#include "data/player_record.h"

namespace cdy {

inline constexpr std::string_view JOURNAL_PREFIX = "OLMJ.";

struct MessageJournal {
  PlayerRecord record;  // as it is to be saved, with the message's effect
  TakenMessage message;
};

std::string journalName(int owner);  // "OLMJ.<n>"

std::vector<uint8_t> encodeJournal(const MessageJournal& journal);
// None for bytes that are not a whole journal (a journal is written whole or not at all, so only
// a damaged disk gives one).
std::optional<MessageJournal> decodeJournal(ByteSpan bytes);

// Written whole, flushed, in place at once.
void writeJournal(Console& console, int owner, const MessageJournal& journal);
bool journalExists(int owner);
// The journal of player `owner`'s file, when there is one (whole).
std::optional<MessageJournal> readJournal(Console& console, int owner);
// Deleted; a journal that cannot be deleted is run-time error 101.
void deleteJournal(Console& console, int owner);

// Whether the work copy "TempM.<n>" of player `owner`'s file exists: with a journal, that the
// cut was not made.
bool workCopyExists(int owner);
void deleteWorkCopy(Console& console, int owner);

}  // namespace cdy
