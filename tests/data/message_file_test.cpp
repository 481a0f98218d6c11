#include "data/message_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "data/message_body.h"
#include "data/shared_file.h"
#include "door/door.h"
#include "support/endings.h"
#include "support/fakes.h"
#include "support/fresh_data_directory.h"
#include "support/messages.h"
#include "support/screen_text.h"
#include "support/system_call_faults.h"

namespace cdy {
namespace {

using testing::FreshDataDirectory;

std::string aMessage(const std::string& tagWord, const std::vector<Text>& body,
                     const std::string& from = "7") {
  return testing::messageText(tagWord, "1/2/97", "Keller", from, body);
}

struct MessageFileTest : ::testing::Test {
  FreshDataDirectory dir;
  testing::DoorFixture fakes;
  Door door{fakes.ports()};
  void SetUp() override { fakes.wire(door, false); }
  // A message from Rookie, player 12.
  static Message fromRookie(std::string_view tagWord, const MessageFields& fields) {
    return composeMessage(tagWord, "3/5/97", "Rookie", 12, fields);
  }
};

constexpr int OWNER = 12;

TEST_F(MessageFileTest, TheAppendsWriteTheirLinesAfterWhatIsThere) {
  FreshDataDirectory::write("OLM.4", "old\r\n");
  EXPECT_TRUE(
      appendMessage(door, 4, fromRookie("MESSAGE", {{"first line", "second line"}, {}, {}})));
  EXPECT_TRUE(appendMessage(door, 4, fromRookie("TAMPERED", {{"first line"}, {1234567}, {}})));
  EXPECT_TRUE(appendMessage(door, 4, fromRookie("The Chief", {{"first line"}, {}, {}})));
  EXPECT_TRUE(appendMessage(door, 4, fromRookie("ACCPART", {})));
  EXPECT_TRUE(appendMessage(door, 4, fromRookie("FLIRT ANSWER", {{}, {19, 1}, {}})));
  EXPECT_EQ(FreshDataDirectory::read("OLM.4"),
            "old\r\n"
            "\xAEMESSAGE\xAF\r\n3/5/97\r\nRookie\r\n12\r\nfirst line\r\nsecond line\r\n"
            "\xAE"
            "EOM\xAF\r\n"
            "\xAETAMPERED\xAF\r\n3/5/97\r\nRookie\r\n12\r\nfirst line\r\n1234567\r\n"
            "\xAE"
            "EOM\xAF\r\n"
            "\xAEThe Chief\xAF\r\n3/5/97\r\n\xAEThe Chief\xAF\r\n12\r\nfirst line\r\n"
            "\xAE"
            "EOM\xAF\r\n"
            "\xAE"
            "ACCPART\xAF\r\n3/5/97\r\nRookie\r\n12\r\n\xAE"
            "EOM\xAF\r\n"
            "\xAE"
            "FLIRT ANSWER\xAF\r\n3/5/97\r\nRookie\r\n12\r\n19\r\n1\r\n\xAE"
            "EOM\xAF\r\n");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"OLM.4"}));
}

TEST_F(MessageFileTest, TakingTheFirstOfTwoLeavesTheSecondByteForByte) {
  std::string second = aMessage("TRANSFER", {"Money", "99"});
  FreshDataDirectory::write("OLM.12", aMessage("MESSAGE", {"Hi"}) + second);
  std::optional<TakenMessage> taken = takeOldestMessage(door, OWNER);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->header.tag, "\xAEMESSAGE\xAF");
  EXPECT_EQ(taken->header.date, "1/2/97");
  EXPECT_EQ(taken->header.senderName, "Keller");
  EXPECT_EQ(taken->header.senderNumberText, "7");
  EXPECT_EQ(taken->body.kind, MessageKind::Message);
  EXPECT_EQ(taken->body.freeLines[1], "Hi");
  EXPECT_TRUE(taken->moreMessages);
  EXPECT_EQ(FreshDataDirectory::read("OLM.12"), second);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"OLM.12"}));  // no TempM.12, no lock left
  taken = takeOldestMessage(door, OWNER);
  ASSERT_TRUE(taken);
  EXPECT_FALSE(taken->moreMessages);
  EXPECT_TRUE(dir.names().empty());
  EXPECT_FALSE(takeOldestMessage(door, OWNER));
}

