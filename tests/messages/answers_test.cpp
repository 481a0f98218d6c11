// Flirts and partner requests answered while the reader shows them.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/partner_table.h"
#include "messages/flirts.h"
#include "messages/partner_requests.h"
#include "reader_fixture.h"
#include "support/child_process.h"
#include "support/messages.h"

namespace cdy {
namespace {

using testing::FreshDataDirectory;
using testing::ReaderTest;
using testing::SENDER;
using testing::VISITOR;

// Sets the hours a flirt's reward depends on: 20 allowed, no bonus, and a ceiling of 60 that
// leaves room for more.
class FlirtTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    PlayerRecord& p = s.visit.player;
    p.health = 50;
    p.hoursAllowed = 20;
    p.bonusHours = 0;
    s.visit.hostSettings.workHoursCeiling = 60;
  }
  // The exact text the flirter should find waiting: the flirt's action number, then 0 for accepted
  // or 1 for rejected.
  std::string answerTo(int action, int result) {
    return testing::messageText("FLIRT ANSWER", "3/5/97", "Rookie", std::to_string(VISITOR),
                                {Text(std::to_string(action)), Text(std::to_string(result))});
  }
};

TEST_F(FlirtTest, TheFlirtIsShownWithItsQuestionAndAcceptingRewards) {
  struct Case {
    // The action picks the flirt's text, while the outcome is the scripted draw that picks the
    // reward. Action 19 gives 40% health on a draw of 1 and 60% on a draw of 2.
    int action;
    int outcome;
    int32_t ceiling;
    const char* reward;
    std::function<void(PlayerRecord&)> expect;
  } cases[] = {
      {0, 0, 60, "You gain 1 esteem!", [](PlayerRecord& p) { p.selfEsteem += 1; }},
      {19, 1, 60, "You gain 40% health!", [](PlayerRecord& p) { p.health += 40; }},
      {19, 2, 60, "You gain 60% health!", [](PlayerRecord& p) { p.health += 60; }},
      {4, 3, 60, "You gain 1 hour of work!", [](PlayerRecord& p) { p.bonusHours += 1; }},
      {4, 4, 60, "You gain 2 hours of work!", [](PlayerRecord& p) { p.bonusHours += 2; }},
      {9, 5, 60, "You gain 10 hours experience!", [](PlayerRecord& p) { p.experienceHours += 10; }},
      // Past the host's work-hours ceiling the hours become health.
      {4, 3, 20, "You gain 10% health!", [](PlayerRecord& p) { p.health += 10; }},
      {4, 4, 21, "You gain 10% health!", [](PlayerRecord& p) { p.health += 10; }},
      {4, 3, 0, "You gain 10% health!", [](PlayerRecord& p) { p.health += 10; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reward);
    s.visit.hostSettings.workHoursCeiling = c.ceiling;
    // The visitor is not reset between cases, so the expected record is a copy of the current one
    // plus this case's reward. By the first lowered ceiling, bonusHours is already 1 + 2 = 3.
    PlayerRecord expected = s.visit.player;
    c.expect(expected);
    // Accepting adds one point of standing whatever the reward is.
    expected.standing = static_cast<int16_t>(expected.standing + 1);
    post(message("FLIRT", {Text(std::to_string(c.action))}));
    draws({c.outcome});
    press("a\r");
    startAtCommandPrompt();
    readMessages(s);
    EXPECT_EQ(bodyAt(0, 19), "A Flirt!  Keller " + std::string(FLIRT_RECEIVED_TEXTS[c.action]));
    EXPECT_EQ(bodyAt(0, 21), "Do you Accept or Reject : (A/R) :");
    EXPECT_EQ(bodyAt(1, 23), "You feel Great!  " + std::string(c.reward));
    EXPECT_EQ(prompts[0].cursorColumn(), 38);
    EXPECT_EQ(prompts[1].cursorColumn(), 41);  // back on the bottom bar's prompt
    // The answer has already gone to the flirter, so the prompt that follows offers no reply.
    EXPECT_EQ(rowAt(1, 18).find("[R]eply"), std::string::npos);
    EXPECT_EQ(s.visit.player, expected);
    EXPECT_EQ(waiting(SENDER), answerTo(c.action, 0));
    // Answers are appended to the sender's file, so it is removed to let the next case find its
    // own answer alone.
    std::filesystem::remove(messageFileName(SENDER));
  }
}

TEST_F(FlirtTest, RejectingCostsStandingEveryTimeAndTellsTheFlirter) {
  for (int time = 1; time <= 2; ++time) {
    post(message("FLIRT", {"7"}));
    press("R\r");
    startAtCommandPrompt();
    readMessages(s);
    EXPECT_EQ(bodyAt(1, 23), "Keller will be disappointed, but notified.");
    // Standing starts at 10 and is not reset, giving 9 after the first rejection and 8 after the
    // second.
    EXPECT_EQ(s.visit.player.standing, 10 - time);
  }
  EXPECT_EQ(waiting(SENDER), answerTo(7, 1) + answerTo(7, 1));
}

TEST_F(FlirtTest, TheFlirtersPromptColumnFollowsWhatComesNext) {
  post(message("FLIRT", {"1"}));
  post(message("MESSAGE", {"then this"}));
  draws({0});
  // A accepts the flirt, the first Enter moves on to the second message, and the last Enter leaves
  // it.
  press("A\r\r");
  readMessages(s);
  EXPECT_EQ(prompts[1].cursorColumn(), 32);  // For Next Message
}

// The visitor already has a partner, Rossi, when Keller's request arrives. Entry 2 of the table
// holds that request, and entry 0 belongs to an unrelated couple that must stay as it is.
class PartnerTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    PlayerRecord& p = s.visit.player;
    p.rank = 4;
    p.partnerName = "Rossi";
    p.partnerNumber = 9;
    PartnerTable table = PartnerTable::empty();
    table.entries[0].requesterName = "Someone";
    table.entries[0].partnerName = "Else";
    table.entries[2].requesterName = "Keller";
    // The pair 255, 255 is still unset. Accepting fills it with the visitor's rank and number,
    // giving 1, 2, 4, VISITOR; rejecting turns all four marks into 255.
    table.entries[2].marks = {1, 2, 255, 255};
    writeTable(table);
    FreshDataDirectory::write("Tnews.dat", "masthead\r\n");
    // The two marker files differ in letter case on purpose: an accepted request must remove both
    // spellings.
    FreshDataDirectory::touch("PartReq." + std::to_string(SENDER));
    FreshDataDirectory::touch("PARTREQ." + std::to_string(VISITOR));
  }
  static void writeTable(const PartnerTable& table) {
    // The buffer has the exact size of the file, so the encoded table fills PARTNER.DAT with
    // nothing before or after it.
    std::vector<uint8_t> bytes(PartnerTable::SIZE);
    table.encode(bytes);
    FreshDataDirectory::write("PARTNER.DAT", bytes);
  }
  // Reads the table back from disk, so the tests check what was saved and not a copy in memory.
  static PartnerTable table() {
    std::string bytes = FreshDataDirectory::read("PARTNER.DAT");
    EXPECT_EQ(bytes.size(), PartnerTable::SIZE);
    return PartnerTable::decode(
        ByteSpan(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  static std::string answer(const char* tagWord) {
    return testing::messageText(tagWord, "3/5/97", "Rookie", std::to_string(VISITOR), {});
  }
};

TEST_F(PartnerTest, AcceptingMakesThePartnershipInTheTableAndTheNewspaper) {
  post(message("PARTNER", {}));
  press("A\r");
  readMessages(s);
  EXPECT_EQ(bodyAt(0, 19), "Keller has requested you to become their partner!");
  EXPECT_EQ(bodyAt(1, 23), " Keller will be gleefully notified!");
  const PlayerRecord& p = s.visit.player;
  EXPECT_EQ(p.partnerName.text(), "Keller");
  EXPECT_EQ(p.partnerNumber, SENDER);
  EXPECT_EQ(p.partnerCount, 1);
  // Standing rises by 3 from 10, together with the first count in partnerCount.
  EXPECT_EQ(p.standing, 13);
  EXPECT_EQ(waiting(SENDER), answer("ACCPART"));
  PartnerTable t = table();
  EXPECT_EQ(t.entries[2].partnerName.text(), "Rookie");
  EXPECT_EQ(t.entries[2].marks, (std::array<uint8_t, 4>{1, 2, 4, VISITOR}));
  EXPECT_EQ(t.entries[0].partnerName.text(), "Else");
  EXPECT_NE(FreshDataDirectory::read("Tnews.dat")
                .find("`3  `*`!Keller `3and `!Rookie `3have become partners!\r\n"),
            std::string::npos);
  EXPECT_FALSE(FreshDataDirectory::exists("PartReq." + std::to_string(SENDER)));
  EXPECT_FALSE(FreshDataDirectory::exists("PARTREQ." + std::to_string(VISITOR)));
}

// A name copied into the player file, the partner table or the newspaper carries no control
// byte: every node shows it to its caller.
TEST_F(PartnerTest, ARequestersControlBytesReachNoSharedFile) {
  PartnerTable t = table();
  // The table and the message carry the same raw name, so the entry is still found; only the
  // copies written afterwards are cleaned. The escape byte becomes one dot: "Kel.[7mler".
  t.entries[2].requesterName = "Kel\x1B[7mler";
  writeTable(t);
  s.visit.player.alias = "Roo\x07kie";
  post(message("PARTNER", {}, "Kel\x1B[7mler"));
  press("A\r");
  readMessages(s);
  EXPECT_EQ(s.visit.player.partnerName.text(), "Kel.[7mler");
  EXPECT_EQ(table().entries[2].partnerName.text(), "Roo.kie");
  std::string news = FreshDataDirectory::read("Tnews.dat");
  EXPECT_NE(news.find("`!Kel.[7mler `3and `!Roo.kie `3have"), std::string::npos) << news;
  EXPECT_EQ(waiting(SENDER).find('\x07'), std::string::npos);

  // An incoming acceptance also copies its sender's name into the player record. The literal is
  // split because b is a hex digit and would otherwise be read as part of the \x07 escape.
  post(message("ACCPART", {},
               "Bo\x1B]0;x\x07"
               "b"));
  press("\r");
  readMessages(s);
  EXPECT_EQ(s.visit.player.partnerName.text(), "Bo.]0;x.b");
}

// A partner table that cannot be used ends the visit before any of the answer is written, so
// the requester and the visitor still agree.
TEST_F(PartnerTest, AnUnusableTableEndsTheAnswerBeforeItsFirstWrite) {
  // An empty file and one of 100 bytes are both too short to decode as a table.
  for (std::size_t size : {std::size_t{0}, std::size_t{100}}) {
    SCOPED_TRACE(size);
    FreshDataDirectory::write("PARTNER.DAT", std::string(size, '\0'));
    post(message("PARTNER", {}));
    // No Enter follows, because the program ends while the answer is being handled and no further
    // prompt comes.
    press("A");
    ProgramEnd end = testing::endingOf([&] { readMessages(s); });
    EXPECT_EQ(end.exitCode, ERROR_READ_PAST_END);
    EXPECT_EQ(s.visit.player.partnerName.text(), "Rossi");
    EXPECT_EQ(waiting(SENDER), "<missing>");
    EXPECT_EQ(FreshDataDirectory::read("Tnews.dat"), "masthead\r\n");
  }
}

TEST_F(PartnerTest, AThirdAcceptanceStillAnswersButChangesNoPoints) {
  // With the count already at 2, the partner is still replaced and Keller still gets the answer,
  // but standing stays at 10 and the count at 2.
  s.visit.player.partnerCount = 2;
  post(message("PARTNER", {}));
  press("A\r");
  readMessages(s);
  EXPECT_EQ(s.visit.player.standing, 10);
  EXPECT_EQ(s.visit.player.partnerCount, 2);
  EXPECT_EQ(s.visit.player.partnerName.text(), "Keller");
  EXPECT_EQ(waiting(SENDER), answer("ACCPART"));
}

TEST_F(PartnerTest, RejectingClearsTheRequestAndLeavesTheVisitorWithoutAPartner) {
  post(message("PARTNER", {}));
  press("r\r");
  readMessages(s);
  EXPECT_EQ(bodyAt(1, 23), " Keller will be reluctantly notified!");
  const PlayerRecord& p = s.visit.player;
  EXPECT_EQ(p.partnerName.text(), "");
  // Rejecting also drops the partner the visitor had before: the name, number and link of Rossi
  // are cleared, and standing falls from 10 to 9.
  EXPECT_EQ(p.partnerNumber, NO_PARTNER);
  EXPECT_EQ(p.partnerLink, NO_PARTNER);
  EXPECT_EQ(p.standing, 9);
  EXPECT_EQ(waiting(SENDER), answer("REJPART"));
  PartnerTable t = table();
  EXPECT_EQ(t.entries[2].requesterName.text(), "");
  EXPECT_EQ(t.entries[2].marks, (std::array<uint8_t, 4>{255, 255, 255, 255}));
  EXPECT_EQ(FreshDataDirectory::read("Tnews.dat"), "masthead\r\n");
  EXPECT_FALSE(FreshDataDirectory::exists("PartReq." + std::to_string(SENDER)));
}

TEST_F(PartnerTest, AnAnsweredRequestOffersNoReply) {
  post(message("PARTNER", {}));
  // The R is pressed at the prompt after the answer, where it would start a reply if one were
  // offered. Two prompts and a single waiting answer show that it did not.
  press("AR");
  readMessages(s);
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(waiting(SENDER), answer("ACCPART"));
}

TEST_F(PartnerTest, ARequestWithNoEntryInTheTableLeavesTheTableAsItWas) {
  // The raw bytes are compared, so even a rewrite that changed an unrelated entry would fail. The
  // newspaper must stay silent too.
  std::string before = FreshDataDirectory::read("PARTNER.DAT");
  post(message("PARTNER", {}, "Nobody"));
  press("A\r");
  readMessages(s);
  EXPECT_EQ(FreshDataDirectory::read("PARTNER.DAT"), before);
  EXPECT_EQ(FreshDataDirectory::read("Tnews.dat"), "masthead\r\n");
}

// Nodes updating the table at once lose none of each other's changes: each holds the table's
// lock from its load to its save.
TEST_F(PartnerTest, UpdatesFromSeveralProcessesAtOnceAreNeverLost) {
  constexpr int WRITERS = 4;
  constexpr int UPDATES = 50;
  PartnerTable start = PartnerTable::empty();
  // One mark serves as the shared counter. It is a single byte, and 4 writers with 50 updates each
  // reach 200, which still fits; raising either number could make it wrap and hide or fake a lost
  // update.
  start.entries[0].marks[0] = 0;
  writeTable(start);
  std::vector<pid_t> writers;
  for (int w = 0; w < WRITERS; ++w) {
    // Each child builds its own session, so the processes share nothing but the files in the data
    // directory.
    writers.push_back(testing::startChild([] {
      Session node{DoorPorts{&systemClock()}};  // real time: the other processes hold the locks
      for (int i = 0; i < UPDATES; ++i)
        updatePartnerTable(node, [](PartnerTable& t) { ++t.entries[0].marks[0]; });
    }));
    ASSERT_GT(writers.back(), 0);
  }
  // The counter is read only after every child has been checked for a clean finish; a total below
  // 200 would mean that two processes had loaded the same value and one save had overwritten the
  // other.
  for (pid_t pid : writers) EXPECT_TRUE(testing::finishedCleanly(pid));
  EXPECT_EQ(table().entries[0].marks[0], WRITERS * UPDATES);
  EXPECT_FALSE(FreshDataDirectory::exists("PARTNER.DAX"));
}

}  // namespace
}  // namespace cdy
