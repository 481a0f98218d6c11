/*
 * Turns a taken message, together with the player record before and after its effect, into bytes
 * on disk and back, and works out from those bytes what became of an interrupted take. Encoding
 * and decoding mirror each other: a fixed part with the two records at set offsets, then a run of
 * length-prefixed values that must be read in exactly the order written. Decoded bytes count only
 * when they end where the message ends and the body fits its tag. recoverRecord then compares the
 * two stored records with the present one, field by field, and changes nothing on disk itself. The
 * remaining functions write, read, delete or move aside the journal of one player, and look after
 * the work copy whose presence tells whether the cut was made.
 */
#include "data/message_journal.h"

#include <unistd.h>

#include <array>
#include <string_view>
#include <type_traits>

#include "base/ending.h"
#include "base/file_names.h"
#include "base/system_calls.h"
#include "data/message_body.h"
#include "data/message_tags.h"
#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::string_view MAGIC = "CDYJ";
// decodeJournal refuses any other value, so a change to the layout below or to the order in
// writeBody needs a new number here.
constexpr uint8_t VERSION = 2;
constexpr std::size_t HEADER_SIZE = 8;
constexpr std::size_t BEFORE_AT = HEADER_SIZE;
constexpr std::size_t AFTER_AT = BEFORE_AT + PlayerRecord::SIZE;
constexpr std::size_t MESSAGE_AT = AFTER_AT + PlayerRecord::SIZE;
// 8 header bytes and two records of 453 make 914. A record that changes size stops the build here,
// before journals with shifted offsets can be written under the same version.
static_assert(MESSAGE_AT == 914);
constexpr std::string_view JOURNAL_TAG = "Data";

class Writer {
 public:
  void byte(uint8_t b) { bytes.push_back(b); }
  void text(const Text& t) {
    byte(static_cast<uint8_t>(t.size()));
    bytes.insert(bytes.end(), t.data(), t.data() + t.size());
  }
  void number(int32_t n) {
    std::array<uint8_t, 4> four{};
    putI32(four, 0, n);
    bytes.insert(bytes.end(), four.begin(), four.end());
  }
  std::vector<uint8_t> bytes;
};

// Reads in the order Writer wrote. A failed read gives 0 or an empty text instead of stopping, so
// the caller may read to the end and ask ok() once; until then no value read is to be relied on.
class Reader {
 public:
  explicit Reader(ByteSpan b, std::size_t at) : bytes_(b), at_(at) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == bytes_.size(); }
  uint8_t byte() {
    if (!need(1)) return 0;
    return bytes_[at_++];
  }
  Text text() {
    std::size_t length = byte();
    if (!need(length)) return Text();
    Text t(std::string_view(reinterpret_cast<const char*>(bytes_.data() + at_), length));
    at_ += length;
    return t;
  }
  int32_t number() {
    if (!need(4)) return 0;
    int32_t n = getI32(bytes_, at_);
    at_ += 4;
    return n;
  }

 private:
  // The failure sticks: once one read runs past the end, each later one fails too, even one of
  // zero bytes. A count read after that is 0, so its loop does not run.
  bool need(std::size_t count) {
    if (at_ + count > bytes_.size()) ok_ = false;
    return ok_;
  }
  ByteSpan bytes_;
  std::size_t at_;
  bool ok_ = true;
};

// Any change of order or width here must be made in readBody as well, as nothing in the bytes
// names the fields.
void writeBody(Writer& w, const MessageBody& body) {
  w.byte(static_cast<uint8_t>(body.kind));
  w.byte(body.scrambled ? 1 : 0);
  w.byte(static_cast<uint8_t>(body.freeLineCount));
  // Slot 0 is not stored, as free text begins at slot 1. All 16 slots go out whatever
  // freeLineCount says, an empty one as a single zero length byte, so the reader needs no count
  // for them.
  for (std::size_t slot = 1; slot < body.freeLines.size(); ++slot) w.text(body.freeLines[slot]);
  w.byte(static_cast<uint8_t>(body.texts.size()));
  for (const Text& t : body.texts) w.text(t);
  w.byte(static_cast<uint8_t>(body.numbers.size()));
  for (int32_t n : body.numbers) w.number(n);
  w.byte(static_cast<uint8_t>(body.items.size()));
  for (const ItemGift& gift : body.items) {
    w.number(gift.item);
    w.number(gift.value);
  }
}

