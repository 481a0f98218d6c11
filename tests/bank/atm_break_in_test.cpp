// The ATM with another player's PIN: every account holding it offered in turn, the share that may
// be taken, the victim's TAMPERED message, the robbed-account marker, the newspaper's warning and
// the quota of break-ins.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/atm_fixture.h"

namespace cdy {
namespace {

using testing::AtmTest;
using testing::BREAK_IN_NEWS;
using testing::FreshDataDirectory;
using testing::menuLine;
using testing::tamperedMessage;

const std::string OFFER = "Illegal Access - Of Account #";

struct BreakInTest : AtmTest {
  void SetUp() override {
    AtmTest::SetUp();
    addAccount("Joe", 1234, 1000);
    addAccount("Rita", 1234, 5000);
    addAccount("Sam", 9876, 300);
  }
};

TEST_F(BreakInTest, EveryAccountWithThePinIsOfferedInTurn) {
  draws({5, 0});
  useAtmWith("1234\rNN");
  EXPECT_EQ(menuRowAt(5, 15), OFFER + "1. Continue? [Y/N] :");
  EXPECT_EQ(menuRowAt(6, 15), OFFER + "2. Continue? [Y/N] :");
  EXPECT_FALSE(anyPromptShows("ACCESS DENIED"));  // accounts were found, only declined
  EXPECT_EQ(s.door.screen().cursorRow(), 23);
  expectAtmLeft();
  EXPECT_FALSE(FreshDataDirectory::exists("Tnews.dat"));
  EXPECT_EQ(fileRecord(0), s.visit.player);
}

TEST_F(BreakInTest, APinNobodyHoldsIsDeniedAtOnce) {
  useAtmWith("5555\r ");
  EXPECT_EQ(menuRowAt(5, 17), "  ACCESS DENIED");
  EXPECT_EQ(menuRowAt(5, 19), "      <10-4>");
  expectAtmLeft();
}

TEST_F(BreakInTest, AWithdrawalTakesTheShareAndTheAccountIsDeniedFromThenOn) {
  const PlayerRecord joe = accounts[1];
  draws({5, 0});
  useAtmWith(
      "1234\rY"
      "W"
      "200\r"
      "A\r"
      " "
      "N");
  // 1000 at 10% + 5 allows 150.
  EXPECT_EQ(menuRowAt(6, 17), menuLine("[D] Deposit", "500"));
  EXPECT_EQ(menuRowAt(6, 18), menuLine("[W] Withdraw", "150"));
  EXPECT_EQ(menuRowAt(6, 21), "Your Command Rookie [Q] :");
  EXPECT_EQ(menuRowAt(11, 23), "How Much To Withdraw?");  // 200 is above the share
  EXPECT_EQ(menuRowAt(14, 15), OFFER + "2. Continue? [Y/N] :");
  const PlayerRecord& p = s.visit.player;
  EXPECT_EQ(p.pocketMoney, 650);
  EXPECT_EQ(p.bankedMoney, 2000);
  EXPECT_EQ(p.standing, 9);
  EXPECT_EQ(p.atmTheftCount, 1);
  EXPECT_EQ(p.atmTheftFlag, 1);
  EXPECT_EQ(p.atmLockedOut, 0);
  EXPECT_EQ(fileRecord(0), p);
  EXPECT_EQ(fileRecord(1), joe);  // the victim's balance changes when the message is read
  EXPECT_EQ(FreshDataDirectory::read("OLM.1"), tamperedMessage("stolen", "150", "-150"));
  EXPECT_EQ(FreshDataDirectory::read("SATM.1"), "");
  std::string news = FreshDataDirectory::read("Tnews.dat");
  EXPECT_NE(news.find(BREAK_IN_NEWS), std::string::npos) << news;
  expectAtmLeft();

  // The same visit does not offer Joe's account again; the warning is posted only once.
  draws({0});
  useAgain("1234\rN");
  EXPECT_EQ(menuRowAt(5, 15), OFFER + "2. Continue? [Y/N] :");
  EXPECT_EQ(FreshDataDirectory::read("Tnews.dat"), news);

  // At a later visit the account is offered, but nothing can be withdrawn from it.
  s.visit.accountTouched = {};
  draws({5, 0});
  useAgain(
      "1234\rY"
      "W"
      "Q"
      "N");
  EXPECT_EQ(menuRowAt(6, 18), menuLine("[W] DENIED", "150"));
  EXPECT_EQ(menuRowAt(7, 21), "Your Command Rookie [Q] :");  // W was refused
  EXPECT_EQ(s.visit.player.pocketMoney, 650);
}

// Another intruder (another node) robs the account after the menu was drawn: the withdrawal is
// decided when it is made, under the marker's lock, and refused.
TEST_F(BreakInTest, AnAccountRobbedSinceTheMenuWasDrawnIsRefused) {
  const PlayerRecord before = s.visit.player;
  std::function<void()> handOut = fakes.idler.onIdle;
  fakes.idler.onIdle = [&] {
    if (prompts.size() == 6) FreshDataDirectory::touch("SATM.1");  // as W is pressed
    handOut();
  };
  draws({5, 0});
  useAtmWith(
      "1234\rY"
      "W"
      "100\r"
      " "
      "N");
  EXPECT_EQ(menuRowAt(6, 18), menuLine("[W] Withdraw", "150"));
  EXPECT_TRUE(anyPromptShows("ACCESS DENIED"));
  const PlayerRecord& p = s.visit.player;
  EXPECT_EQ(p.pocketMoney, before.pocketMoney);
  EXPECT_EQ(p.standing, before.standing);
  EXPECT_EQ(p.atmTheftCount, 0);
  EXPECT_FALSE(FreshDataDirectory::exists("OLM.1"));
  EXPECT_FALSE(s.visit.accountTouched[1]);
}

// The victim withdraws on another node after the menu was drawn: the take is decided under the
// victim's message file's lock against the balance as it is now, less the debits waiting there,
// so it never drives the victim's balance below zero; it is asked for again within what is left.
TEST_F(BreakInTest, AVictimWhoWithdrewSinceTheMenuWasDrawnLosesOnlyWhatIsLeft) {
  std::function<void()> handOut = fakes.idler.onIdle;
  fakes.idler.onIdle = [&] {
    if (prompts.size() == 7) {  // as the amount is typed: Joe takes all but 120 out
      accounts[1].bankedMoney = 120;
      std::vector<uint8_t> joe(PlayerRecord::SIZE);
      accounts[1].encode(joe);
      std::string file = FreshDataDirectory::read("Patrox.dat");
      file.replace(PlayerRecord::SIZE, PlayerRecord::SIZE, std::string(joe.begin(), joe.end()));
      FreshDataDirectory::write("Patrox.dat", file);
      FreshDataDirectory::write("OLM.1", tamperedMessage("stolen", "20", "-20"));
    }
    handOut();
  };
  draws({5, 0});
  useAtmWith(
      "1234\rY"
      "W"
      "150\r"
      "A\r"
      " "
      "N");
  EXPECT_EQ(menuRowAt(6, 18), menuLine("[W] Withdraw", "150"));
  EXPECT_EQ(menuRowAt(11, 18), menuLine("[W] Withdraw", "100"));
  EXPECT_EQ(s.visit.player.pocketMoney, 600);
  EXPECT_EQ(FreshDataDirectory::read("OLM.1"),
            tamperedMessage("stolen", "20", "-20") + tamperedMessage("stolen", "100", "-100"));
}

TEST_F(BreakInTest, ADepositPaysTheVictimAndCostsTheIntruderWithoutLoweringStanding) {
  draws({5});
  accounts.resize(2);
  useAtmWith(
      "1234\rY"
      "D"
      "A\r");
  const PlayerRecord& p = s.visit.player;
  EXPECT_EQ(p.pocketMoney, 0);
  EXPECT_EQ(p.bankedMoney, 2000);
  EXPECT_EQ(p.standing, 10);
  EXPECT_EQ(p.atmTheftCount, 1);
  EXPECT_EQ(p.atmTheftFlag, 1);
  EXPECT_EQ(fileRecord(0), p);
  EXPECT_EQ(FreshDataDirectory::read("OLM.1"), tamperedMessage("deposited", "500", "500"));
  EXPECT_FALSE(FreshDataDirectory::exists("SATM.1"));
  expectAtmLeft();
}

// The caller's bytes of the ATM's rows: every colour code becomes the shortest sequence from the
// colour before it (light grey again after the picture and after each field).
TEST_F(BreakInTest, TheCallerGetsEachRowWithItsColours) {
  const std::string ownMenu =
      "\x1B[17;25f\x1B[30m\x1B[1;34m[\x1B[36mD\x1B[34m] \x1B[0;36mDeposit\x1B[17;48f\x1B[1;36m500"
      "\x1B[18;25f\x1B[34m[\x1B[36mW\x1B[34m] \x1B[0;36mWithdraw\x1B[18;46f\x1B[1;36m2,000"
      "\x1B[19;25f\x1B[34m[\x1B[36mQ\x1B[34m] \x1B[0;36mQuit"
      "\x1B[21;25fYour Command \x1B[1;36mRookie\x1B[34m [\x1B[36mQ\x1B[34m]\x1B[0;36m :";
  const struct {
    const char* name;
    std::vector<int> draws;
    const char* keys;
    std::string bytes;
  } CASES[] = {
      {"the PIN prompt",
       {},
       "0\r",
       "\x1B[15;1f" + std::string(22, ' ') +
           "\x1B[0;30m\x1B[36m  Enter PIN # : \x1B[15;39f\x1B[K\x1B[1;33m"},
      {"the own account's menu", {}, "4711\rQ", ownMenu},
      {"an offer",
       {5, 0},
       "1234\rNN",
       "\x1B[15;25f\x1B[1;31mIllegal Access - Of Account #1.\x1B[0;36m Continue? "
       "\x1B[1;34m[\x1B[36mY\x1B[0;36m/\x1B[1;36mN\x1B[34m]\x1B[0;36m : "},
      {"a robbed account's withdrawal",
       {5, 0},
       "1234\rYQN",
       "\x1B[18;25f\x1B[34m[\x1B[0mW\x1B[1;34m] \x1B[31mDENIED  \x1B[18;48f\x1B[36m150"},
      {"ACCESS DENIED",
       {},
       "5555\r ",
       "\x1B[17;25f  \x1B[1;31mACCESS DENIED       \x1B[19;31f\x1B[34m<\x1B[36m10-4\x1B[34m>"},
  };
  FreshDataDirectory::touch("SATM.1");
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.name);
    fakes.random.draws.assign(c.draws.begin(), c.draws.end());
    fakes.port.take();
    useAtmWith(c.keys);
    std::string sent = fakes.port.take();
    EXPECT_NE(sent.find(c.bytes), std::string::npos) << sent;
  }
}