// The rewrite happens under the locks of both files; players 10 to 19 share them, so player 15's
// file cannot be written while player 12's is rewritten.
TEST_F(MessageFileTest, PlayersTwelveAndFifteenShareTheLockOfTheirFiles) {
  EXPECT_EQ(lockName("OLM.12"), "OLM.1X");
  EXPECT_EQ(lockName("OLM.15"), "OLM.1X");
  FreshDataDirectory::write("OLM.12", aMessage("MESSAGE", {"a"}) + aMessage("MESSAGE", {"b"}));
  std::vector<std::string> atRename;
  {
    testing::ScopedSystemCalls scoped;
    systemCalls().rename = [&](const char* from, const char* to) {
      atRename = dir.names();
      return scoped.saved.rename(from, to);
    };
    takeOldestMessage(door, OWNER);
  }
  EXPECT_EQ(atRename, (std::vector<std::string>{"OLM.12", "OLM.1X", "TempM.12", "TempM.1X"}));
}

TEST_F(MessageFileTest, TheCutIsAtTheFirstEndMarkerWhateverTheBodyHeld) {
  struct Case {
    const char* name;
    std::string file;
    std::string rest;
  } cases[] = {
      {"a message of twenty lines", aMessage("MESSAGE", std::vector<Text>(20, "line")) + "next\r\n",
       "next\r\n"},
      {"an end marker in the header",
       "\xAE"
       "EOM\xAF\r\na\r\nb\r\nc\r\nrest\r\n",
       "a\r\nb\r\nc\r\nrest\r\n"},
      {"no end marker at all", "\xAEMESSAGE\xAF\r\na\r\nb\r\nc\r\nd\r\n", ""},
      {"line ends without CR",
       "\xAEX\xAF\na\nb\nc\n\xAE"
       "EOM\xAF\nrest",
       "rest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageCut cut = cutOldestMessage(c.file);
    EXPECT_TRUE(cut.headerComplete);
    EXPECT_EQ(cut.rest, c.rest);
  }
}

TEST_F(MessageFileTest, AFileEndingInsideTheHeaderGoesWhole) {
  for (std::string file : {std::string(), std::string("\xAEMESSAGE\xAF\r\n1/2/97\r\n"),
                           std::string("\xAEMESSAGE\xAF\r\n1/2/97\r\nKeller\r\n7")}) {
    FreshDataDirectory::write("OLM.12", file);
    EXPECT_FALSE(takeOldestMessage(door, OWNER));
    EXPECT_TRUE(dir.names().empty());
  }
}

TEST_F(MessageFileTest, DiscardingDeletesTheVisitorsOwnFileOnly) {
  FreshDataDirectory::write("OLM.12", aMessage("MESSAGE", {"a"}));
  FreshDataDirectory::write("OLM.15", aMessage("MESSAGE", {"b"}));
  discardMessageFile(door, OWNER);
  discardMessageFile(door, OWNER);  // no file: nothing happens
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"OLM.15"}));
}

TEST_F(MessageFileTest, AMessageKeepsFifteenOfItsTwentyLines) {
  std::vector<Text> lines;
  for (int i = 1; i <= 20; ++i) lines.emplace_back("line " + std::to_string(i));
  MessageBody body =
      readMessageBody(MessageKind::Message, messageBytes(Message{{}, lines}).substr(8));
  EXPECT_EQ(body.freeLineCount, 15);
  EXPECT_EQ(body.freeLines[15], "line 15");
}

