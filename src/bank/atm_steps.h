#pragma once
// The steps of one walk up to the ATM: the menu and its transactions, on the account given.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "visit/session.h"

namespace cdy {

// The ATM writes from this column on, beside its picture.
inline constexpr int ATM_COLUMN = 25;

// Another player's account taken for one transaction of a break-in: whose it is, where its
// record stands in the player file, the most the intruder may take from it and its balance as
// read (so a deposit never carries it past range). None: the visitor's own account.
struct BreakInOffer {
  int16_t victim = 0;
  std::size_t victimRecord = 0;
  int32_t stealable = 0;
  int32_t victimBalance = 0;
};
using Account = std::optional<BreakInOffer>;

void showAtmMenu(Session& s, const Account& account);
void runAtmCommand(Session& s, const Account& account);
// The amount typed on row 23; "A" alone is `everything`.
int32_t enterAmount(Session& s, int32_t everything);
// "ACCESS DENIED", two rows higher during a break-in (`raised`).
void showAccessDenied(Session& s, bool raised);

}  // namespace cdy
