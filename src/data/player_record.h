#pragma once
// The host's player record: one 453-byte record per player in the player file.

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "base/text.h"

namespace cdy {

inline constexpr uint8_t NEXT_MODULE_ACADEMY = 20;
inline constexpr uint8_t EMPTY_POCKET = 99;
inline constexpr uint8_t NO_PARTNER = 255;

struct PlayerRecord {
  static constexpr std::size_t kSize = 453;

  uint8_t playerNumber = 0;  // 0
  PString<50> userName;      // 1
  PString<20> alias;         // 52
  uint8_t rank = 1;          // 73
  uint8_t sex = 1;           // 74: 1 male, 0 female
  int16_t health = 0;        // 75
  int16_t selfEsteem = 0;    // 77
  uint8_t weapon = 0;        // 79
  uint8_t gear = 0;          // 80
  int32_t pocketMoney = 0;   // 81
  int32_t bankedMoney = 0;   // 85
  std::array<uint8_t, 4> reserved89{};
  uint8_t mostWanted = 0;                 // 93
  std::array<uint8_t, 10> pocketItems{};  // 94
  int16_t experienceHours = 0;            // 104
  int16_t atmPin = 0;                     // 106
  std::array<uint8_t, 3> reserved108{};
  uint8_t atmLockedOut = 0;  // 111
  std::array<uint8_t, 31> reserved112{};
  uint8_t atmTheftFlag = 0;  // 143
  std::array<uint8_t, 69> reserved144{};
  int16_t hoursUsed = 0;       // 213
  int16_t hoursUsedOther = 0;  // 215
  int16_t hoursUsedTotal = 0;  // 217
  std::array<uint8_t, 2> reserved219{};
  int16_t bonusHours = 0;    // 221
  int16_t hoursAllowed = 0;  // 223
  std::array<uint8_t, 2> reserved225{};
  int16_t vacationTime = 0;  // 227
  std::array<uint8_t, 1> reserved229{};
  std::array<int16_t, 10> pocketItemValues{};  // 230
  std::array<uint8_t, 4> reserved250{};
  int16_t arrests = 0;  // 254
  std::array<uint8_t, 3> reserved256{};
  uint8_t partnerCount = 0;  // 259
  std::array<uint8_t, 2> reserved260{};
  uint8_t partnerNumber = NO_PARTNER;  // 262
  uint8_t partnerLink = 0;             // 263
  uint8_t atmTheftCount = 0;           // 264
  std::array<uint8_t, 1> reserved265{};
  PString<20> partnerName;  // 266
  std::array<uint8_t, 98> reserved287{};
  uint8_t crimeSceneAnswer = 0;  // 385
  std::array<uint8_t, 3> reserved386{};
  uint8_t nextModule = 0;  // 389
  std::array<uint8_t, 3> reserved390{};
  int16_t weight = 0;  // 393
  std::array<uint8_t, 2> reserved395{};
  int16_t standing = 0;  // 397
  std::array<uint8_t, 54> reserved399{};

  // Hours left = allowance + bonus - used - used elsewhere.
  int32_t hoursLeft() const {
    return int32_t{hoursAllowed} + bonusHours - hoursUsed - hoursUsedOther;
  }

  // decode: fewer than kSize bytes is the run-time error 100 (read past the end).
  static PlayerRecord decode(ByteSpan bytes);
  void encode(MutableByteSpan bytes) const;  // bytes.size() >= kSize
  friend bool operator==(const PlayerRecord&, const PlayerRecord&) = default;
};

// Name tables indexed by record fields. Out-of-range indexes are the range-check error.
inline constexpr std::array<const char*, 10> RANK_NAMES = {
    "Patrolman",  "Corporal", "Sergeant", "Det. Sergeant", "Detective",
    "Lieutenant", "Captain",  "Major",    "Colonel",       "Chief"};  // rank 1..10
inline constexpr std::array<const char*, 12> WEAPON_NAMES = {
    ".38 Special",       ".357 Magnum",        ".32 Automatic",   "Browning 9mm",
    "Colt Mustang .380", "Mauser Lugar 9mm",   "Walter PPK .380", "M-16 5.56mm",
    "Winchester .243",   "Remington 12-gauge", "Hands",           "Illegal"};
inline constexpr std::array<const char*, 12> GEAR_NAMES = {
    "Shirt",       "Jacket",    "Overcoat",          "Helmet",     "Riot Helmet", "Shield",
    "Riot Shield", "Flaq Vest", "Bullet Proof Vest", "Bomb Armor", "T-Shirt",     "Illegal"};
extern const std::array<const char*, 61> ITEM_NAMES;  // each exactly 20 characters

// An index outside its table is the range-check run-time error 201, raised at the caller's
// source location.
Text rankName(int rank, const char* file = __builtin_FILE(),
              int line = __builtin_LINE());  // RANK_NAMES[rank - 1]
Text weaponName(int weapon, const char* file = __builtin_FILE(),
                int line = __builtin_LINE());  // WEAPON_NAMES[weapon]
Text gearName(int gear, const char* file = __builtin_FILE(),
              int line = __builtin_LINE());  // GEAR_NAMES[gear]
Text itemName(int item, const char* file = __builtin_FILE(),
              int line = __builtin_LINE());  // ITEM_NAMES[item]; 99 gives 20 blanks

}  // namespace cdy