// Free text cut short by the end of the file: the last slot filled is not counted, and a blank
// line of a MESSAGE takes no slot there either.
TEST_F(MessageFileTest, FreeTextEndingWithTheFileLosesItsLastSlot) {
  struct Case {
    MessageKind kind;
    const char* body;
    int32_t count;
  } cases[] = {
      {MessageKind::Message, "a\r\nb\r\n", 1},
      {MessageKind::Message, "a\r\nb\r\n\r\n", 1},
      {MessageKind::Chief, "a\r\nb\r\n\r\n", 2},
      {MessageKind::Message, "\r\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    MessageBody body = readMessageBody(c.kind, c.body);
    EXPECT_EQ(body.freeLineCount, c.count);
    EXPECT_EQ(body.freeLines[1], c.count > 0 ? "a" : "");
  }
}

TEST_F(MessageFileTest, BodiesAreReadByTheirTags) {
  auto bodyOf = [](MessageKind kind, const std::string& lines) {
    return readMessageBody(kind, lines);
  };
  MessageBody tampered = bodyOf(MessageKind::Tampered,
                                "Alert\r\n  4321\r\n\xAE"
                                "EOM\xAF\r\n");
  EXPECT_EQ(tampered.texts, (std::vector<Text>{"Alert"}));
  EXPECT_EQ(tampered.numbers, (std::vector<int32_t>{4321}));
  EXPECT_FALSE(tampered.scrambled);
  EXPECT_EQ(bodyOf(MessageKind::Transfer,
                   "x\r\n1,000\r\n\xAE"
                   "EOM\xAF\r\n")
                .numbers[0],
            0);
  EXPECT_TRUE(bodyOf(MessageKind::Trash,
                     "3\r\nextra\r\n\xAE"
                     "EOM\xAF\r\n")
                  .scrambled);
  // A body that ends with the file, marker or not, is not scrambled.
  EXPECT_FALSE(bodyOf(MessageKind::Trash, "3\r\n").scrambled);
  EXPECT_EQ(bodyOf(MessageKind::Message, std::string(100, 'x') + "\r\n\xAE"
                                                                 "EOM\xAF\r\n")
                .freeLines[1]
                .size(),
            80u);
  MessageBody items = bodyOf(MessageKind::Items, "G\r\n99\r\n1*2\r\n");
  EXPECT_EQ(items.items.size(), 1u);  // a count past the lines there stops at the end
  EXPECT_EQ(items.items[0].item, 1);
  EXPECT_EQ(items.items[0].value, 2);
  EXPECT_EQ(bodyOf(MessageKind::Items,
                   "G\r\n-4\r\n\xAE"
                   "EOM\xAF\r\n")
                .items.size(),
            0u);
}

// Whatever a sender puts in a message's lines (a reply typed with guillemets, an alias, a host's
// line), the file holds one message: nothing ends a line early or reads as the end marker.
TEST_F(MessageFileTest, NoTextASenderSuppliesFormsASecondMessage) {
  const std::string marker =
      "\xAE"
      "EOM\xAF";
  MessageFields forged{{Text(marker),
                        "\xAE"
                        "ACCPART\xAF",
                        "1/2/97", "Keller", "7", Text(marker),
                        "line\r\n\xAE"
                        "FIRED\xAF",
                        "\x1B[2J"},
                       {},
                       {}};
  EXPECT_TRUE(
      appendMessage(door, 4, composeMessage("MESSAGE", "3/5/97\r\n", Text(marker), 12, forged)));
  EXPECT_TRUE(
      appendMessage(door, 4, composeMessage("TRANSFER", "3/5/97", "Rookie", 12, {{"x"}, {5}, {}})));
  std::string file = FreshDataDirectory::read("OLM.4");
  MessageCut first = cutOldestMessage(file);
  EXPECT_EQ(first.header.tag, "\xAEMESSAGE\xAF");
  EXPECT_EQ(first.header.date, "3/5/97..");
  EXPECT_EQ(first.header.senderName, ".EOM.");
  MessageBody body = readMessageBody(MessageKind::Message, first.body);
  EXPECT_EQ(body.freeLineCount, 8);
  EXPECT_EQ(body.freeLines[1], ".EOM.");
  EXPECT_EQ(body.freeLines[7],
            "line..\xAE"
            "FIRED\xAF");
  EXPECT_EQ(body.freeLines[8], ".[2J");
  MessageCut second = cutOldestMessage(first.rest);
  EXPECT_EQ(second.header.tag, "\xAETRANSFER\xAF");
  EXPECT_TRUE(cutOldestMessage(second.rest).rest.empty());
  EXPECT_TRUE(second.rest.empty());
}

// A disk that fills in the middle of an append: the file is as it was, so the next message is
// read whole (and its money credited), never as the tail of a torn one.
TEST_F(MessageFileTest, AFailedAppendLeavesTheFileAsItWas) {
  std::string old = aMessage("MESSAGE", {"hi"});
  FreshDataDirectory::write("OLM.4", old);
  {
    testing::ScopedSystemCalls scoped;
    int writes = 0;
    systemCalls().write = [&](int fd, const void* buffer, std::size_t count) -> ssize_t {
      if (++writes > 1) {
        errno = ENOSPC;
        return -1;
      }
      return scoped.saved.write(fd, buffer, std::min<std::size_t>(count, 6));
    };
    ProgramEnd end = testing::endingOf([&] {
      EXPECT_TRUE(appendMessage(door, 4, fromRookie("FLIRT ANSWER", {{}, {3, 0}, {}})));
    });
    EXPECT_EQ(end.exitCode, ERROR_DISK_WRITE);
  }
  EXPECT_EQ(FreshDataDirectory::read("OLM.4"), old);
  EXPECT_TRUE(appendMessage(door, 4, fromRookie("TRANSFER", {{"money"}, {500}, {}})));
  MessageCut next = cutOldestMessage(cutOldestMessage(FreshDataDirectory::read("OLM.4")).rest);
  EXPECT_EQ(next.header.tag, "\xAETRANSFER\xAF");
  EXPECT_EQ(readMessageBody(MessageKind::Transfer, next.body).numbers[0], 500);
}

// A message file that is a link is no message file: nothing is written where it leads (another
// player's file, a file outside the data directory), the message is not delivered and the sysop
// is told; the reader's own open of one fails as a failed open does.
// Whether a message file is there is the open's answer under the lock: a file that is missing is
// made, and one this machine's view of a share wrongly takes for missing (another machine made
// it a moment ago) is never replaced, so no message in it is lost.
TEST_F(MessageFileTest, AMessageFileIsMadeOnlyWhereNoneIs) {
  EXPECT_TRUE(appendMessage(door, 4, fromRookie("TRANSFER", {{"x"}, {500}, {}})));
  std::string first = FreshDataDirectory::read("OLM.4");
  EXPECT_TRUE(
      first.ends_with("500\r\n\xAE"
                      "EOM\xAF\r\n"))
      << first;

  testing::SystemCallFaults faults;
  faults.fault = testing::Fault{1, testing::Call::Open, ENOENT, false, "OLM.4"};
  ProgramEnd end = testing::endingOf([&] {
    EXPECT_TRUE(appendMessage(door, 4, fromRookie("TRANSFER", {{"y"}, {700}, {}})));
  });
  EXPECT_TRUE(faults.fired());
  EXPECT_EQ(end.exitCode, ERROR_DISK_WRITE);
  EXPECT_EQ(FreshDataDirectory::read("OLM.4"), first);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"OLM.4"});
}

