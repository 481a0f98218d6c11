// Messages from other players delivered on a real visit: posted with pxhost send, shown and
// answered through pxhost play on a pseudo-terminal, their effects and answers left in the files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "e2e/visit_fixture.h"

namespace cdy::e2e {
namespace {

// Keeps every byte, line ends included, so the comparisons at the end pin the exact CR LF layout
// of the answer files.
std::string text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(VisitMessages, ATransferAFlirtAndAMessageAreShownAppliedAndAnswered) {
  VisitDirectory d;
  const std::string dir = d.path.string();
  // The order matters: the visit below expects the transfer first, then the flirt, then the
  // message, and types its answers to match.
  const std::vector<std::vector<std::string>> posts = {
      {"--from", "1", "--tag", "TRANSFER", "--line", "Your cut of the bust", "--amount", "5000"},
      {"--from", "2", "--tag", "FLIRT", "--action", "5"},
      {"--from", "3", "--tag", "MESSAGE", "--line", "Coffee after roll call?"},
  };
  for (const auto& post : posts) {
    std::vector<std::string> argv = {CADETRY_PXHOST_PATH, "send", dir, "--to", "0"};
    argv.insert(argv.end(), post.begin(), post.end());
    std::string said;
    ASSERT_EQ(runToEnd(argv, d.path, &said), 0) << said;
  }
  // Taken after the posts and before the visit, so the later difference of 5000 can only come from
  // the visit itself.
  int32_t bankedBefore = d.player("Patrox.dat", 0).bankedMoney;

  PtySession visit({CADETRY_PXHOST_PATH, "play", dir, "0"}, d.path);
  ASSERT_TRUE(visit.waitForScreen("Your cut of the bust")) << visit.screen().text();
  ASSERT_TRUE(visit.waitForScreen("<ENTER> For Next Message")) << visit.screen().text();
  visit.type("\r");
  ASSERT_TRUE(visit.waitForScreen("A Flirt!  Rita has kissed you on the Cheek!"))
      << visit.screen().text();
  ASSERT_TRUE(visit.waitForScreen("Do you Accept or Reject : (A/R) :")) << visit.screen().text();
  visit.type("A");
  ASSERT_TRUE(visit.waitForScreen("You feel Great!")) << visit.screen().text();
  visit.type("\r");
  ASSERT_TRUE(visit.waitForScreen("Coffee after roll call?")) << visit.screen().text();
  ASSERT_TRUE(visit.waitForScreen("[R]eply")) << visit.screen().text();
  visit.type("R");
  ASSERT_TRUE(visit.waitForScreen("ESC To Save")) << visit.screen().text();
  // The escape character ends the text and saves it. It goes out last, once the keys before it
  // were taken, and the stored reply does not contain it.
  visit.type("Sure, at the diner\x1b");
  ASSERT_TRUE(visit.waitForScreen("Message Sent")) << visit.screen().text();
  visit.type("\r");
  reachMenu(visit);
  visit.type("Q");
  ASSERT_TRUE(visit.waitFor("exit code: 0")) << visit.plainOutput();
  EXPECT_EQ(visit.waitForExit(), 0);

  EXPECT_EQ(d.player("Patrox.dat", 0).bankedMoney, bankedBefore + 5000);
  EXPECT_FALSE(d.find("OLM.0")) << "the messages were all read";
  std::string today = todayText();
  // The answer to player 2's flirt lands in OLM.2. The literal is split after \xAE because a hex
  // escape takes in each hex digit that follows: the F of FLIRT, like the E of EOM, would become
  // part of the number. The M of MESSAGE below is no hex digit and needs no split.
  EXPECT_EQ(text(d.bytes("OLM.2")),
            "\xAE"
            "FLIRT ANSWER\xAF\r\n" +
                today +
                "\r\nKeller\r\n0\r\n5\r\n0\r\n\xAE"
                "EOM\xAF\r\n");
  EXPECT_EQ(text(d.bytes("OLM.3")), "\xAEMESSAGE\xAF\r\n" + today +
                                        "\r\nKeller\r\n0\r\nSure, at the diner\r\n\xAE"
                                        "EOM\xAF\r\n");
  d.expectCleanEnd();
}

}  // namespace
}  // namespace cdy::e2e
