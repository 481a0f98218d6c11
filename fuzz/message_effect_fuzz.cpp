// Taking a message with its effect, as the reader does: the first 453 input bytes are the
// reader's record (short input padded with zeros), the rest the message file. The oldest message
// is taken from a real file with the tag table's effect worked out on the record; the journal
// written on the way holds the record before, the record after and the message as taken, and its
// recovery finds the record after saved. Money is neither made nor lost by a TRANSFER or a
// TAMPERED, and nothing reads outside a body: a body that does not fit its tag has no effect.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "base/ending.h"
#include "data/message_body.h"
#include "data/message_file.h"
#include "data/message_journal.h"
#include "messages/message_effects.h"
#include "scratch_directory.h"

namespace {

using cdy::PlayerRecord;

int64_t money(const PlayerRecord& p) { return int64_t{p.bankedMoney} + p.pocketMoney; }

bool pocketAtItsLimit(const PlayerRecord& p) {
  return p.pocketMoney == INT32_MAX || p.pocketMoney == INT32_MIN;
}

void checkMoney(const PlayerRecord& before, const PlayerRecord& after,
                const cdy::MessageBody& body) {
  bool moves = body.kind == cdy::MessageKind::Transfer || body.kind == cdy::MessageKind::Tampered;
  int64_t amount = moves ? body.numbers[0] : 0;
  if (money(after) != money(before) + amount && !pocketAtItsLimit(after)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::array<uint8_t, PlayerRecord::SIZE> recordBytes{};
  std::size_t recordSize = std::min(size, recordBytes.size());
  std::copy_n(data, recordSize, recordBytes.begin());
  const PlayerRecord record = PlayerRecord::decode(recordBytes);
  cdy::fuzz::ScratchDirectory scratch;
  {
    std::ofstream out(cdy::messageFileName(1), std::ios::binary);
    out.write(reinterpret_cast<const char*>(data + recordSize),
              static_cast<std::streamsize>(size - recordSize));
  }
  cdy::fuzz::QuietConsole console;
  try {
    PlayerRecord withEffect = record;
    cdy::MessageInReading m;
    std::optional<cdy::TakenMessage> taken =
        cdy::takeOldestMessage(console, 1, [&](const cdy::TakenMessage& t) {
          m.taken = t;
          m.scrambled = t.body.scrambled;
          (void)cdy::readMessage(withEffect, m);
          return cdy::RecordChange{record, withEffect};
        });
    if (!taken) {
      if (cdy::journalExists(1)) std::abort();
      return 0;
    }
    if (!cdy::bodyFitsItsKind(taken->body)) std::abort();
    checkMoney(record, withEffect, taken->body);
    std::optional<cdy::MessageJournal> journal = cdy::readJournal(console, 1);
    if (!journal || !(journal->before == record) || !(journal->after == withEffect)) std::abort();
    if (cdy::encodeJournal(*journal) !=
        cdy::encodeJournal(cdy::MessageJournal{record, withEffect, *taken}))
      std::abort();
    if (cdy::recoverRecord(*journal, withEffect).outcome != cdy::JournalOutcome::Saved)
      std::abort();
    cdy::deleteJournal(console, 1);
  } catch (const cdy::ProgramEnd&) {
    std::abort();
  }
  return 0;
}
