// The ATM in a whole visit: the real program through pxhost on a pseudo-terminal, one player
// breaking into another's account.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "e2e/visit_fixture.h"

namespace cdy::e2e {
namespace {

// The amount the ATM's menu shows at the end of a row ("[W] Withdraw      1,170").
std::string amountAtEnd(const std::string& row) {
  std::size_t at = row.find_last_of(' ');
  return at == std::string::npos ? std::string() : row.substr(at + 1);
}

std::string withoutCommas(std::string text) {
  std::erase(text, ',');
  return text;
}

std::string grouped(int value) {
  std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

TEST(AtmVisit, ABreakInWithdrawalReachesTheVictimAtTheNextVisit) {
  VisitDirectory d;
  d.academyOfTodayWithoutInspection("cdy.dat", 6);
  const PlayerRecord keller = d.player("Patrox.dat", 0);
  const PlayerRecord joe = d.player("Patrox.dat", 1);  // PIN 1234, 9,000 in the bank

  PtySession visit({CADETRY_PXHOST_PATH, "play", d.path.string(), "0"}, d.path);
  reachMenu(visit);
  visit.type("A");
  ASSERT_TRUE(visit.waitForScreen("Enter PIN # :")) << visit.screen().text();
  visit.type("1234\r");
  ASSERT_TRUE(visit.waitForScreen("Illegal Access - Of Account #1. Continue? [Y/N] :"))
      << visit.screen().text();
  visit.type("Y");
  ASSERT_TRUE(visit.waitForScreen("Your Command Keller [Q] :")) << visit.screen().text();
  ASSERT_TRUE(visit.waitForKeyWait()) << visit.screen().text();  // the whole menu painted
  // The host's 10% plus a draw of 0..8 of Joe's 9,000.
  std::string shown = amountAtEnd(visit.screen().row(18));
  int share = std::stoi(withoutCommas(shown));
  EXPECT_GE(share, 900);
  EXPECT_LE(share, 1620);
  visit.type("W");
  ASSERT_TRUE(visit.waitForScreen("How Much To Withdraw?")) << visit.screen().text();
  visit.type("A\r");
  ASSERT_TRUE(visit.waitForScreen("$ \u263B $")) << visit.screen().text();  // the note in the slot
  visit.type(" ");
  std::string prompt = "Your Command Keller V [$" + grouped(250 + share) + "] :";
  ASSERT_TRUE(visit.waitForScreen(prompt)) << visit.screen().text();
  visit.type("Q");
  ASSERT_TRUE(visit.waitFor("exit code: 0")) << visit.plainOutput();
  EXPECT_EQ(visit.waitForExit(), 0);

  PlayerRecord intruder = d.player("Patrox.dat", 0);
  EXPECT_EQ(intruder.pocketMoney, keller.pocketMoney + share);
  EXPECT_EQ(intruder.bankedMoney, keller.bankedMoney);
  EXPECT_EQ(intruder.standing, keller.standing - 1);
  EXPECT_EQ(intruder.atmTheftCount, 1);
  EXPECT_EQ(intruder.atmTheftFlag, 1);
  EXPECT_EQ(d.player("Patrox.dat", 1), joe);  // until Joe reads the message
  EXPECT_EQ(d.lines("OLM.1"),
            (std::vector<std::string>{
                "\xAETAMPERED\xAF", todayText(), "Keller", "0",
                "`!Someone has accessed your Account and stolen `0$" + shown + "`!!",
                "-" + std::to_string(share),
                "\xAE"
                "EOM\xAF"}));
  EXPECT_TRUE(d.find("SATM.1"));
  std::vector<std::string> news = d.lines("Tnews.dat");
  EXPECT_NE(std::find(news.begin(), news.end(),
                      "`3  `MWARNING! `@ILLEGAL ATM ACCESS!`! Be advised to change your Pin #!"),
            news.end())
      << d.path;

  // Joe's next visit: the alert is read before the menu takes a key, and the balance falls.
  PtySession victim({CADETRY_PXHOST_PATH, "play", d.path.string(), "1"}, d.path);
  ASSERT_TRUE(victim.waitForScreen("Someone has accessed your Account and stolen $" + shown + "!"))
      << victim.screen().text();
  ASSERT_TRUE(victim.waitForKeyWait()) << victim.screen().text();
  EXPECT_FALSE(victim.screen().shows("Keller")) << victim.screen().text();  // an anonymous alert
  victim.type("\r");
  reachMenu(victim);
  victim.type("Q");
  ASSERT_TRUE(victim.waitFor("exit code: 0")) << victim.plainOutput();
  EXPECT_EQ(victim.waitForExit(), 0);
  EXPECT_EQ(d.player("Patrox.dat", 1).bankedMoney, joe.bankedMoney - share);
  EXPECT_FALSE(d.find("OLM.1"));
  d.expectCleanEnd();
}

}  // namespace
}  // namespace cdy::e2e
