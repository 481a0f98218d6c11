// A reading the last visit did not finish: the journal's message is applied at most once, judged
// by the fields it changed, however the record was saved since; a damaged journal keeps nobody
// out.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/message_journal.h"
#include "messages/reader_fixture.h"
#include "support/screen_text.h"
#include "visit/visit_files.h"

namespace cdy {
namespace {

using testing::FreshDataDirectory;
using testing::ReaderTest;
using testing::VISITOR;

class InterruptedReading : public ReaderTest {
 protected:
  // A journal of `tag` moving the balance from 1200 by `amount`, its cut made (no work copy).
  MessageJournal journalOf(const char* tag, int32_t amount) {
    MessageJournal j;
    j.before = s.visit.player;
    j.before.bankedMoney = 1200;
    j.before.hoursUsed = 4;
    j.after = j.before;
    j.after.bankedMoney = 1200 + amount;
    j.message.header = {"\xAE" + std::string(tag) + "\xAF", "3/5/97", "Big Joe", "1"};
    j.message.body.kind = tagNamed(tag)->kind;
    j.message.body.texts = {"gift"};
    j.message.body.numbers = {amount};
    return j;
  }
  // The record on the disk as `record`, with the hours used the host saved since; then the
  // start-up's recovery.
  void recoverOver(const MessageJournal& j, PlayerRecord record, int16_t hoursUsed) {
    FreshDataDirectory::write(journalName(VISITOR), encodeJournal(j));
    record.hoursUsed = hoursUsed;
    writePlayerRecord(s, s.visit, record);
    s.visit.player = readPlayerRecord(s, s.visit).record;
    finishInterruptedReading(s, s.visit);
  }
  std::string notices() { return testing::wrappedText(s.door.screen()); }
};

TEST_F(InterruptedReading, AnEffectSavedBeforeTheHostSavedTheRecordIsNotAppliedAgain) {
  for (auto [tag, amount] : {std::pair{"TRANSFER", 1000}, std::pair{"TAMPERED", -150}}) {
    MessageJournal j = journalOf(tag, amount);
    recoverOver(j, j.after, 5);
    EXPECT_EQ(savedVisitor().bankedMoney, 1200 + amount) << tag;
    EXPECT_EQ(savedVisitor().hoursUsed, 5) << tag;
    EXPECT_EQ(FreshDataDirectory::read(journalName(VISITOR)), "<missing>");
  }
}

TEST_F(InterruptedReading, AnEffectNeverSavedIsAppliedOnceOverTheHostsLaterSave) {
  MessageJournal j = journalOf("TRANSFER", 1000);
  recoverOver(j, j.before, 5);
  EXPECT_EQ(savedVisitor().bankedMoney, 2200);
  EXPECT_EQ(savedVisitor().hoursUsed, 5);
  EXPECT_EQ(FreshDataDirectory::read(journalName(VISITOR)), "<missing>");
  finishInterruptedReading(s, s.visit);  // nothing left to do
  EXPECT_EQ(savedVisitor().bankedMoney, 2200);
}

TEST_F(InterruptedReading, FieldsChangedElsewhereGetNothingAndTheSysopIsTold) {
  MessageJournal j = journalOf("TRANSFER", 1000);
  PlayerRecord banked = j.before;
  banked.bankedMoney = 1700;
  recoverOver(j, banked, 4);
  EXPECT_EQ(savedVisitor().bankedMoney, 1700);
  EXPECT_NE(notices().find("OLMJ.3: the TRANSFER from Big Joe is not applied again: bankedMoney "
                           "changed since it was read."),
            std::string::npos)
      << notices();
  EXPECT_EQ(FreshDataDirectory::read(journalName(VISITOR)), "<missing>");
}

TEST_F(InterruptedReading, ADamagedJournalIsSetAsideAndTheVisitGoesOn) {
  MessageJournal j = journalOf("FLIRT", 0);
  j.message.body.texts.clear();
  j.message.body.numbers.clear();  // a flirt with no action: the reader would index past it
  recoverOver(j, j.before, 4);
  EXPECT_EQ(FreshDataDirectory::read(journalName(VISITOR)), "<missing>");
  EXPECT_NE(notices().find("OLMJ.3 is damaged: its message is not applied again; the journal is "
                           "kept as OLMJ.3."),
            std::string::npos)
      << notices();
  EXPECT_EQ(savedVisitor().bankedMoney, 1200);
  bool keptAside = false;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    keptAside |= entry.path().filename().string().starts_with("OLMJ.3.") &&
                 entry.path().filename().string().ends_with(".bad");
  EXPECT_TRUE(keptAside);
}

}  // namespace
}  // namespace cdy
