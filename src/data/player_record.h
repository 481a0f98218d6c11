/*
 * Defines a player's state in memory, its byte layout in the file, and the names its numeric
 * fields stand for. PlayerRecord holds the values, PLAYER_RECORD_FIELDS ties each member to its
 * offset, and decode and encode are driven by that table. A member added, resized or moved must
 * therefore change in both places, with the offsets still adding up to SIZE. Rank, weapon, gear
 * and item numbers are checked against their tables when a name is looked up.
 */
#pragma once
// The host's player record: one 453-byte record per player in the player file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "base/bytes.h"
#include "base/record_fields.h"
#include "base/text.h"

namespace cdy {

inline constexpr uint8_t NEXT_MODULE_ACADEMY = 20;
// Must stay outside the item numbers 0 to 60, since itemName tests for it before using the table.
inline constexpr uint8_t EMPTY_POCKET = 99;
inline constexpr uint8_t NO_PARTNER = 255;

struct PlayerRecord {
  // The width in the file, not sizeof(PlayerRecord), which alignment padding may make different;
  // records go to disk through encode, not by copying the struct.
  static constexpr std::size_t SIZE = 453;

  uint8_t playerNumber = 0;
  // A PString takes one byte more than its capacity in the record: userName fills bytes 1 to 51,
  // and alias starts at 52.
  PString<50> userName;
  PString<20> alias;
  // Starts at 1 because rankName subtracts 1; a zero would be out of range.
  uint8_t rank = 1;
  uint8_t sex = 1;  // 1 male, 0 female
  int16_t health = 0;
  int16_t selfEsteem = 0;
  uint8_t weapon = 0;
  uint8_t gear = 0;
  int32_t pocketMoney = 0;
  int32_t bankedMoney = 0;
  // Reserved members are named after their offset, here bytes 89 to 92. They hold the bytes
  // between the named fields, so that a record read, changed and written back can keep them.
  std::array<uint8_t, 4> reserved89{};
  uint8_t mostWanted = 0;
  // Each slot is an index into ITEM_NAMES or EMPTY_POCKET. Zero is a real item, so it cannot mean
  // an empty slot.
  std::array<uint8_t, 10> pocketItems{};
  int16_t experienceHours = 0;
  int16_t atmPin = 0;
  std::array<uint8_t, 3> reserved108{};
  uint8_t atmLockedOut = 0;
  std::array<uint8_t, 31> reserved112{};
  uint8_t atmTheftFlag = 0;
  std::array<uint8_t, 69> reserved144{};
  int16_t hoursUsed = 0;
  int16_t hoursUsedOther = 0;
  // Not part of hoursLeft, which subtracts the two counters above.
  int16_t hoursUsedTotal = 0;
  std::array<uint8_t, 2> reserved219{};
  int16_t bonusHours = 0;
  int16_t hoursAllowed = 0;
  std::array<uint8_t, 2> reserved225{};
  int16_t vacationTime = 0;
  std::array<uint8_t, 1> reserved229{};
  std::array<int16_t, 10> pocketItemValues{};
  std::array<uint8_t, 4> reserved250{};
  int16_t arrests = 0;
  std::array<uint8_t, 3> reserved256{};
  uint8_t partnerCount = 0;
  std::array<uint8_t, 2> reserved260{};
  uint8_t partnerNumber = NO_PARTNER;
  uint8_t partnerLink = 0;
  uint8_t atmTheftCount = 0;
  std::array<uint8_t, 1> reserved265{};
  PString<20> partnerName;
  std::array<uint8_t, 98> reserved287{};
  uint8_t crimeSceneAnswer = 0;
  std::array<uint8_t, 3> reserved386{};
  uint8_t nextModule = 0;
  std::array<uint8_t, 3> reserved390{};
  int16_t weight = 0;
  std::array<uint8_t, 2> reserved395{};
  int16_t standing = 0;
  std::array<uint8_t, 54> reserved399{};

  // Hours left = allowance + bonus - used - used elsewhere.
  int32_t hoursLeft() const {
    // 32-bit arithmetic holds any sum of these four 16-bit fields. The result may be negative:
    // allowance 10, bonus 2, used 9 and used elsewhere 5 give -2.
    return int32_t{hoursAllowed} + bonusHours - hoursUsed - hoursUsedOther;
  }

