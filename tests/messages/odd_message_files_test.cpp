// Something other than a message file in the place of the visitor's message file, its work copy
// or its journal (a directory, a FIFO, a link): the sysop is told once, the visit goes on without
// messages, and nothing hangs, crashes or ends the visit.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "data/message_journal.h"
#include "messages/reader_fixture.h"
#include "support/screen_text.h"

namespace cdy {
namespace {

using testing::FreshDataDirectory;
using testing::ReaderTest;
using testing::VISITOR;

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(ReaderTest, AnOddMessageFileOrWorkCopyKeepsTheMessagesForAnotherVisit) {
  struct {
    const char* what;
    std::function<void()> make;
    const char* notice;
  } const cases[] = {
      {"a FIFO for the file", [] { ASSERT_EQ(::mkfifo("OLM.3", 0666), 0); },
       "OLM.3 is a FIFO: no messages are read this visit; remove it or move it away."},
      {"a directory for the file", [] { std::filesystem::create_directory("OLM.3"); },
       "OLM.3 is a directory: no messages are read this visit; remove it or move it away."},
      {"a directory for the work copy",
       [] {
         post(message("TRANSFER", {"gift", "1000"}));
         post(message("TRANSFER", {"gift", "5"}));
         std::filesystem::create_directory("TempM.3");
       },
       "TempM.3 is a directory: no messages are read this visit; remove it or move it away."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("OLM.3");
    std::filesystem::remove_all("TempM.3");
    s.visit.messagesOff = false;
    s.door.screen().clearWindow();
    c.make();
    // (A FIFO is never read here: its reader would wait for a writer.)
    auto contents = [] {
      return std::filesystem::is_regular_file("OLM.3") ? waiting() : std::string("odd");
    };
    std::string before = contents();
    readMessages(s);
    readMessages(s);  // the next pass of the menu: said once
    EXPECT_EQ(count(testing::wrappedText(s.door.screen()), c.notice), 1u)
        << testing::wrappedText(s.door.screen());
    EXPECT_TRUE(s.visit.messagesOff);
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(savedVisitor().bankedMoney, 0);  // nothing read, nothing saved
  }
}

// A journal that is no file (a link, say) is moved out of the reader's way, and the messages are
// read as ever.
TEST_F(ReaderTest, AJournalThatIsALinkIsMovedAsideAndTheMessagesRead) {
  FreshDataDirectory::write("elsewhere", "the sysop's\r\n");
  std::filesystem::create_symlink("elsewhere", journalName(VISITOR));
  post(message("TRANSFER", {"gift", "1000"}));
  press("\r");
  finishInterruptedReading(s, s.visit);  // at start-up
  EXPECT_NE(testing::wrappedText(s.door.screen())
                .find("OLMJ.3 is a symbolic link: moved out of the reader's way, to OLMJ.3."),
            std::string::npos)
      << testing::wrappedText(s.door.screen());
  readMessages(s);
  EXPECT_FALSE(std::filesystem::is_symlink(journalName(VISITOR)));
  EXPECT_EQ(FreshDataDirectory::read("elsewhere"), "the sysop's\r\n");
  EXPECT_EQ(savedVisitor().bankedMoney, 2000);
  EXPECT_EQ(waiting(), "<missing>");
}

}  // namespace
}  // namespace cdy