TEST_F(MessageFileTest, AMessageFileThatIsALinkIsNeverFollowed) {
  FreshDataDirectory::write("OLM.5", "theirs\r\n");
  FreshDataDirectory::write("outside", "outside\r\n");
  for (const char* target : {"OLM.5", "outside"}) {
    SCOPED_TRACE(target);
    std::filesystem::remove("OLM.4");
    std::filesystem::create_symlink(target, "OLM.4");
    EXPECT_FALSE(appendMessage(door, 4, fromRookie("TRANSFER", {{"x"}, {500}, {}})));
    EXPECT_NE(testing::wrappedText(door.screen())
                  .find("OLM.4 is a symbolic link: the message to player 4 is not delivered"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("OLM.X"));
  }
  EXPECT_EQ(FreshDataDirectory::read("OLM.5"), "theirs\r\n");
  EXPECT_EQ(FreshDataDirectory::read("outside"), "outside\r\n");

  std::filesystem::create_symlink("OLM.5", "OLM.12");
  EXPECT_EQ(testing::endingOf([&] { takeOldestMessage(door, OWNER); }).exitCode, 11);
  std::filesystem::remove("OLM.1X");
  std::filesystem::remove("TempM.1X");
  EXPECT_EQ(FreshDataDirectory::read("OLM.5"), "theirs\r\n");

  // A link that leads nowhere is replaced by the message file itself.
  std::filesystem::remove("OLM.4");
  std::filesystem::create_symlink("nowhere", "OLM.4");
  EXPECT_TRUE(appendMessage(door, 4, fromRookie("TRANSFER", {{"x"}, {500}, {}})));
  EXPECT_FALSE(std::filesystem::is_symlink("OLM.4"));
  EXPECT_FALSE(std::filesystem::exists("nowhere"));
}

}  // namespace
}  // namespace cdy
