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
#include "screens/art_screens.h"
#include "visit/visit_files.h"

namespace cdy {
namespace {

constexpr int AMOUNT_END_COLUMN = 50;
constexpr int AMOUNT_ROW = 23;
constexpr int AMOUNT_FIELD_COLUMN = 47;
constexpr uint8_t AMOUNT_LENGTH = 10;
constexpr int BANKNOTE_ART = 2;
constexpr int32_t MONEY_MAX = std::numeric_limits<int32_t>::max();

// Right-aligned so that it ends at column 50.
void printAmount(Door& door, int row, int32_t amount) {
  Text number = formatNumber(amount);
  moveCursor(door, AMOUNT_END_COLUMN + 1 - static_cast<int>(number.size()), row);
  printColor(door, "`!" + number);
}

bool withdrawalDenied(const AtmState& atm) {
  return atm.breakInMode && accountRobbed(atm.atmVictim);
}

// The most that can be added to `money` without carrying it past the 32-bit range, as a cap on
// `limit`.
int32_t capForRoom(int32_t limit, int32_t money) {
  return static_cast<int32_t>(std::min<int64_t>(limit, int64_t{MONEY_MAX} - money));
}

void addMoney(int32_t& money, int32_t amount) {
  money = fitField<int32_t>(int64_t{money} + amount);
}

// Asked for on row 23 until it is neither below 0 nor above the limit; 0 (an empty field)
// cancels.
int32_t askAmount(Session& s, const AtmState& atm, std::string_view question, int32_t limit) {
  moveCursor(s.door, ATM_COLUMN, AMOUNT_ROW);
  printColor(s.door, question);
  int32_t amount = 0;
  do {
    amount = enterAmount(s, atm);
  } while (amount != 0 && (amount < 0 || amount > limit));
  return amount;
}

// The TAMPERED message that tells the victim, and changes the victim's balance when it is read.
void alertVictim(Session& s, const AtmState& atm, std::string_view deed, int32_t amount,
                 int32_t balanceChange) {
  const Visit& v = s.visit;
  Text line = Text("`!Someone has accessed your Account and ") + deed + " `0$" +
              formatNumber(amount) + "`!!";
  appendMessage(s, static_cast<uint8_t>(atm.atmVictim),
                composeMessage("TAMPERED", v.todayDate, v.player.alias.text(), v.playerIndex,
                               MessageFields{{line}, {balanceChange}, {}}));
}

void countBreakIn(Session& s) {
  PlayerRecord& p = s.visit.player;
  p.atmTheftCount = static_cast<uint8_t>(p.atmTheftCount + 1);
  if (p.atmTheftCount > s.visit.hostSettings.atmBreakInLimit) p.atmLockedOut = 1;
  p.atmTheftFlag = 1;
}

void deposit(Session& s, AtmState& atm) {
  Visit& v = s.visit;
  PlayerRecord& p = v.player;
  int32_t balance = atm.breakInMode ? atm.victimBalance : p.bankedMoney;
  int32_t amount = askAmount(s, atm, "`3How Much To Deposit? ", capForRoom(p.pocketMoney, balance));
  if (amount <= 0) return;
  if (atm.breakInMode) {
    v.accountTouched[static_cast<uint8_t>(atm.atmVictim)] = true;
    alertVictim(s, atm, "deposited", amount, amount);
    readPlayerRecord(s);
    countBreakIn(s);
  } else {
    addMoney(p.bankedMoney, amount);
  }
  addMoney(p.pocketMoney, -amount);
  writePlayerRecord(s);
}

void withdraw(Session& s, AtmState& atm) {
  Visit& v = s.visit;
  PlayerRecord& p = v.player;
  int32_t limit = atm.breakInMode ? atm.stealableAmount : p.bankedMoney;
  int32_t amount = askAmount(s, atm, "`3How Much To Withdraw? ", capForRoom(limit, p.pocketMoney));
  if (amount <= 0) return;
  if (atm.breakInMode) {
    // Whether the account may still be robbed is decided now, under its marker's lock: another
    // intruder may have taken money since the menu was drawn.
    if (!markAccountRobbed(s, atm.atmVictim)) {
      showAccessDenied(s, atm);
      return;
    }
    v.accountTouched[static_cast<uint8_t>(atm.atmVictim)] = true;
    alertVictim(s, atm, "stolen", amount, -amount);
    readPlayerRecord(s);
    p.standing = fitField<int16_t>(p.standing - 1);
    countBreakIn(s);
  } else {
    addMoney(p.bankedMoney, -amount);
  }
  addMoney(p.pocketMoney, amount);
  writePlayerRecord(s);
  showArtScreen(s, BANKNOTE_ART);
  moveCursor(s.door, 26, 19);
  readKey(s.door);
}

}  // namespace

void showAtmMenu(Session& s, const AtmState& atm) {
  Door& door = s.door;
  const PlayerRecord& p = s.visit.player;
  moveCursor(door, ATM_COLUMN, 17);
  printColor(door, "`*`9[`!D`9] `3Deposit");
  printAmount(door, 17, p.pocketMoney);
  moveCursor(door, ATM_COLUMN, 18);
  printColor(door, withdrawalDenied(atm) ? "`9[`7W`9] `@DENIED  " : "`9[`!W`9] `3Withdraw");
  printAmount(door, 18, atm.breakInMode ? atm.stealableAmount : p.bankedMoney);
  moveCursor(door, ATM_COLUMN, 19);
  printColor(door, "`9[`!Q`9] `3Quit");
  moveCursor(door, ATM_COLUMN, 21);
  printColor(door, "Your Command `!" + p.alias.text() + "`9 [`!Q`9]`3 :");
}

void runAtmCommand(Session& s, AtmState& atm) {
  atm.lastAtmCommand = readHotkey(s.door, withdrawalDenied(atm) ? "\rDQ" : "\rDQW");
  if (atm.lastAtmCommand == 'D') deposit(s, atm);
  if (atm.lastAtmCommand == 'W') withdraw(s, atm);
}

// "A" alone is everything available: the share or the balance after W, the pocket after D. Any
// other text is a number; one that is not (or is too large for 32 bits) is 0 and cancels.
int32_t enterAmount(Session& s, const AtmState& atm) {
  const PlayerRecord& p = s.visit.player;
  moveCursor(s.door, AMOUNT_FIELD_COLUMN, AMOUNT_ROW);
  clearToLineEnd(s.door);
  Text typed = readField(s.door, FieldOptions{AMOUNT_LENGTH});
  if (upperCase(typed) != "A") return textToNumber(typed);
  if (atm.lastAtmCommand == 'W') return atm.breakInMode ? atm.stealableAmount : p.bankedMoney;
  return p.pocketMoney;
}

}  // namespace cdy
