#pragma once
// The player file: one PlayerRecord per player, by record number, read and written in short
// locked accesses. A negative record number names no record: it is read past the end like any
// other missing record.

#include <cstdint>
#include <functional>
#include <optional>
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

// A player chosen from every record the file holds, or, when none is and `recruit` is given, the
// recruit added as the next record (its number set to it), in one locked access: two nodes
// enrolling one user at once add one record. None when no player is chosen and none is added
// (no recruit, or the file holds 255 players already: the player count is one byte).
struct PlayerChoice {
  int recordNumber = -1;
  bool added = false;
};
using ChoosePlayer = std::function<std::optional<int>(const std::vector<PlayerRecord>&)>;
std::optional<PlayerChoice> findOrEnrolPlayer(Console& console, std::string_view fileName,
                                              const ChoosePlayer& choose,
                                              std::optional<PlayerRecord> recruit);

}  // namespace cdy
