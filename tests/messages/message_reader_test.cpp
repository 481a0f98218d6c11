/*
 * Runs readMessages against message files laid down on disk and judges it by what the caller saw
 * and what was saved. Each test posts messages to the visitor's file and queues the keys that will
 * answer the prompts before it calls the reader, because the call runs through the whole file.
 * Afterwards it looks at the screens kept in `prompts`, at the visitor's record in memory and in
 * the player file, and at which message files are left. One table takes many tags through the same
 * steps; the other tests cover paging, replies, damaged files and number limits.
 */
#include "messages/message_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/partner_table.h"
#include "door/output.h"
#include "reader_fixture.h"
#include "support/messages.h"

namespace cdy {
namespace {

using testing::FreshDataDirectory;
using testing::ReaderTest;
using testing::SENDER;
using testing::VISITOR;

using Rows = std::vector<std::string>;

// Takes the item's name from the game's own table, so the expected rows follow that table and not
// a copied spelling.
std::string item(int number) { return itemName(number).str(); }

// One message and all that must come of it. The body holds the lines between header and end
// marker, so a tag that needs no text has an empty one.
struct TagCase {
  const char* tagWord;
  std::vector<Text> body;
  const char* keys;                           // the answers, then Enter
  Rows shown;                                 // the window's rows at the last prompt
  bool named;                                 // the sender's name in the title bar
  bool reply;                                 // the Reply label
  std::function<void(PlayerRecord&)> expect;  // the record's fields, as changed
};

const std::vector<TagCase>& tagCases() {
  static const std::vector<TagCase> cases = {
      {"TRANSFER",
       {"Here is some money", "1500"},
       "\r",
       {"Here is some money"},
       true,
       true,
       [](PlayerRecord& p) { p.bankedMoney = 2500; }},
      {"TAMPERED",
       {"Someone broke into your account", "-250"},
       "\r",
       {"Someone broke into your account"},
       false,
       true,
       [](PlayerRecord& p) { p.bankedMoney = 750; }},
      {"FLIRT ANSWER",
       {"3", "0"},
       "\r",
       {"Keller has accepted your request of a Warm Hug."},
       true,
       true,
       [](PlayerRecord&) {}},
      {"FLIRT ANSWER",
       {"12", "1"},
       "\r",
       {"Keller has rejected your request to Trash Talk Them."},
       true,
       true,
       [](PlayerRecord&) {}},
      {"MESSAGE",
       {"Hello there", "", "   ", "See you"},
       "\r",
       {"Hello there", "", "See you"},
       true,
       true,
       [](PlayerRecord&) {}},
      {"The Chief",
       {"Roll call", "", "at noon"},
       "\r",
       {"Roll call", "", "at noon"},
       true,
       false,
       [](PlayerRecord&) {}},
      {"FIRED",
       {},
       "\r",
       {"Sorry, but I had to fire you!  No hard feelings ok?"},
       true,
       true,
       [](PlayerRecord& p) {
         // The loop gives the visitor partner Rossi, number 9, beforehand, so clearing these
         // fields is a visible change.
         p.partnerName = "";
         p.partnerNumber = NO_PARTNER;
         p.partnerLink = NO_PARTNER;
       }},
      {"DPARTNER",
       {},
       "\r",
       {"I'm sorry, but I've been deleted from the game!"},
       true,
       false,
       [](PlayerRecord&) {}},
      {"PBONUS",
       {"A fine arrest!", "4", "Keep it up", "7"},
       "\r",
       {"A fine arrest!", "Keep it up"},
       true,
       false,
       [](PlayerRecord& p) {
         // The body pairs each text with a number: esteem 20 + 4 = 24 and experience 50 + 7 = 57.
         // The numbers themselves are not among the rows shown.
         p.selfEsteem = 24;
         p.experienceHours = 57;
       }},
      {"MWANTED",
       {"You made the list"},
       "\r",
       {"You made the list"},
       true,
       false,
       [](PlayerRecord& p) { p.mostWanted = 1; }},
      {"PITEMS",
       {"Some gifts", "2", "12*500", "3*1200"},
       "\r",
       {"Some gifts", item(12) + "$500", item(3) + "$1,200"},
       true,
       true,
       [](PlayerRecord& p) {
         // The first body number, 2, is the count of gifts; each gift is "item*value". With all
         // pockets empty they fill from index 0 in the order given.
         p.pocketItems[0] = 12;
         p.pocketItemValues[0] = 500;
         p.pocketItems[1] = 3;
         p.pocketItemValues[1] = 1200;
       }},
      {"TRASH",
       {"11"},
       "\r",
       {"You have been TRASHED!", "", "Someone stuck their tongue out at you!"},
       true,
       true,
       [](PlayerRecord& p) { p.selfEsteem = 17; }},
      {"SABOTAGE",
       {"3"},
       "\r",
       {"  You have been accused of beating up some punks.  You have to spend",
        "  3 hours explaining your innocence to the Chief!"},
       false,
       true,
       [](PlayerRecord& p) {
         // The loop starts the visitor at 1 hour used, so 1 + 3 = 4, while the total starts at 0
         // and becomes 3.
         p.hoursUsed = 4;
         p.hoursUsedTotal = 3;
       }},
      {"VREAL",
       {"Well done, officer", "The mayor thanks you"},
       "\r",
       {"Well done, officer", "The mayor thanks you"},
       false,
       false,
       [](PlayerRecord& p) {
         // This message carries no numbers: both fields rise by a fixed 5, from 50 to 55 and from
         // 20 to 25.
         p.experienceHours = 55;
         p.selfEsteem = 25;
       }},
      {"ACCPART",
       {},
       "\r",
       {"Keller has accepted your partner request!"},
       true,
       false,
       [](PlayerRecord& p) {
         // The name and number come from the message's header and replace Rossi and 9. The link is
         // expected to stay as it was.
         p.partnerName = "Keller";
         p.partnerNumber = SENDER;
       }},
      {"REJPART",
       {},
       "\r",
       {"Keller has rejected your partner request!"},
       true,
       false,
       [](PlayerRecord& p) {
         // A rejection clears the partner fields just as FIRED does, here even though the partner
         // on record was Rossi and not the sender.
         p.partnerName = "";
         p.partnerNumber = NO_PARTNER;
         p.partnerLink = NO_PARTNER;
       }},
  };
  return cases;
}

// Adds nothing to the fixture; it gives the table a suite name of its own.
class TagTableTest : public ReaderTest {};

TEST_F(TagTableTest, EachTagAppliesItsEffectAndShowsItsLines) {
  for (const TagCase& c : tagCases()) {
    SCOPED_TRACE(std::string(c.tagWord) + " " + (c.body.empty() ? "" : c.body[0].str()));
    // A reference, so the reader works on the same record that the lines below set up, compare and
    // reset.
    PlayerRecord& p = s.visit.player;
    p.hoursAllowed = 10;
    p.hoursUsed = 1;
    p.partnerName = "Rossi";
    p.partnerNumber = 9;
    // Copied before the reader runs and then changed only by the case's own function. Comparing
    // whole records therefore also catches a tag that touches a field it should leave alone.
    PlayerRecord expected = p;
    c.expect(expected);
    post(message(c.tagWord, c.body));
    press(c.keys);
    startAtCommandPrompt();
    readMessages(s);
    EXPECT_EQ(bodyRowsAt(prompts.size() - 1), c.shown);
    std::string title = rowAt(prompts.size() - 1, 18);
    EXPECT_EQ(title.find("Keller") != std::string::npos, c.named) << title;
    EXPECT_EQ(title.find("[R]eply") != std::string::npos, c.reply) << title;
    EXPECT_NE(title.find("12/24/96"), std::string::npos) << title;
    EXPECT_EQ(p, expected);
    // The file must match even for tags that change nothing. The TAMPERED case leaves 750 in the
    // file, and the FLIRT ANSWER after it expects 1000 again, which holds only if the reader saves
    // the record regardless.
    EXPECT_EQ(savedVisitor(), expected);
    EXPECT_EQ(waiting(), "<missing>");
    EXPECT_EQ(s.door.input().chat(), 0);
    // The window is gone and the menu's prompt is back on row 15.
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(s.door.screen().cursorRow(), 15);
    // Decoding zero bytes wipes every field the case may have changed; the lines after it restore
    // the figures the next case counts from, such as 1000 banked and 20 esteem. Without this,
    // effects would add up from case to case.
    p = PlayerRecord::decode(std::vector<uint8_t>(PlayerRecord::SIZE));
    p.alias = "Rookie";
    p.playerNumber = VISITOR;
    p.selfEsteem = 20;
    p.experienceHours = 50;
    p.bankedMoney = 1000;
    p.pocketItems.fill(EMPTY_POCKET);
  }
}

TEST_F(ReaderTest, TheWindowFramesTheMessageWithTitleAndBottomBar) {
  post(message("MESSAGE", {"Hello"}));
  press("\r");
  readMessages(s);
  std::string title = rowAt(0, 18);
  EXPECT_EQ(title.substr(0, 3), "  \xDC");
  // Two blanks and then 77 columns of bar, from column 3 to column 79.
  EXPECT_EQ(title.size(), 79u);
  // The name and date are centred: 38 - 15 / 2 = 31 bars before them, the Reply label over
  // the first of them.
  EXPECT_EQ(title.substr(2),
            "\xDC[R]eply" + std::string(23, '\xDC') + "Keller 12/24/96" + std::string(31, '\xDC'));
  EXPECT_EQ(rowAt(0, 19).substr(0, 3), "  \xDB");
  // The string counts from 0 and the screen from 1, so index 78 is column 79, the right frame.
  EXPECT_EQ(rowAt(0, 19)[78], '\xDB');
  // 35 + 7 + 35 = 77, the same width as the title bar above.
  EXPECT_EQ(rowAt(0, 24), "  " + std::string(35, '\xDF') + "<ENTER>" + std::string(35, '\xDF'));
}

// The window has five body rows, 19 to 23, so seven lines need two pages and one Enter for each.
// With two lines still to come, the first page has no reply label yet.
TEST_F(ReaderTest, SevenLinesArePagedFiveThenTwoWithTheReplyLabelOnTheSecondPage) {
  post(message("MESSAGE", {"1", "2", "3", "4", "5", "6", "7"}));
  press("\r\r");
  readMessages(s);
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(bodyRowsAt(0), (Rows{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(rowAt(0, 18).find("[R]eply"), std::string::npos);
  EXPECT_NE(rowAt(0, 24).find("<ENTER> To Continue"), std::string::npos);
  EXPECT_EQ(bodyRowsAt(1), (Rows{"6", "7"}));
  EXPECT_NE(rowAt(1, 18).find("[R]eply"), std::string::npos);
  EXPECT_NE(rowAt(1, 24).find("<ENTER>"), std::string::npos);
  EXPECT_EQ(rowAt(1, 24).find("To Continue"), std::string::npos);
}

TEST_F(ReaderTest, SixLinesShowTheReplyLabelOnBothPagesButReplyOnlyOnTheLast) {
  post(message("MESSAGE", {"1", "2", "3", "4", "5", "6"}));
  post(message("MESSAGE", {"next"}));
  // R on the first page only turns the page; on the second it opens the reply.
  press("rR");
  // After R has opened the editor: the text, ESC to save it, Enter at the prompt that follows, and
  // Enter for the second message.
  press("ok\x1b\r\r");
  readMessages(s);
  // One prompt for each of the seven keys: 0 and 1 are the two pages, 2 to 4 the editor, 5 the
  // prompt after saving and 6 the next message.
  ASSERT_EQ(prompts.size(), 7u);
  EXPECT_NE(rowAt(0, 18).find("[R]eply"), std::string::npos);
  EXPECT_EQ(bodyRowsAt(1), (Rows{"6"}));
  EXPECT_NE(rowAt(1, 18).find("[R]eply"), std::string::npos);
  EXPECT_NE(rowAt(1, 24).find("<ENTER> For Next Message"), std::string::npos);
  EXPECT_NE(rowAt(2, 18).find("ESC To Save"), std::string::npos);
  EXPECT_EQ(bodyRowsAt(6), (Rows{"next"}));
  EXPECT_NE(waiting(SENDER).find("\r\nok\r\n"), std::string::npos);
}

TEST_F(ReaderTest, AReplyGoesToTheSenderAsAMessage) {
  post(message("TRANSFER", {"For you", "20"}));
  // R opens the editor, the carriage return inside the text starts a second line, ESC saves, and
  // the last Enter leaves the message.
  press(
      "R"
      "Thanks a lot\rsee you\x1b"
      "\r");
  readMessages(s);
  // The header is turned round: the visitor's alias and number now stand as the sender's, and the
  // date is that of this visit, not the 12/24/96 of the message answered.
  EXPECT_EQ(waiting(SENDER),
            testing::messageText("MESSAGE", "3/5/97", "Rookie", "3", {"Thanks a lot", "see you"}));
  EXPECT_NE(rowAt(prompts.size() - 1, 24).find("Message Sent"), std::string::npos);
}

// The abort counts only when it is the last line typed, in either case of the letter.
TEST_F(ReaderTest, AReplyTakenBackWithSlashAIsNotSent) {
  struct Case {
    const char* keys;
    bool sent;
  } cases[] = {
      {"hello\r/A\x1b", false},
      {"/a\x1b", false},
      {"/A\rstill here\x1b", true},  // text after the abort line sends both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Each case must start with no file for the sender, or a reply sent earlier would pass for
    // this one's.
    FreshDataDirectory::write(messageFileName(SENDER), "");
    std::filesystem::remove(messageFileName(SENDER));
    post(message("MESSAGE", {"Hi"}));
    press("R");
    press(c.keys);
    press("\r");
    startAtCommandPrompt();
    readMessages(s);
    EXPECT_EQ(waiting(SENDER) != "<missing>", c.sent);
    EXPECT_EQ(rowAt(prompts.size() - 1, 24).find("Aborted") != std::string::npos, !c.sent);
  }
  // The file left by the last case: the abort line went out as ordinary text along with the line
  // after it.
  EXPECT_NE(waiting(SENDER).find("\r\n/A\r\nstill here\r\n"), std::string::npos);
}

// Without a reply, R goes on like Enter.
TEST_F(ReaderTest, NoReplyIsOfferedForAPlayersOwnMessageOrAMostWantedNotice) {
  // Posted under the visitor's own number, which makes it a note to himself.
  post(message("MESSAGE", {"a note to myself"}, "Rookie", VISITOR));
  post(message("MWANTED", {"Wanted"}));
  press("Rr");
  readMessages(s);
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(rowAt(0, 18).find("[R]eply"), std::string::npos);
  EXPECT_EQ(rowAt(0, 18).find("Rookie"), std::string::npos);  // the date alone
  // The first R brought up the second message and not an editor.
  EXPECT_EQ(bodyRowsAt(1), (Rows{"Wanted"}));
  EXPECT_EQ(rowAt(1, 18).find("[R]eply"), std::string::npos);
  EXPECT_EQ(waiting(VISITOR), "<missing>");
  EXPECT_EQ(waiting(SENDER), "<missing>");
}

// A zero leaves out the text paired with it, while the other pair still counts: 50 + 2 = 52 hours.
TEST_F(ReaderTest, ABonusWithNoEsteemShowsOnlyItsSecondText) {
  post(message("PBONUS", {"Esteem for you", "0", "Hours for you", "2"}));
  press("\r");
  readMessages(s);
  EXPECT_EQ(bodyRowsAt(0), (Rows{"Hours for you"}));
  EXPECT_EQ(s.visit.player.experienceHours, 52);
}

TEST_F(ReaderTest, ItemsBeyondTheFreePocketsMustHaveBeenStolen) {
  PlayerRecord& p = s.visit.player;
  // Nine pockets are full and one is free, so only the first gift, item 10, finds a place, at
  // index 9.
  p.pocketItems = {1, 2, 3, 4, 5, 6, 7, 8, 9, EMPTY_POCKET};
  // The count of 4 includes item 61, so a number that names no item still uses up its entry.
  post(message("PITEMS", {"Gifts", "4", "10*5", "11*6", "61*7", "12*7000"}));
  press("\r");
  readMessages(s);
  // Item 61 does not exist and is passed over.
  EXPECT_EQ(bodyRowsAt(0), (Rows{"Gifts", item(10) + "$5", item(11) + "$6 must have been stolen!",
                                 item(12) + "$7,000 must have been stolen!"}));
  EXPECT_EQ(p.pocketItems[9], 10);
  EXPECT_EQ(p.pocketItemValues[9], 5);
}

// At 2 the esteem stays 2; at 3 it falls to 0, so the loss cannot take it below zero here.
TEST_F(ReaderTest, TrashCostsThreeEsteemOnlyAboveTwo) {
  for (int esteem : {2, 3}) {
    s.visit.player.selfEsteem = static_cast<int16_t>(esteem);
    post(message("TRASH", {"0"}));
    press("\r");
    readMessages(s);
    EXPECT_EQ(s.visit.player.selfEsteem, esteem == 2 ? 2 : 0);
  }
}

// With 1 of 10 hours used the table's sabotage applies; with 6 of 10 used this one does not. The
// sabotage itself is used up, but the message behind it must stay in the file.
TEST_F(ReaderTest, ASabotageThatDoesNotApplyEndsTheReaderAndLeavesTheNextMessage) {
  PlayerRecord& p = s.visit.player;
  p.hoursAllowed = 10;
  p.hoursUsed = 6;
  std::string next = message("MESSAGE", {"read me later"});
  post(message("SABOTAGE", {"2"}) + next);
  readMessages(s);
  // No key was queued, and none may be asked for.
  EXPECT_TRUE(prompts.empty());
  EXPECT_EQ(waiting(), next);
  EXPECT_EQ(p.hoursUsed, 6);
  EXPECT_EQ(s.door.input().chat(), 0);
  // A second call finds the kept message and shows it as usual.
  press("\r");
  readMessages(s);
  EXPECT_EQ(bodyRowsAt(0), (Rows{"read me later"}));
}

TEST_F(ReaderTest, DamagedFilesAreDeletedOrSkippedWithoutShowingThem) {
  // In the last file \xAE stands in a literal of its own because E is a hex digit: written
  // together with EOM, the escape would run on into the E.
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"only a tag line", "\xAEMESSAGE\xAF\r\n"},
      {"ends inside the header", "\xAEMESSAGE\xAF\r\n1/1/97\r\nKeller\r\n"},
      {"header then nothing", "\xAEMESSAGE\xAF\r\n1/1/97\r\nKeller\r\n7\r\n"},
      {"a partner request from no player", message("PARTNER", {}, "Keller", 300)},
      {"a flirt with no such action", message("FLIRT", {"20"})},
      {"a flirt answer with no such action", message("FLIRT ANSWER", {"-1", "0"})},
      {"a trash with no such action", message("TRASH", {"256"})},
      {"an unknown tag",
       "\xAEPOSTCARD\xAF\r\n1/1/97\r\nKeller\r\n7\r\nWish you were here\r\n"
       "\xAE"
       "EOM\xAF\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    post(c.file);
    readMessages(s);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(waiting(), "<missing>");
    EXPECT_EQ(s.door.input().chat(), 0);
  }
  // 300 cut down to one byte is 44, so a player number that lost its high bits would leave an
  // answer in player 44's file.
  EXPECT_EQ(waiting(300 % 256), "<missing>");
  EXPECT_EQ(waiting(SENDER), "<missing>");  // no answer to a flirt that was not shown
}

TEST_F(ReaderTest, AScrambledBodyIsSkippedWithItsEffectAndTheNextMessageShown) {
  // The line too many keeps the text off the screen, but the amount has been read and still
  // counts: 1000 + 300 = 1300.
  post(message("TRANSFER", {"Money", "300", "an extra line"}));
  post(message("MESSAGE", {"after it"}));
  press("\r");
  readMessages(s);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(bodyRowsAt(0), (Rows{"after it"}));
  EXPECT_EQ(s.visit.player.bankedMoney, 1300);
  EXPECT_EQ(waiting(), "<missing>");
}

// A last message that is not shown still closes the window, and what it did is saved.
TEST_F(ReaderTest, ALastMessageNotShownClosesTheWindowAndSavesItsEffect) {
  post(message("MESSAGE", {"shown"}));
  post(message("TRANSFER", {"Money", "300", "an extra line"}));
  press("\r");
  readMessages(s);
  ASSERT_EQ(prompts.size(), 1u);
  // The first message promised another, because the reader could not yet tell that the second had
  // nothing to show.
  EXPECT_NE(rowAt(0, 24).find("For Next Message"), std::string::npos);
  EXPECT_EQ(row(18), "");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(savedVisitor().bankedMoney, 1300);
}

TEST_F(ReaderTest, AMessageWithOnlyItsEndMarkerWasScrambledAndLost) {
  // No line at all before the end marker: the reader puts its own sentence in place of the text.
  post(message("MESSAGE", {}));
  press("\r");
  readMessages(s);
  EXPECT_EQ(bodyRowsAt(0), (Rows{"Oh oh!  Seems as though this message was scrambled and lost!"}));
}

// The bank goes from 2,000,000,000 to the top at 2,147,483,647, then to -1, then one below the
// lowest value, where it stops. That is why two TAMPERED messages are needed. Esteem would reach
// 62,000 and experience -39,950, both outside 16 bits.
TEST_F(ReaderTest, MoneyAndHoursStopAtTheirFieldsLimits) {
  PlayerRecord& p = s.visit.player;
  p.bankedMoney = 2'000'000'000;
  p.hoursAllowed = 10;
  p.selfEsteem = 32'000;
  post(message("TRANSFER", {"Rich", "2000000000"}));
  post(message("TAMPERED", {"Poor", "-2147483648"}));
  post(message("TAMPERED", {"Poorer", "-2147483648"}));
  post(message("PBONUS", {"a", "30000", "b", "-40000"}));
  post(message("SABOTAGE", {"2000000000"}));
  press("\r\r\r\r\r");
  readMessages(s);
  EXPECT_EQ(p.bankedMoney, INT32_MIN);
  EXPECT_EQ(p.selfEsteem, INT16_MAX);
  EXPECT_EQ(p.experienceHours, INT16_MIN);
  EXPECT_EQ(p.hoursUsed, INT16_MAX);
  EXPECT_EQ(p.hoursUsedTotal, INT16_MAX);
}

// The sum is 4,000,000,000, which wrapped to 32 bits would be -294,967,296.
TEST_F(ReaderTest, AWrappedBalanceWouldHaveTurnedARichPlayerPoor) {
  s.visit.player.bankedMoney = 2'000'000'000;
  post(message("TRANSFER", {"Rich", "2000000000"}));
  press("\r");
  readMessages(s);
  EXPECT_EQ(s.visit.player.bankedMoney, INT32_MAX);
}

// Two intruders paid in the room a balance near the limit had left: what does not fit the bank
// goes to the pocket, so the money is all still there.
TEST_F(ReaderTest, MoneyThatDoesNotFitTheBankGoesToThePocket) {
  PlayerRecord& p = s.visit.player;
  p.bankedMoney = INT32_MAX - 100;
  p.pocketMoney = 10;
  post(message("TAMPERED", {"first", "100"}));
  post(message("TAMPERED", {"second", "50"}));
  press("\r\r");
  readMessages(s);
  // The first 100 fill the bank exactly, so all of the next 50 go to the pocket: 10 + 50 = 60.
  EXPECT_EQ(p.bankedMoney, INT32_MAX);
  EXPECT_EQ(p.pocketMoney, 60);
  p.bankedMoney = INT32_MIN + 5;
  post(message("TRANSFER", {"debt", "-8"}));
  press("\r");
  readMessages(s);
  EXPECT_EQ(p.bankedMoney, INT32_MIN);
  // The same at the lower end: 5 of the 8 still fit the bank and the other 3 come out of the
  // pocket, 60 - 3 = 57.
  EXPECT_EQ(p.pocketMoney, 57);
}

TEST_F(ReaderTest, ControlBytesOfAMessageNeverReachTheTerminal) {
  post(message("MESSAGE", {"`9Hi\x1b[2J there\x07", "\x1b]0;owned\x07"}, "Kel\x1b[31mler"));
  press("\r");
  readMessages(s);
  std::string sent = fakes.port.sent;
  // The door sends escape sequences of its own, so the test looks for the message's sequences and
  // not for any ESC at all.
  EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(sent.find("\x1b]0"), std::string::npos);
  EXPECT_EQ(sent.find('\x07'), std::string::npos);
  // ESC and BEL each turn into a dot, and what followed them stays as plain text.
  EXPECT_EQ(bodyRowsAt(0), (Rows{"Hi.[2J there.", ".]0;owned."}));
  EXPECT_NE(rowAt(0, 18).find("Kel.[31mler"), std::string::npos);
  // The colour code still works: the line is shown in colour 9 (light blue).
  EXPECT_EQ(prompts[0].cellAt(4, 19).attr & 0x0F, 9);
}

TEST_F(ReaderTest, ALineWiderThanTheWindowIsCutAtItsRightFrame) {
  std::string wide = "`9" + std::string(70, 'a') + "`!" + std::string(10, 'b');
  post(message("MESSAGE", {wide, "next"}));
  press("\r");
  readMessages(s);
  // The body is 75 columns wide, 4 to 78. Colour codes take no room, so 70 a's leave space for 5
  // of the 10 b's.
  EXPECT_EQ(bodyRowsAt(0), (Rows{std::string(70, 'a') + "bbbbb", "next"}));
  EXPECT_EQ(rowAt(0, 19)[78], '\xDB');
  EXPECT_EQ(rowAt(0, 20).substr(0, 7), "  \xDBnext");
}

TEST_F(ReaderTest, ASendersNameTooLongForTheTitleBarIsCutAtTheFrame) {
  post(message("MWANTED", {"wanted"}, std::string(255, 'N')));  // no reply label
  press("\r");
  readMessages(s);
  std::string title = rowAt(0, 18);
  // The bar has 77 columns and the blank with the date takes 9, leaving 68 for the name: the name
  // is cut and the date kept whole.
  EXPECT_EQ(title, "  " + std::string(68, 'N') + " 12/24/96");  // ending at column 79
  EXPECT_EQ(screenAt(0).cellAt(80, 18).ch, ' ');
}

// The bottom bar announces a next message only while one is left in the file.
TEST_F(ReaderTest, SeveralMessagesShareTheWindowUntilTheLast) {
  post(message("MESSAGE", {"first"}));
  post(message("MESSAGE", {"second"}));
  press("\r\r");
  readMessages(s);
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_NE(rowAt(0, 24).find("<ENTER> For Next Message"), std::string::npos);
  EXPECT_EQ(bodyRowsAt(1), (Rows{"second"}));
  EXPECT_EQ(rowAt(1, 24).find("Next Message"), std::string::npos);
}

}  // namespace
}  // namespace cdy