MessageBody readBody(Reader& r) {
  MessageBody body;
  uint8_t kind = r.byte();
  // A number beyond Commendation is taken as 0 before the cast; decodeJournal still compares the
  // resulting kind with the one the tag gives.
  if (kind > static_cast<uint8_t>(MessageKind::Commendation)) kind = 0;
  body.kind = static_cast<MessageKind>(kind);
  body.scrambled = r.byte() != 0;
  body.freeLineCount = r.byte();
  for (std::size_t slot = 1; slot < body.freeLines.size(); ++slot) body.freeLines[slot] = r.text();
  for (int i = r.byte(); i > 0; --i) body.texts.push_back(r.text());
  for (int i = r.byte(); i > 0; --i) body.numbers.push_back(r.number());
  // At most MAX_ITEMS are read whatever the count byte says. One item stored beyond that leaves 8
  // bytes over, of which the moreMessages flag takes one, so atEnd() is false and the journal is
  // refused.
  for (int i = std::min<int>(r.byte(), MAX_ITEMS); i > 0; --i) {
    int32_t item = r.number();
    body.items.push_back({item, static_cast<int16_t>(r.number())});
  }
  return body;
}

// Must give the same name as the function of this name in message_file.cpp: recovery judges
// whether the cut was made by whether this very file exists.
std::string workCopyName(int owner) {
  return std::string(WORK_COPY_PREFIX) + std::to_string(owner);
}

template <typename T>
struct IsArray : std::false_type {};
template <typename T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

// One value of the record the message changed: how it stands now against before and after.
struct Change {
  bool asAfter = false;
  bool asBefore = false;
};

// Calls `each(name, change, apply)` for every value (an array element by element) that differs
// between `before` and `after`; `apply` sets it in `now` to its value after.
template <typename Each>
void forEachChange(const PlayerRecord& before, const PlayerRecord& after, PlayerRecord& now,
                   Each&& each) {
  forEachField(PLAYER_RECORD_FIELDS, [&](const auto& f) {
    if (f.name == nullptr) return;  // reserved bytes: no message changes them
    const auto& b = before.*f.member;
    const auto& a = after.*f.member;
    auto& n = now.*f.member;
    if constexpr (IsArray<std::decay_t<decltype(b)>>::value) {
      // Elements are compared one by one, so a change to one pocket leaves the others out of the
      // comparison, free to have been saved by the host since.
      for (std::size_t i = 0; i < b.size(); ++i) {
        if (b[i] == a[i]) continue;
        each(std::string(f.name) + "[" + std::to_string(i) + "]",
             Change{n[i] == a[i], n[i] == b[i]}, [&n, &a, i] { n[i] = a[i]; });
      }
    } else if (!(b == a)) {
      each(std::string(f.name), Change{n == a, n == b}, [&n, &a] { n = a; });
    }
  });
}

}  // namespace

std::string journalName(int owner) { return std::string(JOURNAL_PREFIX) + std::to_string(owner); }

std::vector<uint8_t> encodeJournal(const MessageJournal& journal) {
  Writer w;
  w.bytes.assign(MAGIC.begin(), MAGIC.end());
  w.byte(VERSION);
  w.bytes.resize(HEADER_SIZE, 0);
  // Room for both records is made before the spans are taken, since growing the vector later could
  // move its bytes; the message's texts are then appended from MESSAGE_AT on.
  w.bytes.resize(MESSAGE_AT);
  journal.before.encode(MutableByteSpan(w.bytes).subspan(BEFORE_AT, PlayerRecord::SIZE));
  journal.after.encode(MutableByteSpan(w.bytes).subspan(AFTER_AT, PlayerRecord::SIZE));
  const MessageHeader& h = journal.message.header;
  for (const Text* line : {&h.tag, &h.date, &h.senderName, &h.senderNumberText}) w.text(*line);
  writeBody(w, journal.message.body);
  w.byte(journal.message.moreMessages ? 1 : 0);
  return std::move(w.bytes);
}

std::optional<MessageJournal> decodeJournal(ByteSpan bytes) {
  // The size is tested first: the version byte and both record spans below lie within MESSAGE_AT
  // bytes.
  if (bytes.size() < MESSAGE_AT || !std::equal(MAGIC.begin(), MAGIC.end(), bytes.begin()) ||
      bytes[MAGIC.size()] != VERSION)
    return std::nullopt;
  MessageJournal journal;
  journal.before = PlayerRecord::decode(bytes.subspan(BEFORE_AT, PlayerRecord::SIZE));
  journal.after = PlayerRecord::decode(bytes.subspan(AFTER_AT, PlayerRecord::SIZE));
  Reader r(bytes, MESSAGE_AT);
  MessageHeader& h = journal.message.header;
  for (Text* line : {&h.tag, &h.date, &h.senderName, &h.senderNumberText}) *line = r.text();
  journal.message.body = readBody(r);
  journal.message.moreMessages = r.byte() != 0;
  if (!r.ok() || !r.atEnd()) return std::nullopt;
  // The body must be the one its tag line gives: the reader indexes its fields by the tag.
  const MessageTag* tag = tagOfLine(h.tag);
  MessageKind kind = tag != nullptr ? tag->kind : MessageKind::Unknown;
  if (journal.message.body.kind != kind || !bodyFitsItsKind(journal.message.body))
    return std::nullopt;
  return journal;
}

