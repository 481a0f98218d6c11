// The reader's journal on any bytes, and its recovery against records made of the journal's own.
// The first input byte picks, bit by bit, which of the record's bytes come from the record after
// the message (the rest from the one before); the other bytes are the journal.
// - Decode never reads outside the bytes; a journal it gives has a body that fits its tag, and
//   encodes to bytes that decode to the same journal.
// - The record after is Saved as it is; the record before is NotSaved (or Saved, when the
//   message changed nothing), and what its recovery makes of it is Saved.
// - Any record: ChangedSince names only fields the message changed, and NotSaved leaves a record
//   that is Saved.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "data/message_body.h"
#include "data/message_journal.h"

namespace {

using cdy::JournalOutcome;
using cdy::JournalRecovery;
using cdy::MessageJournal;
using cdy::PlayerRecord;

// The record whose byte i is the record after's when bit (i % 8) of `pick` is set.
PlayerRecord mixed(const MessageJournal& j, uint8_t pick) {
  std::array<uint8_t, PlayerRecord::SIZE> before{};
  std::array<uint8_t, PlayerRecord::SIZE> after{};
  j.before.encode(before);
  j.after.encode(after);
  for (std::size_t i = 0; i < before.size(); ++i)
    if ((pick >> (i % 8)) & 1) before[i] = after[i];
  return PlayerRecord::decode(before);
}

void checkRecovery(const MessageJournal& j, const PlayerRecord& now,
                   const std::vector<std::string>& changed) {
  JournalRecovery r = cdy::recoverRecord(j, now);
  switch (r.outcome) {
    case JournalOutcome::Saved:
      if (!(r.record == now)) std::abort();
      break;
    case JournalOutcome::NotSaved:
      if (r.fields != changed) std::abort();
      if (cdy::recoverRecord(j, r.record).outcome != JournalOutcome::Saved) std::abort();
      break;
    case JournalOutcome::ChangedSince:
      if (r.fields.empty() || !(r.record == now)) std::abort();
      for (const std::string& field : r.fields)
        if (std::find(changed.begin(), changed.end(), field) == changed.end()) std::abort();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::optional<MessageJournal> j = cdy::decodeJournal(cdy::ByteSpan(data + 1, size - 1));
  if (!j) return 0;
  if (!cdy::bodyFitsItsKind(j->message.body)) std::abort();
  std::vector<uint8_t> encoded = cdy::encodeJournal(*j);
  std::optional<MessageJournal> again = cdy::decodeJournal(encoded);
  if (!again || cdy::encodeJournal(*again) != encoded) std::abort();

  // The names of every field the message changed, as the record before reports them.
  JournalRecovery fromBefore = cdy::recoverRecord(*j, j->before);
  const std::vector<std::string>& changed = fromBefore.fields;
  JournalOutcome expected = changed.empty() ? JournalOutcome::Saved : JournalOutcome::NotSaved;
  if (fromBefore.outcome != expected) std::abort();
  checkRecovery(*j, j->before, changed);
  JournalRecovery fromAfter = cdy::recoverRecord(*j, j->after);
  if (fromAfter.outcome != JournalOutcome::Saved || fromAfter.fields != changed) std::abort();
  checkRecovery(*j, mixed(*j, data[0]), changed);
  return 0;
}