  // decode: fewer than SIZE bytes is the run-time error 100 (read past the end).
  static PlayerRecord decode(ByteSpan bytes);
  void encode(MutableByteSpan bytes) const;  // bytes.size() >= SIZE
  // Compares the reserved bytes too, so records that differ only there are unequal.
  friend bool operator==(const PlayerRecord&, const PlayerRecord&) = default;
};

// The record's layout, shared with the host: every field once, in record order.
inline constexpr auto PLAYER_RECORD_FIELDS = std::tuple{
    field("playerNumber", 0, &PlayerRecord::playerNumber),
    field("userName", 1, &PlayerRecord::userName),
    field("alias", 52, &PlayerRecord::alias),
    field("rank", 73, &PlayerRecord::rank),
    field("sex", 74, &PlayerRecord::sex),
    field("health", 75, &PlayerRecord::health),
    field("selfEsteem", 77, &PlayerRecord::selfEsteem),
    field("weapon", 79, &PlayerRecord::weapon),
    field("gear", 80, &PlayerRecord::gear),
    field("pocketMoney", 81, &PlayerRecord::pocketMoney),
    field("bankedMoney", 85, &PlayerRecord::bankedMoney),
    reserved(89, &PlayerRecord::reserved89),
    field("mostWanted", 93, &PlayerRecord::mostWanted),
    field("pocketItems", 94, &PlayerRecord::pocketItems),
    field("experienceHours", 104, &PlayerRecord::experienceHours),
    field("atmPin", 106, &PlayerRecord::atmPin),
    reserved(108, &PlayerRecord::reserved108),
    field("atmLockedOut", 111, &PlayerRecord::atmLockedOut),
    reserved(112, &PlayerRecord::reserved112),
    field("atmTheftFlag", 143, &PlayerRecord::atmTheftFlag),
    reserved(144, &PlayerRecord::reserved144),
    field("hoursUsed", 213, &PlayerRecord::hoursUsed),
    field("hoursUsedOther", 215, &PlayerRecord::hoursUsedOther),
    field("hoursUsedTotal", 217, &PlayerRecord::hoursUsedTotal),
    reserved(219, &PlayerRecord::reserved219),
    field("bonusHours", 221, &PlayerRecord::bonusHours),
    field("hoursAllowed", 223, &PlayerRecord::hoursAllowed),
    reserved(225, &PlayerRecord::reserved225),
    field("vacationTime", 227, &PlayerRecord::vacationTime),
    reserved(229, &PlayerRecord::reserved229),
    field("pocketItemValues", 230, &PlayerRecord::pocketItemValues),
    reserved(250, &PlayerRecord::reserved250),
    field("arrests", 254, &PlayerRecord::arrests),
    reserved(256, &PlayerRecord::reserved256),
    field("partnerCount", 259, &PlayerRecord::partnerCount),
    reserved(260, &PlayerRecord::reserved260),
    field("partnerNumber", 262, &PlayerRecord::partnerNumber),
    field("partnerLink", 263, &PlayerRecord::partnerLink),
    field("atmTheftCount", 264, &PlayerRecord::atmTheftCount),
    reserved(265, &PlayerRecord::reserved265),
    field("partnerName", 266, &PlayerRecord::partnerName),
    reserved(287, &PlayerRecord::reserved287),
    field("crimeSceneAnswer", 385, &PlayerRecord::crimeSceneAnswer),
    reserved(386, &PlayerRecord::reserved386),
    field("nextModule", 389, &PlayerRecord::nextModule),
    reserved(390, &PlayerRecord::reserved390),
    field("weight", 393, &PlayerRecord::weight),
    reserved(395, &PlayerRecord::reserved395),
    field("standing", 397, &PlayerRecord::standing),
    reserved(399, &PlayerRecord::reserved399),
};
// Stops the build when the offsets and widths do not fit together. The last entry shows the sum:
// 54 bytes at 399 end at 453. Widening one member shifts the offset of everything after it.
static_assert(fieldsTile(PLAYER_RECORD_FIELDS, PlayerRecord::SIZE));

// Name tables indexed by record fields. Out-of-range indexes are the range-check error.
inline constexpr std::array<const char*, 10> RANK_NAMES = {
    "Patrolman",  "Corporal", "Sergeant", "Det. Sergeant", "Detective",
    "Lieutenant", "Captain",  "Major",    "Colonel",       "Chief"};  // rank 1..10
// Unlike ranks, weapons count from 0: 0 is the .38 Special and 11, the last valid index, is
// Illegal.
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
// __builtin_FILE and __builtin_LINE as default arguments are evaluated at the call, so a wrapper
// must pass its own caller's values on, or the error will point at the wrapper.
Text weaponName(int weapon, const char* file = __builtin_FILE(),
                int line = __builtin_LINE());  // WEAPON_NAMES[weapon]
Text gearName(int gear, const char* file = __builtin_FILE(),
              int line = __builtin_LINE());  // GEAR_NAMES[gear]
Text itemName(int item, const char* file = __builtin_FILE(),
              int line = __builtin_LINE());  // ITEM_NAMES[item]; 99 gives 20 blanks

}  // namespace cdy
