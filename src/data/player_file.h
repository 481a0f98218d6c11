#pragma once
// The player file: one PlayerRecord per player, by record number, read and written in short
// locked accesses. A negative record number names no record: it is read past the end like any
// other missing record.

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "data/player_record.h"

namespace cdy {

// Record `recordNumber`; `recordCount`, when given, receives the records the file holds.
PlayerRecord readPlayerRecordAt(Console& console, std::string_view fileName, int recordNumber,
                                uint32_t* recordCount = nullptr);
void writePlayerRecordAt(Console& console, std::string_view fileName, int recordNumber,
                         const PlayerRecord& record);

// What the ATM reads of every account, in record order (the first 255 records at most).
struct PlayerAccount {
  int16_t pin = 0;
  uint8_t playerNumber = 0;
  int32_t balance = 0;
};
struct AccountScan {
  std::vector<PlayerAccount> accounts;
  PlayerRecord own;  // record `ownRecord`, read in the same access
};
// One locked access: every account's PIN, number and balance, then one record again.
AccountScan readAccounts(Console& console, std::string_view fileName, int ownRecord);

}  // namespace cdy
