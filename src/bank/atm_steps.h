#pragma once
// The steps of one walk up to the ATM, and the state they share.

#include <cstdint>
#include <vector>

#include "visit/session.h"

namespace cdy {

// The ATM writes from this column on, beside its picture.
inline constexpr int ATM_COLUMN = 25;

struct AtmState {
  // The accounts of the player file, by record, as read on entering the ATM.
  std::vector<int16_t> pinTable;
  std::vector<uint8_t> numberTable;
  std::vector<int32_t> balanceTable;
  bool breakInMode = false;      // the current transaction is on another player's account
  int16_t atmVictim = 0;         // that account's player number
  std::size_t victimRecord = 0;  // and its record in the player file
  int32_t stealableAmount = 0;   // the most the intruder may take from it
  int32_t victimBalance = 0;     // its balance as read, so a deposit never carries it past range
  char lastAtmCommand = 0;       // D or W, for "A" in the amount field
};

void showAtmMenu(Session& s, const AtmState& atm);
void runAtmCommand(Session& s, AtmState& atm);
// The amount typed on row 23; "A" alone is `everything`.
int32_t enterAmount(Session& s, int32_t everything);
void showAccessDenied(Session& s, const AtmState& atm);

}  // namespace cdy
