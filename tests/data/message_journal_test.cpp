// The reader's journal: every field of the records and the message comes back as written,
// anything but a whole journal whose body fits its tag is none, and recovery judges a record by
// the fields the message changed alone.

#include "data/message_journal.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fixture_files.h"

namespace cdy {
namespace {

MessageJournal aJournal() {
  MessageJournal j;
  j.before = PlayerRecord::decode(testing::readFixture("player_record.bin"));
  j.after = j.before;
  j.after.bankedMoney = -7;
  j.after.pocketItems[3] = 12;
  j.message.header = {"\xAEPITEMS\xAF", "3/5/97", "Keller", "7"};
  j.message.body.kind = MessageKind::Items;
  j.message.body.texts = {std::string(80, 'x')};
  j.message.body.numbers = {2};
  j.message.body.items = {{12, 500}, {60, -3}};
  j.message.body.scrambled = true;
  j.message.moreMessages = true;
  return j;
}

TEST(MessageJournal, ComesBackAsWritten) {
  MessageJournal j = aJournal();
  std::vector<uint8_t> bytes = encodeJournal(j);
  std::optional<MessageJournal> back = decodeJournal(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->before, j.before);
  EXPECT_EQ(back->after, j.after);
  EXPECT_EQ(encodeJournal(*back), bytes);
  EXPECT_EQ(back->message.body.items[1].value, -3);
  EXPECT_EQ(back->message.body.texts[0].size(), 80u);
}

TEST(MessageJournal, OnlyAWholeJournalIsOne) {
  std::vector<uint8_t> bytes = encodeJournal(aJournal());
  for (std::size_t cut : {std::size_t{0}, std::size_t{7}, std::size_t{914}, bytes.size() - 1}) {
    EXPECT_FALSE(decodeJournal(ByteSpan(bytes).first(cut))) << cut;
  }
  bytes.push_back(0);
  EXPECT_FALSE(decodeJournal(bytes));
  bytes.pop_back();
  bytes[4] = 1;  // the earlier version, which kept the record after alone
  EXPECT_FALSE(decodeJournal(bytes));
  bytes[4] = 2;
  bytes[0] = 'X';
  EXPECT_FALSE(decodeJournal(bytes));
}

// A journal whose body does not hold what its tag reads (another program's, a damaged disk's)
// would have the reader index fields that are not there.
TEST(MessageJournal, ABodyThatDoesNotFitItsTagIsNoJournal) {
  struct Case {
    const char* what;
    const char* tag;
    MessageKind kind;
    std::vector<Text> texts;
    std::vector<int32_t> numbers;
    std::vector<ItemGift> items;
    int32_t freeLines;
  } const cases[] = {
      {"a flirt without its action", "FLIRT", MessageKind::Flirt, {}, {}, {}, 0},
      {"a transfer without its amount", "TRANSFER", MessageKind::Transfer, {"gift"}, {}, {}, 0},
      {"a bonus with one text", "PBONUS", MessageKind::Bonus, {"a"}, {1, 2}, {}, 0},
      {"items beyond their count", "PITEMS", MessageKind::Items, {"t"}, {1}, {{1, 1}, {2, 2}}, 0},
      {"a free text past 15 lines", "MESSAGE", MessageKind::Message, {}, {}, {}, 16},
      {"a body of another tag", "FLIRT", MessageKind::Transfer, {"gift"}, {5}, {}, 0},
      {"numbers for an unknown tag", "NEWS", MessageKind::Unknown, {}, {3}, {}, 0},
  };
  for (const Case& c : cases) {
    MessageJournal j = aJournal();
    j.message.header.tag = "\xAE" + std::string(c.tag) + "\xAF";
    j.message.body = MessageBody{};
    j.message.body.kind = c.kind;
    j.message.body.texts = c.texts;
    j.message.body.numbers = c.numbers;
    j.message.body.items = c.items;
    j.message.body.freeLineCount = c.freeLines;
    EXPECT_FALSE(decodeJournal(encodeJournal(j))) << c.what;
  }
  MessageJournal fits = aJournal();
  fits.message.header.tag = "\xAETRANSFER\xAF";
  fits.message.body = MessageBody{};
  fits.message.body.kind = MessageKind::Transfer;
  fits.message.body.texts = {"gift"};
  fits.message.body.numbers = {1000};
  EXPECT_TRUE(decodeJournal(encodeJournal(fits)));
}

TEST(MessageJournal, RecoveryLooksAtTheFieldsTheMessageChangedAlone) {
  MessageJournal j = aJournal();
  j.before.bankedMoney = 1200;
  j.after = j.before;
  j.after.bankedMoney = 2200;
  j.after.pocketItems[3] = 12;
  j.before.hoursUsed = 5;
  j.after.hoursUsed = 5;

  PlayerRecord saved = j.after;
  saved.hoursUsed = 6;  // the host saved the hours used since
  JournalRecovery r = recoverRecord(j, saved);
  EXPECT_EQ(r.outcome, JournalOutcome::Saved);
  EXPECT_EQ(r.record, saved);

  PlayerRecord unsaved = j.before;
  unsaved.hoursUsed = 6;
  r = recoverRecord(j, unsaved);
  EXPECT_EQ(r.outcome, JournalOutcome::NotSaved);
  EXPECT_EQ(r.record.bankedMoney, 2200);
  EXPECT_EQ(r.record.pocketItems[3], 12);
  EXPECT_EQ(r.record.hoursUsed, 6);
  EXPECT_EQ(r.fields, (std::vector<std::string>{"bankedMoney", "pocketItems[3]"}));

  PlayerRecord changed = j.before;
  changed.bankedMoney = 1500;  // the player banked at the host since
  r = recoverRecord(j, changed);
  EXPECT_EQ(r.outcome, JournalOutcome::ChangedSince);
  EXPECT_EQ(r.record, changed);
  EXPECT_EQ(r.fields, std::vector<std::string>{"bankedMoney"});

  PlayerRecord halfway = j.before;
  halfway.pocketItems[3] = 12;  // one field as after, the other as before: neither as a whole
  EXPECT_EQ(recoverRecord(j, halfway).outcome, JournalOutcome::ChangedSince);
  EXPECT_EQ(recoverRecord(j, halfway).record, halfway);
}

}  // namespace
}  // namespace cdy
