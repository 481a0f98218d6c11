// The reader's journal: every field of the record and the message comes back as written, and
// anything but a whole journal is none.

#include "data/message_journal.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fixture_files.h"

namespace cdy {
namespace {

MessageJournal aJournal() {
  MessageJournal j;
  j.record = PlayerRecord::decode(testing::readFixture("player_record.bin"));
  j.record.bankedMoney = -7;
  j.message.header = {"\xAEPITEMS\xAF", "3/5/97", "Keller", "7"};
  j.message.body.kind = MessageKind::Items;
  j.message.body.freeLineCount = 2;
  j.message.body.freeLines[1] = "one";
  j.message.body.freeLines[16] = std::string(80, 'x');
  j.message.body.texts = {"Gifts"};
  // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int
  // literal.
  j.message.body.numbers = {2, -2147483647 - 1};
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
  EXPECT_EQ(back->record, j.record);
  // Encoding the decoded journal again compares the message fields that have no check of their own
  // here.
  EXPECT_EQ(encodeJournal(*back), bytes);
  EXPECT_EQ(back->message.body.items[1].value, -3);
  EXPECT_EQ(back->message.body.freeLines[16].size(), 80u);
}

TEST(MessageJournal, OnlyAWholeJournalIsOne) {
  std::vector<uint8_t> bytes = encodeJournal(aJournal());
  for (std::size_t cut : {std::size_t{0}, std::size_t{7}, std::size_t{461}, bytes.size() - 1}) {
    EXPECT_FALSE(decodeJournal(ByteSpan(bytes).first(cut))) << cut;
  }
  bytes.push_back(0);
  EXPECT_FALSE(decodeJournal(bytes));
  // Removing the extra byte makes the journal whole again, so the next refusal comes from the
  // changed first byte alone.
  bytes.pop_back();
  bytes[0] = 'X';
  EXPECT_FALSE(decodeJournal(bytes));
}

}  // namespace
}  // namespace cdy
