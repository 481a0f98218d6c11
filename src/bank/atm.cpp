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
#include "door/prompts.h"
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

// One access under the player file's lock: every account's PIN, number and balance, by record,
// and the visitor's own record again (just saved, so nothing is lost).
AccountScan scanAccounts(Console& console, Visit& v) {
  return readAccounts(console, v.playerFileName, v.playerIndex);
}

// Asked again until it is 0 (leave) or a PIN of four digits.
int32_t enterPin(Session& s) {
  Door& door = s.door;
  int32_t pin = 0;
  do {
    door.output().moveCursor(1, PIN_ROW);
    door.output().printColor(PIN_PROMPT);
    door.output().moveCursor(PIN_FIELD_COLUMN, PIN_ROW);
    door.output().clearToLineEnd();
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

void offerAccount(Session& s, const PlayerAccount& account, std::size_t record) {
  Door& door = s.door;
  Visit& v = s.visit;
  int r = door.random().draw(SHARE_DRAWS);
  BreakInOffer offer{account.playerNumber, record,
                     shareOf(int64_t{v.hostSettings.atmSkimPercent} + r, account.balance),
                     account.balance};
  door.output().moveCursor(ATM_COLUMN, PIN_ROW);
  door.output().printColor("`@Illegal Access - Of Account #" + formatNumber(offer.victim) +
                           ".`3 Continue? `9[`!Y`3/`!N`9]`3 : ");
  if (readHotkey(door, "YN") == 'Y') {
    if (v.player.atmTheftFlag == 0) postNews(s, BREAK_IN_NEWS);
    door.output().clearRows(ATM_COLUMN, 17, 17);
    door.output().moveCursor(ATM_COLUMN, 17);
    showAtmMenu(s, offer);
    runAtmCommand(s, offer);
    door.output().clearRows(ATM_COLUMN, 17, 23);
  } else {
    door.output().clearRows(1, 17, 19);
    door.output().moveCursor(36 + visibleAliasColumns(v.player), 13);
  }
}

// Every account holding the PIN that was not broken into yet this visit, in file order; none is
// denied access.
void breakIn(Session& s, const std::vector<PlayerAccount>& accounts, int32_t pin) {
  bool offered = false;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    if (accounts[i].pin == pin && !s.visit.accountTouched[accounts[i].playerNumber]) {
      offerAccount(s, accounts[i], i);
      offered = true;
    }
  }
  if (!offered) showAccessDenied(s, false);
}

bool ownPin(const PlayerRecord& p, int32_t pin) {
  return pin >= LOWEST_PIN && static_cast<uint16_t>(pin) == static_cast<uint16_t>(p.atmPin);
}

}  // namespace

void showAccessDenied(Session& s, bool raised) {
  Door& door = s.door;
  const Visit& v = s.visit;
  int top = raised || v.player.atmTheftCount >= v.hostSettings.atmBreakInLimit ? 15 : 17;
  door.output().moveCursor(ATM_COLUMN, top);
  door.output().printColor("  `@ACCESS DENIED       ");
  door.output().moveCursor(31, top + 2);
  door.output().printColor("`9<`!10-4`9>");
  readKey(door);
  door.output().clearRows(ATM_COLUMN, top, top + 3);
}

void useAtm(Session& s) {
  showArtScreen(s, ATM_ART);
  writePlayerRecord(s, s.visit, s.visit.player);
  AccountScan scan = scanAccounts(s, s.visit);
  s.visit.playerCount = static_cast<uint8_t>(scan.accounts.size());
  s.visit.player = scan.own;
  const std::vector<PlayerAccount>& accounts = scan.accounts;
  int32_t pin = enterPin(s);
  if (ownPin(s.visit.player, pin)) {
    showAtmMenu(s, std::nullopt);
    runAtmCommand(s, std::nullopt);
  } else if (s.visit.player.atmLockedOut != 0) {
    showAccessDenied(s, false);
  } else if (pin != 0) {
    breakIn(s, accounts, pin);
  }
  s.door.output().clearRows(1, 14, 23);
}

}  // namespace cdy
