// The ATM: with the player's own PIN, money moves between pocket and bank; with another player's
// PIN, that player's account is broken into. Every account holding the PIN is offered in turn,
// each at most once a visit.

#include "bank/atm.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "bank/atm_steps.h"
#include "base/ending.h"
#include "data/newspaper.h"
#include "data/player_file.h"
#include "door/field_editor.h"
#include "door/input.h"
#include "door/output.h"
#include "screens/art_screens.h"
#include "visit/visit_files.h"

namespace cdy {
namespace {

constexpr int ATM_ART = 1;
constexpr int PIN_ROW = 15;
constexpr int PIN_FIELD_COLUMN = 39;
constexpr uint8_t PIN_LENGTH = 4;
constexpr int32_t LOWEST_PIN = 1000;
constexpr int32_t HIGHEST_PIN = 9999;
constexpr int SHARE_DRAWS = 9;  // r, 0..8, added to the host's percentage

constexpr std::string_view PIN_PROMPT = "                      `*`3  Enter PIN # : ";
constexpr std::string_view BREAK_IN_NEWS =
    "`MWARNING! `@ILLEGAL ATM ACCESS!`! Be advised to change your Pin #";

// One access under the player file's lock: every account's PIN, number and balance, and the
// visitor's own record again (just saved, so nothing is lost).
void scanAccounts(Session& s, AtmState& atm) {
  Visit& v = s.visit;
  AccountScan scan = readAccounts(s, v.playerFileName, v.playerIndex);
  v.playerCount = static_cast<uint8_t>(scan.accounts.size());
  for (const PlayerAccount& account : scan.accounts) {
    atm.pinTable.push_back(account.pin);
    atm.numberTable.push_back(account.playerNumber);
    atm.balanceTable.push_back(account.balance);
  }
  v.player = scan.own;
}

// Asked again until it is 0 (leave) or a PIN of four digits.
int32_t enterPin(Session& s) {
  Door& door = s.door;
  int32_t pin = 0;
  do {
    moveCursor(door, 1, PIN_ROW);
    printColor(door, PIN_PROMPT);
    moveCursor(door, PIN_FIELD_COLUMN, PIN_ROW);
    clearToLineEnd(door);
    pin = textToNumber(readField(door, FieldOptions{PIN_LENGTH, true, true}));
  } while (pin != 0 && (pin < LOWEST_PIN || pin > HIGHEST_PIN));
  return pin;
}

// The intruder's share of a balance: percent x balance / 100, worked out in 64 bits so a large
// balance cannot overflow the product, and never more than the balance holds.
int32_t shareOf(int64_t percent, int32_t balance) {
  int64_t share = std::min<int64_t>(percent * balance / 100, std::max(balance, 0));
  return static_cast<int32_t>(std::clamp<int64_t>(share, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void offerAccount(Session& s, AtmState& atm, std::size_t record) {
  Door& door = s.door;
  Visit& v = s.visit;
  atm.atmVictim = atm.numberTable[record];
  atm.victimRecord = record;
  int r = door.random->draw(SHARE_DRAWS);
  atm.stealableAmount =
      shareOf(int64_t{v.hostSettings.atmSkimPercent} + r, atm.balanceTable[record]);
  atm.victimBalance = atm.balanceTable[record];
  moveCursor(door, ATM_COLUMN, PIN_ROW);
  atm.breakInMode = true;
  printColor(door, "`@Illegal Access - Of Account #" + formatNumber(atm.atmVictim) +
                       ".`3 Continue? `9[`!Y`3/`!N`9]`3 : ");
  if (readHotkey(door, "YN") == 'Y') {
    if (v.player.atmTheftFlag == 0) postNews(s, BREAK_IN_NEWS);
    clearRows(door, ATM_COLUMN, 17, 17);
    moveCursor(door, ATM_COLUMN, 17);
    showAtmMenu(s, atm);
    runAtmCommand(s, atm);
    clearRows(door, ATM_COLUMN, 17, 23);
  } else {
    clearRows(door, 1, 17, 19);
    moveCursor(door, 36 + v.aliasWidth, 13);
  }
}

// Every account holding the PIN that was not broken into yet this visit, in file order.
void breakIn(Session& s, AtmState& atm, int32_t pin) {
  for (std::size_t i = 0; i < atm.pinTable.size(); ++i) {
    if (atm.pinTable[i] == pin && !s.visit.accountTouched[atm.numberTable[i]])
      offerAccount(s, atm, i);
  }
  if (!atm.breakInMode) showAccessDenied(s, atm);
  atm.breakInMode = false;
}

bool ownPin(const PlayerRecord& p, int32_t pin) {
  return pin >= LOWEST_PIN && static_cast<uint16_t>(pin) == static_cast<uint16_t>(p.atmPin);
}

}  // namespace

void showAccessDenied(Session& s, const AtmState& atm) {
  Door& door = s.door;
  const Visit& v = s.visit;
  bool raised = atm.breakInMode || v.player.atmTheftCount >= v.hostSettings.atmBreakInLimit;
  int top = raised ? 15 : 17;
  moveCursor(door, ATM_COLUMN, top);
  printColor(door, "  `@ACCESS DENIED       ");
  moveCursor(door, 31, top + 2);
  printColor(door, "`9<`!10-4`9>");
  readKey(door);
  clearRows(door, ATM_COLUMN, top, top + 3);
}

void useAtm(Session& s) {
  showArtScreen(s, ATM_ART);
  writePlayerRecord(s);
  AtmState atm;
  scanAccounts(s, atm);
  int32_t pin = enterPin(s);
  if (ownPin(s.visit.player, pin)) {
    showAtmMenu(s, atm);
    runAtmCommand(s, atm);
  } else if (s.visit.player.atmLockedOut != 0) {
    showAccessDenied(s, atm);
  } else if (pin != 0) {
    breakIn(s, atm, pin);
  }
  clearRows(s.door, 1, 14, 23);
}

}  // namespace cdy