// Say the message took bankedMoney from 500 to 300 and pocketItems[2] from 0 to 4. Now 300 and 4
// is Saved; 500 and 0 is NotSaved, and both are set; 300 and 0 is ChangedSince naming both; 450
// and 4 is ChangedSince naming bankedMoney alone.
JournalRecovery recoverRecord(const MessageJournal& journal, const PlayerRecord& now) {
  JournalRecovery recovery;
  recovery.record = now;
  std::vector<std::string> neither;
  bool allAfter = true;
  bool allBefore = true;
  forEachChange(journal.before, journal.after, recovery.record,
                [&](std::string name, Change change, const auto&) {
                  allAfter = allAfter && change.asAfter;
                  allBefore = allBefore && change.asBefore;
                  if (!change.asAfter && !change.asBefore) neither.push_back(name);
                  recovery.fields.push_back(std::move(name));
                });
  // Tested before allBefore, so a message that changed no field, which leaves both flags true,
  // counts as Saved.
  if (allAfter) return recovery;
  if (!allBefore) {
    recovery.outcome = JournalOutcome::ChangedSince;
    // Some as before and some as after: the message's fields as a whole are neither.
    if (!neither.empty()) recovery.fields = std::move(neither);
    return recovery;
  }
  recovery.outcome = JournalOutcome::NotSaved;
  // A second pass, because a value may be set only once every one is known to stand as before. The
  // rest of the record stays as it is now.
  forEachChange(journal.before, journal.after, recovery.record,
                [](const std::string&, Change, const auto& apply) { apply(); });
  return recovery;
}

void writeJournal(Console& console, int owner, const MessageJournal& journal) {
  std::vector<uint8_t> bytes = encodeJournal(journal);
  // The view is given its length because the bytes hold zeros, which would end a C string early.
  writeSharedText(console, journalName(owner), JOURNAL_TAG,
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                  Links::Refused);
}

// None means either no journal or one that does not decode; journalExists tells the two apart.
std::optional<MessageJournal> readJournal(Console& console, int owner) {
  std::string name = journalName(owner);
  if (!fileExists(name)) return std::nullopt;
  std::string bytes = readSharedText(console, name, JOURNAL_TAG, Links::Refused);
  return decodeJournal(ByteSpan(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

void deleteJournal(Console& console, int owner) {
  std::optional<std::string> onDisk = resolveFileName(journalName(owner));
  if (!onDisk) return;
  SharedFile journal(console, *onDisk, false);
  // An unlink that fails because the file is already gone is no failure: what matters is that no
  // journal remains.
  bool failed = systemCalls().unlink(onDisk->c_str()) != 0 && fileExists(*onDisk);
  journal.close();
  // A journal that stayed would be replayed at the next start over this visit's later saves:
  // the visit ends here instead, its record as the journal has it.
  if (failed) raiseRuntimeError(ERROR_DISK_WRITE, __FILE__, __LINE__);
}

// Looks for any entry of that name, not just a file, so that a directory in the journal's place
// can be moved too. The suffix is added to the resolved name, which keeps the entry in its
// directory: "OLMJ.7" becomes, say, "OLMJ.7.alpha.4120.bad".
std::optional<std::string> setJournalAside(Console& console, int owner) {
  std::optional<std::string> onDisk = resolveAnyEntry(journalName(owner));
  if (!onDisk) return std::nullopt;
  std::string aside = *onDisk + "." + machineName() + "." + std::to_string(::getpid()) + ".bad";
  SharedFile journal(console, *onDisk, false);
  bool moved = systemCalls().rename(onDisk->c_str(), aside.c_str()) == 0;
  journal.close();
  if (!moved) return std::nullopt;
  return aside;
}

bool journalExists(int owner) { return fileExists(journalName(owner)); }

bool workCopyExists(int owner) { return fileExists(workCopyName(owner)); }

void deleteWorkCopy(Console& console, int owner) {
  std::string name = workCopyName(owner);
  if (!fileExists(name)) return;
  SharedFile work(console, name, false);
  deleteIfExists(name);
  work.close();
}

}  // namespace cdy
