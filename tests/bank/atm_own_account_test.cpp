// The ATM with the visitor's own PIN, or none: the PIN entry, deposits and withdrawals between
// pocket and bank, and amounts that are asked for again.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "bank/atm_fixture.h"

namespace cdy {
namespace {

using testing::AtmTest;
using testing::FreshDataDirectory;
using testing::menuLine;
using testing::PIN_PROMPT;

// The largest amount an int32_t money field can hold, 2147483647; the range cases below sit just
// under it.
constexpr int32_t MONEY_MAX = std::numeric_limits<int32_t>::max();

TEST_F(AtmTest, APinOfZeroOrEmptyLeavesAndOneBelow1000IsAskedForAgain) {
  // Thirteen keys, one per wait, so exactly thirteen prompts show that the last Enter leaves the
  // ATM with no further wait. Prompt n is the screen before key n, counted from 0: prompt 3
  // follows the first Enter, and prompt 7 follows the four digits of 0999.
  useAtmWith(
      "12\r"
      "0999\r"
      "0000\r");
  ASSERT_EQ(prompts.size(), 13u);
  EXPECT_EQ(rowAt(0, 15), PIN_PROMPT);
  EXPECT_EQ(rowAt(2, 15), PIN_PROMPT + "  **");
  EXPECT_EQ(rowAt(3, 15), PIN_PROMPT);  // asked again: the field drawn anew
  EXPECT_EQ(rowAt(7, 15), PIN_PROMPT + "  ****");
  EXPECT_FALSE(anyPromptShows("Deposit"));
  EXPECT_FALSE(anyPromptShows("ACCESS DENIED"));
  expectAtmLeft();
  EXPECT_EQ(fileRecord(0), s.visit.player);  // saved on entry
}

TEST_F(AtmTest, APlayerWithoutAPinNeverReachesTheOwnAccount) {
  // With a stored PIN of 0, a plain comparison would match an entry of 0 or nothing, so both
  // entries are tried.
  s.visit.player.atmPin = 0;
  useAtmWith("\r");
  EXPECT_FALSE(anyPromptShows("Deposit"));
  useAgain("0\r");
  EXPECT_FALSE(anyPromptShows("Deposit"));
  // Any other PIN is someone else's: here nobody's.
  useAgain("4711\r ");
  // Prompt 5 comes after the four digits and Enter; the trailing space answers the wait on this
  // screen.
  EXPECT_EQ(menuRowAt(5, 17), "  ACCESS DENIED");
  EXPECT_EQ(menuRowAt(5, 19), "      <10-4>");
  expectAtmLeft();
}

TEST_F(AtmTest, TheOwnAccountMenuShowsPocketAndBalance) {
  s.visit.player.pocketMoney = 1234567;
  useAtmWith("4711\rQ");
  EXPECT_EQ(menuRowAt(5, 17), menuLine("[D] Deposit", "1,234,567"));
  EXPECT_EQ(menuRowAt(5, 18), menuLine("[W] Withdraw", "2,000"));
  EXPECT_EQ(menuRowAt(5, 19), "[Q] Quit");
  EXPECT_EQ(menuRowAt(5, 21), "Your Command Rookie [Q] :");
  // Columns 2 to 21, left of the menu text that starts at column 25.
  EXPECT_EQ(rowAt(5, 17).substr(1, 20),
            "\xDB\xDB       ATM      \xDB\xDB");  // the picture beside it
  expectAtmLeft();
}

TEST_F(AtmTest, ADepositMovesPocketMoneyToTheBankAndIsSaved) {
  // 600 is more than the 500 in the pocket, so the amount is asked for again; 300 is taken, giving
  // 500 - 300 = 200 and 2000 + 300 = 2300. No Q follows, because a completed deposit leaves the
  // ATM.
  useAtmWith(
      "4711\rD"
      "600\r"
      "300\r");
  EXPECT_EQ(menuRowAt(6, 23), "How Much To Deposit?");
  EXPECT_EQ(menuRowAt(9, 23), "How Much To Deposit?   600");
  EXPECT_EQ(menuRowAt(10, 23), "How Much To Deposit?");  // above the pocket: asked again
  EXPECT_EQ(s.visit.player.pocketMoney, 200);
  EXPECT_EQ(s.visit.player.bankedMoney, 2300);
  EXPECT_EQ(fileRecord(0), s.visit.player);
  expectAtmLeft();
}

TEST_F(AtmTest, AAfterWithdrawTakesTheWholeBalanceAndTheNoteShowsInTheSlot) {
  // The final space answers a wait that a deposit doesn't have: the note stays on screen at prompt
  // 8 until a key comes.
  useAtmWith(
      "4711\rW"
      "a\r"
      " ");
  EXPECT_EQ(s.visit.player.pocketMoney, 2500);
  EXPECT_EQ(s.visit.player.bankedMoney, 0);
  EXPECT_EQ(fileRecord(0), s.visit.player);
  EXPECT_EQ(rowAt(8, 21).substr(13, 5), "$ \x02 $");
  expectAtmLeft();
}

TEST_F(AtmTest, AAfterDepositPaysInTheWholePocket) {
  useAtmWith(
      "4711\rD"
      "A\r");
  EXPECT_EQ(s.visit.player.pocketMoney, 0);
  EXPECT_EQ(s.visit.player.bankedMoney, 2500);
}

TEST_F(AtmTest, AmountsThatCancelOrAreAskedForAgain) {
  const struct {
    const char* name;
    int32_t pocket;
    int32_t balance;
    const char* keys;  // after the PIN
    int32_t pocketAfter;
    int32_t balanceAfter;
  } CASES[] = {
      {"an empty amount cancels", 500, 2000, "W\r", 500, 2000},
      {"letters with digits are 0", 500, 2000, "W1A\r", 500, 2000},
      {"more than 32 bits hold is 0", 500, 2000, "W9999999999\r", 500, 2000},
      {"a balance carried past the range", 500, MONEY_MAX - 100, "D200\r100\r", 400, MONEY_MAX},
      {"A carrying a balance past the range", 500, MONEY_MAX - 100, "DA\r50\r", 450,
       MONEY_MAX - 50},
      {"a pocket carried past the range", MONEY_MAX - 10, 2000, "W11\r10\r ", MONEY_MAX, 1990},
      {"a negative pocket: 0 still cancels", -5, 2000, "D1\r\r", -5, 2000},
  };
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so both amounts are set anew each time, before useAtmWith
    // copies the visitor's record to the file.
    s.visit.player.pocketMoney = c.pocket;
    s.visit.player.bankedMoney = c.balance;
    useAtmWith(std::string("4711\r") + c.keys);
    EXPECT_EQ(s.visit.player.pocketMoney, c.pocketAfter);
    EXPECT_EQ(s.visit.player.bankedMoney, c.balanceAfter);
    EXPECT_EQ(fileRecord(0), s.visit.player);
  }
}

// Money an intruder took waits in the visitor's message file as a TAMPERED message, and the
// balance shows it only once the visitor reads it: until then the ATM counts it, in the menu and
// in every withdrawal, so no balance is ever driven below zero.
TEST_F(AtmTest, MoneyAnIntruderTookIsNotThereToWithdraw) {
  FreshDataDirectory::write("OLM.0", testing::tamperedMessage("stolen", "150", "-150") +
                                         testing::tamperedMessage("deposited", "9", "9"));
  useAtmWith("4711\rWA\r ");
  EXPECT_EQ(menuRowAt(5, 18), menuLine("[W] Withdraw", "1,850"));
  EXPECT_EQ(s.visit.player.bankedMoney, 150);
  EXPECT_EQ(s.visit.player.pocketMoney, 2350);
  EXPECT_EQ(fileRecord(0), s.visit.player);
}

// The intruder on another node takes a share while the visitor types the amount: the
// withdrawal, decided under the message file's lock, finds less there than the menu showed and
// asks again with the menu's figure new.
TEST_F(AtmTest, AShareTakenWhileTheAmountIsTypedIsCountedAtTheWithdrawal) {
  auto giveKey = fakes.idler.onIdle;
  fakes.idler.onIdle = [&] {
    if (prompts.size() == 6)  // "4711", Enter, "W": the amount comes next
      FreshDataDirectory::write("OLM.0", testing::tamperedMessage("stolen", "300", "-300"));
    giveKey();
  };
  useAtmWith(
      "4711\rW"
      "2000\r"
      "A\r ");
  EXPECT_EQ(menuRowAt(6, 18), menuLine("[W] Withdraw", "2,000"));
  EXPECT_EQ(menuRowAt(12, 18), menuLine("[W] Withdraw", "1,700"));
  EXPECT_EQ(s.visit.player.bankedMoney, 300);
  EXPECT_EQ(s.visit.player.pocketMoney, 2200);
  EXPECT_EQ(fileRecord(0), s.visit.player);
}

}  // namespace
}  // namespace cdy