TEST_F(BreakInTest, TheShareIsWorkedOutWithoutOverflowAndNeverPassesTheBalance) {
  const struct {
    int32_t balance;
    int32_t percent;
    int r;
    const char* shown;
  } CASES[] = {
      {1000, 10, 5, "150"},
      {999, 10, 0, "99"},                        // the whole part
      {500'000'000, 10, 8, "90,000,000"},        // 18 x 500,000,000 passes 32 bits
      {2'000'000'000, 100, 8, "2,000,000,000"},  // never more than the balance holds
      {1000, 100, 8, "1,000"},
  };
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.shown);
    accounts.resize(1);
    addAccount("Joe", 1234, c.balance);
    s.visit.hostSettings.atmSkimPercent = c.percent;
    draws({c.r});
    useAtmWith("1234\rYQ");
    std::string row = menuRowAt(6, 18);
    EXPECT_EQ(row.substr(row.size() - std::string(c.shown).size()), c.shown) << row;
    EXPECT_EQ(row.size(), 26u);  // ending at column 50
  }
}

TEST_F(BreakInTest, TheFourthBreakInOfALimitOfThreeLocksTheIntruderOut) {
  accounts.resize(1);
  for (const char* alias : {"A", "B", "C", "D", "E"}) addAccount(alias, 1234, 1000);
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    // The accounts already broken into are not offered again: the first one left is taken, the
    // others are declined.
    for (int i = n; i <= 5; ++i) draws({0});
    std::string keys = "1234\rYD1\r" + std::string(static_cast<std::size_t>(5 - n), 'N');
    if (n == 1) {
      useAtmWith(keys);
    } else {
      useAgain(keys);
    }
    EXPECT_EQ(s.visit.player.atmTheftCount, n);
    EXPECT_EQ(s.visit.player.atmLockedOut, n == 4 ? 1 : 0);
  }
  // Locked out: any PIN but the own is denied at once, two rows higher as the quota is used up.
  for (const char* pin : {"1234\r ", "0\r "}) {  // even 0, on the way out
    SCOPED_TRACE(pin);
    useAgain(pin);
    std::size_t atKey = std::string_view(pin).size() - 1;
    EXPECT_EQ(menuRowAt(atKey, 15), "  ACCESS DENIED");
    EXPECT_EQ(menuRowAt(atKey, 17), "      <10-4>");
  }
  useAgain("4711\rQ");
  EXPECT_EQ(menuRowAt(5, 17), menuLine("[D] Deposit", "496"));
  EXPECT_EQ(fileRecord(0), s.visit.player);
}

}  // namespace
}  // namespace cdy
