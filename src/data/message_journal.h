#pragma once
// The message reader's journal "OLMJ.<n>", beside player n's message file. Taking a message and
// saving its effect in the player's record are one step: the work copy (the file without the
// message) is written first, then the journal, then the work copy is renamed over the file, the
// record saved and the journal deleted. A reader killed at any point leaves, at the player's
// next visit:
// - no journal: nothing was taken (a work copy left behind is a leftover, made anew later);
// - a journal and the work copy: the cut was not made, the message still waits in the file;
// - a journal without the work copy: the cut was made. Whether the effect was saved is told by
//   the fields the message changed alone (the journal keeps the record before and after it):
//   the host may have saved other fields of the record since, hours used say. Where those
//   fields hold their values after, the effect was saved; where they hold their values before,
//   it is applied now; where they hold neither (changed elsewhere since), nothing is applied and
//   the sysop is told. So each message is applied at most once, and exactly once unless its own
//   fields were changed by another program in between.
//
// The journal: "CDYJ", a version byte (2), three bytes 0, the player record as the message found
// it and the record with its effect (453 bytes each), then the message as it was taken: its four
// header lines, and its body as read by its tag's rule (kind, scrambled, the free text's count
// and 16 slots, the texts, the numbers, the items), each text a length byte and its bytes, each
// number 32-bit little-endian, and whether more messages followed.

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
  PlayerRecord before;  // the record as the message found it
  PlayerRecord after;   // the record with the message's effect, as it is to be saved
  TakenMessage message;
};

std::string journalName(int owner);  // "OLMJ.<n>"

std::vector<uint8_t> encodeJournal(const MessageJournal& journal);
// None for bytes that are not a whole journal of this version, or whose message is not one the
// reader could have taken (a body that does not fit its tag): a journal is written whole or not
// at all, so only a damaged disk, another program or an earlier version gives one.
std::optional<MessageJournal> decodeJournal(ByteSpan bytes);

// What a journal whose cut was made says of the record as it is now.
enum class JournalOutcome {
  Saved,         // every field the message changed holds its value after: nothing to do
  NotSaved,      // every one holds its value before: the effect is to be saved now
  ChangedSince,  // some hold neither (another program changed them): nothing is applied
};
struct JournalRecovery {
  JournalOutcome outcome = JournalOutcome::Saved;
  PlayerRecord record;  // the record now, with the message's fields as after when NotSaved
  // The fields the message changed ("bankedMoney", "pocketItems[2]"); for ChangedSince, those
  // that hold neither value (all of them when each holds one, but not the same one).
  std::vector<std::string> fields;
};
JournalRecovery recoverRecord(const MessageJournal& journal, const PlayerRecord& now);

// Written whole, flushed, in place at once.
void writeJournal(Console& console, int owner, const MessageJournal& journal);
bool journalExists(int owner);
// The journal of player `owner`'s file, when there is one (whole).
std::optional<MessageJournal> readJournal(Console& console, int owner);
// Deleted; a journal that cannot be deleted is run-time error 101.
void deleteJournal(Console& console, int owner);
// Renamed out of the reader's way, to "OLMJ.<n>.<machine>.<pid>.bad" (a damaged journal, or
// something other than a file in its place), for the sysop to look at; the name it took, or
// none when it could not be moved.
std::optional<std::string> setJournalAside(Console& console, int owner);

// Whether the work copy "TempM.<n>" of player `owner`'s file exists: with a journal, that the
// cut was not made.
bool workCopyExists(int owner);
void deleteWorkCopy(Console& console, int owner);

}  // namespace cdy
