// The ATM's menu and its two transactions, on the visitor's own account or, in break-in mode, on
// another player's. A break-in never writes the victim's record: the victim learns of it, and
// the balance changes, through a TAMPERED message read at the victim's next visit.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "bank/atm_steps.h"
#include "base/ascii.h"
#include "base/ending.h"
#include "data/message_file.h"
#include "data/robbed_accounts.h"
#include "door/field_editor.h"
#include "door/input.h"
#include "door/output.h"
#include "door/prompts.h"
#include "screens/art_screens.h"
#include "visit/visit_files.h"

namespace cdy {
namespace {

constexpr int AMOUNT_END_COLUMN = 50;
constexpr int AMOUNT_FROM_COLUMN = 37;  // the first column after a command's label
constexpr int WITHDRAW_ROW = 18;
constexpr int AMOUNT_ROW = 23;
constexpr int AMOUNT_FIELD_COLUMN = 47;
constexpr uint8_t AMOUNT_LENGTH = 10;
constexpr int BANKNOTE_ART = 2;
constexpr int32_t MONEY_MAX = std::numeric_limits<int32_t>::max();

// Right-aligned so that it ends at column 50.
void printAmount(DoorOutput& out, int row, int32_t amount) {
  Text number = formatNumber(amount);
  out.moveCursor(AMOUNT_END_COLUMN + 1 - static_cast<int>(number.size()), row);
  out.printColor("`!" + number);
}

// A menu figure written again over the old one, after the command's label.
void reprintAmount(DoorOutput& out, int row, int32_t amount) {
  out.moveCursor(AMOUNT_FROM_COLUMN, row);
  out.printText(std::string(AMOUNT_END_COLUMN + 1 - AMOUNT_FROM_COLUMN, ' '));
  printAmount(out, row, amount);
}

bool withdrawalDenied(const Account& account) { return account && accountRobbed(account->victim); }

// The most that can be added to `money` without carrying it past the 32-bit range, as a cap on
// `limit`.
int32_t capForRoom(int32_t limit, int32_t money) {
  return static_cast<int32_t>(std::min<int64_t>(limit, int64_t{MONEY_MAX} - money));
}

void addMoney(int32_t& money, int32_t amount) {
  money = fitField<int32_t>(int64_t{money} + amount);
}

// Asked for on row 23 until it is neither below 0 nor above the limit; 0 (an empty field)
// cancels. "A" is `everything`.
int32_t askAmount(Session& s, std::string_view question, int32_t limit, int32_t everything) {
  s.door.output().moveCursor(ATM_COLUMN, AMOUNT_ROW);
  s.door.output().printColor(question);
  int32_t amount = 0;
  do {
    amount = enterAmount(s, everything);
  } while (amount != 0 && (amount < 0 || amount > limit));
  return amount;
}

// What a balance leaves to take once the debits waiting for it are counted: money an intruder
// took already, which the balance shows only when its owner reads the message.
int32_t availableOf(int32_t balance, int64_t debits) {
  return std::max(balanceLessDebits(balance, debits), 0);
}

// The TAMPERED message that tells the victim, and changes the victim's balance when it is read.
Message victimAlert(const Visit& v, std::string_view deed, int32_t amount, int32_t balanceChange) {
  Text line = Text("`!Someone has accessed your Account and ") + deed + " `0$" +
              formatNumber(amount) + "`!!";
  return composeMessage("TAMPERED", v.todayDate, v.player.alias.text(), v.playerIndex,
                        MessageFields{{line}, {balanceChange}, {}});
}

void countBreakIn(PlayerRecord& p, const HostSettings& hostSettings) {
  p.atmTheftCount = static_cast<uint8_t>(p.atmTheftCount + 1);
  if (p.atmTheftCount > hostSettings.atmBreakInLimit) p.atmLockedOut = 1;
  p.atmTheftFlag = 1;
}

void deposit(Session& s, const Account& account) {
  PlayerRecord& p = s.visit.player;
  int32_t balance = account ? account->victimBalance : p.bankedMoney;
  int32_t amount =
      askAmount(s, "`3How Much To Deposit? ", capForRoom(p.pocketMoney, balance), p.pocketMoney);
  if (amount <= 0) return;
  if (account) {
    s.visit.accountTouched[static_cast<uint8_t>(account->victim)] = true;
    if (!appendMessage(s, account->victim, victimAlert(s.visit, "deposited", amount, amount)))
      return;
    takeVisitorRecord(s, s.visit);  // as the file holds it now: a message may have changed it
    countBreakIn(s.visit.player, s.visit.hostSettings);
  } else {
    addMoney(p.bankedMoney, amount);
  }
  addMoney(p.pocketMoney, -amount);
  writePlayerRecord(s, s.visit, s.visit.player);
}

// How a withdrawal went, decided under the lock of the account owner's message file.
enum class Withdrawal { Made, TooMuch, Denied, Undelivered };

// The visitor's own balance, less what intruders took from it meanwhile, saved with the
// withdrawal in the same access: a debit posted after the look waits for the next one.
Withdrawal withdrawOwn(Console& console, Visit& v, int32_t amount, int32_t& limit) {
  PlayerRecord& p = v.player;
  Withdrawal made = Withdrawal::TooMuch;
  withDebitsHeld(console, v.playerIndex, [&](int64_t debits) {
    limit = availableOf(p.bankedMoney, debits);
    if (amount > limit) return;
    addMoney(p.bankedMoney, -amount);
    addMoney(p.pocketMoney, amount);
    writePlayerRecord(console, v, v.player);
    made = Withdrawal::Made;
  });
  return made;
}

// The intruder's take, never more than the victim's balance holds now, less the debits already
// waiting for it (the owner may have withdrawn since the menu was drawn), and only by the
// intruder who makes the account's robbed marker; the alert goes in the same access.
Withdrawal withdrawByBreakIn(Console& console, Visit& v, const BreakInOffer& offer, int32_t amount,
                             int32_t& limit) {
  Withdrawal made = Withdrawal::Undelivered;
  bool sent =
      appendMessageGiven(console, offer.victim, [&](int64_t debits) -> std::optional<Message> {
        PlayerRecord victim =
            readOtherPlayerRecord(console, static_cast<int>(offer.victimRecord), v.playerFileName);
        limit = std::min(offer.stealable, availableOf(victim.bankedMoney, debits));
        made = amount > limit                              ? Withdrawal::TooMuch
               : !markAccountRobbed(console, offer.victim) ? Withdrawal::Denied
                                                           : Withdrawal::Made;
        if (made != Withdrawal::Made) return std::nullopt;
        return victimAlert(v, "stolen", amount, -amount);
      });
  return sent ? Withdrawal::Made : made;
}

void withdraw(Session& s, const Account& account) {
  Visit& v = s.visit;
  PlayerRecord& p = v.player;
  int32_t limit =
      account ? account->stealable : availableOf(p.bankedMoney, debitsWaiting(s, v.playerIndex));
  Withdrawal made = Withdrawal::TooMuch;
  int32_t amount = 0;
  while (made == Withdrawal::TooMuch) {
    amount = askAmount(s, "`3How Much To Withdraw? ", capForRoom(limit, p.pocketMoney), limit);
    if (amount <= 0) return;
    made = account ? withdrawByBreakIn(s, s.visit, *account, amount, limit)
                   : withdrawOwn(s, s.visit, amount, limit);
    // Less is there than the menu showed: the amount is asked for again, the menu's figure new.
    if (made == Withdrawal::TooMuch) reprintAmount(s.door.output(), WITHDRAW_ROW, limit);
  }
  if (made == Withdrawal::Denied) showAccessDenied(s, true);
  if (made != Withdrawal::Made) return;
  if (account) {
    v.accountTouched[static_cast<uint8_t>(account->victim)] = true;
    takeVisitorRecord(s, s.visit);  // as the file holds it now: a message may have changed it
    p.standing = fitField<int16_t>(p.standing - 1);
    countBreakIn(s.visit.player, s.visit.hostSettings);
    addMoney(p.pocketMoney, amount);
    writePlayerRecord(s, s.visit, s.visit.player);
  }
  showArtScreen(s, BANKNOTE_ART);
  s.door.output().moveCursor(26, 19);
  readKey(s.door);
}

}  // namespace

void showAtmMenu(Session& s, const Account& account) {
  Door& door = s.door;
  const PlayerRecord& p = s.visit.player;
  door.output().moveCursor(ATM_COLUMN, 17);
  door.output().printColor("`*`9[`!D`9] `3Deposit");
  printAmount(door.output(), 17, p.pocketMoney);
  door.output().moveCursor(ATM_COLUMN, WITHDRAW_ROW);
  door.output().printColor(withdrawalDenied(account) ? "`9[`7W`9] `@DENIED  "
                                                     : "`9[`!W`9] `3Withdraw");
  printAmount(door.output(), WITHDRAW_ROW,
              account ? account->stealable
                      : availableOf(p.bankedMoney, debitsWaiting(s, s.visit.playerIndex)));
  door.output().moveCursor(ATM_COLUMN, 19);
  door.output().printColor("`9[`!Q`9] `3Quit");
  door.output().moveCursor(ATM_COLUMN, 21);
  door.output().printColor("Your Command `!" + p.alias.text() + "`9 [`!Q`9]`3 :");
}

void runAtmCommand(Session& s, const Account& account) {
  char command = readHotkey(s.door, withdrawalDenied(account) ? "\rDQ" : "\rDQW");
  if (command == 'D') deposit(s, account);
  if (command == 'W') withdraw(s, account);
}

// "A" alone is everything available (`everything`). Any other text is a number; one that is not
// (or is too large for 32 bits) is 0 and cancels.
int32_t enterAmount(Session& s, int32_t everything) {
  s.door.output().moveCursor(AMOUNT_FIELD_COLUMN, AMOUNT_ROW);
  s.door.output().clearToLineEnd();
  Text typed = readField(s.door, FieldOptions{AMOUNT_LENGTH});
  if (upperCase(typed) != "A") return textToNumber(typed);
  return everything;
}

}  // namespace cdy
