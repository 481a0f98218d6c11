#include "data/player_record.h"

#include "base/ending.h"

namespace cdy {
namespace {

// Field offsets of the 453-byte record, shared with the host.
constexpr std::size_t kUserName = 1;
constexpr std::size_t kAlias = 52;
constexpr std::size_t kRank = 73;
constexpr std::size_t kSex = 74;
constexpr std::size_t kHealth = 75;
constexpr std::size_t kSelfEsteem = 77;
constexpr std::size_t kWeapon = 79;
constexpr std::size_t kGear = 80;
constexpr std::size_t kPocketMoney = 81;
constexpr std::size_t kBankedMoney = 85;
constexpr std::size_t kReserved89 = 89;
constexpr std::size_t kMostWanted = 93;
constexpr std::size_t kPocketItems = 94;
constexpr std::size_t kExperienceHours = 104;
constexpr std::size_t kAtmPin = 106;
constexpr std::size_t kReserved108 = 108;
constexpr std::size_t kAtmLockedOut = 111;
constexpr std::size_t kReserved112 = 112;
constexpr std::size_t kAtmTheftFlag = 143;
constexpr std::size_t kReserved144 = 144;
constexpr std::size_t kHoursUsed = 213;
constexpr std::size_t kHoursUsedOther = 215;
constexpr std::size_t kHoursUsedTotal = 217;
constexpr std::size_t kReserved219 = 219;
constexpr std::size_t kBonusHours = 221;
constexpr std::size_t kHoursAllowed = 223;
constexpr std::size_t kReserved225 = 225;
constexpr std::size_t kVacationTime = 227;
constexpr std::size_t kReserved229 = 229;
constexpr std::size_t kPocketItemValues = 230;
constexpr std::size_t kReserved250 = 250;
constexpr std::size_t kArrests = 254;
constexpr std::size_t kReserved256 = 256;
constexpr std::size_t kPartnerCount = 259;
constexpr std::size_t kReserved260 = 260;
constexpr std::size_t kPartnerNumber = 262;
constexpr std::size_t kPartnerLink = 263;
constexpr std::size_t kAtmTheftCount = 264;
constexpr std::size_t kReserved265 = 265;
constexpr std::size_t kPartnerName = 266;
constexpr std::size_t kReserved287 = 287;
constexpr std::size_t kCrimeSceneAnswer = 385;
constexpr std::size_t kReserved386 = 386;
constexpr std::size_t kNextModule = 389;
constexpr std::size_t kReserved390 = 390;
constexpr std::size_t kWeight = 393;
constexpr std::size_t kReserved395 = 395;
constexpr std::size_t kStanding = 397;
constexpr std::size_t kReserved399 = 399;

// Every field ends where the next begins, and the last one at the record's end.
static_assert(kUserName + PString<50>::kEncodedSize == kAlias);
static_assert(kAlias + PString<20>::kEncodedSize == kRank);
static_assert(kReserved89 + 4 == kMostWanted);
static_assert(kPocketItems + 10 == kExperienceHours);
static_assert(kReserved108 + 3 == kAtmLockedOut);
static_assert(kReserved112 + 31 == kAtmTheftFlag);
static_assert(kReserved144 + 69 == kHoursUsed);
static_assert(kPocketItemValues + 10 * 2 == kReserved250);
static_assert(kPartnerName + PString<20>::kEncodedSize == kReserved287);
static_assert(kReserved287 + 98 == kCrimeSceneAnswer);
static_assert(kReserved399 + 54 == PlayerRecord::kSize);

}  // namespace

const std::array<const char*, 61> ITEM_NAMES = {
    "Twinkie             ", "First Aid Kit       ", "Whistle             ", "Notepad             ",
    "Silencer            ", "Vitamin             ", "Handcuffs           ", "Gun Belt            ",
    "Nightstick          ", "Track Shoes         ", "Earrings            ", "Sunglasses          ",
    "8-Track Tape        ", "Cologne             ", "Barbie Doll         ", "Toy Truck           ",
    "Wool Gloves         ", "Stuffed Animal      ", "Cigarette Holder    ", "Perfume             ",
    "Empty Wallet        ", "Silk Tie            ", "Voucher             ", "Satin Gloves        ",
    "Gold Lighter        ", "Silver Baby Rattle  ", "Cuff Links          ", "Rare Stamp          ",
    "Silver Barrettes    ", "Gold Tie Tack       ", "Old Coin            ", "Bracelet            ",
    "Gold Earrings       ", "Silver Ring         ", "Gold Necklace       ", "Cellular Phone      ",
    "Quartet Memorabilia ", "Crooner Memorabilia ", "Pearl Necklace      ", "Antique Watch       ",
    "Diamond Ring        ", "Stolen Silver Ring  ", "Stolen Old Coin     ", "Stolen Gold Necklace",
    "Stolen S&L Bonds    ", "Stolen Bank Money   ", "Hot Stamp Collection", "Hot Diamond Ring    ",
    "Hot Cellular Phone  ", "Hot Silver Ring     ", "Hot Gold Nuggets    ", "Bola                ",
    "Blackjack           ", "Brass Knuckles      ", "Molotov Cocktail    ", "Switchblade         ",
    "Dynamite            ", "Zapper              ", "Grenade             ", "Plastique           ",
    "Uzi 9mm             "};

PlayerRecord PlayerRecord::decode(ByteSpan b) {
  if (b.size() < kSize) raiseRuntimeError(kErrorReadPastEnd);
  PlayerRecord r;
  r.playerNumber = getU8(b, 0);
  r.userName.decode(b, kUserName);
  r.alias.decode(b, kAlias);
  r.rank = getU8(b, kRank);
  r.sex = getU8(b, kSex);
  r.health = getI16(b, kHealth);
  r.selfEsteem = getI16(b, kSelfEsteem);
  r.weapon = getU8(b, kWeapon);
  r.gear = getU8(b, kGear);
  r.pocketMoney = getI32(b, kPocketMoney);
  r.bankedMoney = getI32(b, kBankedMoney);
  getBytes(b, kReserved89, r.reserved89);
  r.mostWanted = getU8(b, kMostWanted);
  getBytes(b, kPocketItems, r.pocketItems);
  r.experienceHours = getI16(b, kExperienceHours);
  r.atmPin = getI16(b, kAtmPin);
  getBytes(b, kReserved108, r.reserved108);
  r.atmLockedOut = getU8(b, kAtmLockedOut);
  getBytes(b, kReserved112, r.reserved112);
  r.atmTheftFlag = getU8(b, kAtmTheftFlag);
  getBytes(b, kReserved144, r.reserved144);
  r.hoursUsed = getI16(b, kHoursUsed);
  r.hoursUsedOther = getI16(b, kHoursUsedOther);
  r.hoursUsedTotal = getI16(b, kHoursUsedTotal);
  getBytes(b, kReserved219, r.reserved219);
  r.bonusHours = getI16(b, kBonusHours);
  r.hoursAllowed = getI16(b, kHoursAllowed);
  getBytes(b, kReserved225, r.reserved225);
  r.vacationTime = getI16(b, kVacationTime);
  getBytes(b, kReserved229, r.reserved229);
  for (std::size_t i = 0; i < r.pocketItemValues.size(); ++i)
    r.pocketItemValues[i] = getI16(b, kPocketItemValues + 2 * i);
  getBytes(b, kReserved250, r.reserved250);
  r.arrests = getI16(b, kArrests);
  getBytes(b, kReserved256, r.reserved256);
  r.partnerCount = getU8(b, kPartnerCount);
  getBytes(b, kReserved260, r.reserved260);
  r.partnerNumber = getU8(b, kPartnerNumber);
  r.partnerLink = getU8(b, kPartnerLink);
  r.atmTheftCount = getU8(b, kAtmTheftCount);
  getBytes(b, kReserved265, r.reserved265);
  r.partnerName.decode(b, kPartnerName);
  getBytes(b, kReserved287, r.reserved287);
  r.crimeSceneAnswer = getU8(b, kCrimeSceneAnswer);
  getBytes(b, kReserved386, r.reserved386);
  r.nextModule = getU8(b, kNextModule);
  getBytes(b, kReserved390, r.reserved390);
  r.weight = getI16(b, kWeight);
  getBytes(b, kReserved395, r.reserved395);
  r.standing = getI16(b, kStanding);
  getBytes(b, kReserved399, r.reserved399);
  return r;
}

void PlayerRecord::encode(MutableByteSpan b) const {
  putU8(b, 0, playerNumber);
  userName.encode(b, kUserName);
  alias.encode(b, kAlias);
  putU8(b, kRank, rank);
  putU8(b, kSex, sex);
  putI16(b, kHealth, health);
  putI16(b, kSelfEsteem, selfEsteem);
  putU8(b, kWeapon, weapon);
  putU8(b, kGear, gear);
  putI32(b, kPocketMoney, pocketMoney);
  putI32(b, kBankedMoney, bankedMoney);
  putBytes(b, kReserved89, reserved89);
  putU8(b, kMostWanted, mostWanted);
  putBytes(b, kPocketItems, pocketItems);
  putI16(b, kExperienceHours, experienceHours);
  putI16(b, kAtmPin, atmPin);
  putBytes(b, kReserved108, reserved108);
  putU8(b, kAtmLockedOut, atmLockedOut);
  putBytes(b, kReserved112, reserved112);
  putU8(b, kAtmTheftFlag, atmTheftFlag);
  putBytes(b, kReserved144, reserved144);
  putI16(b, kHoursUsed, hoursUsed);
  putI16(b, kHoursUsedOther, hoursUsedOther);
  putI16(b, kHoursUsedTotal, hoursUsedTotal);
  putBytes(b, kReserved219, reserved219);
  putI16(b, kBonusHours, bonusHours);
  putI16(b, kHoursAllowed, hoursAllowed);
  putBytes(b, kReserved225, reserved225);
  putI16(b, kVacationTime, vacationTime);
  putBytes(b, kReserved229, reserved229);
  for (std::size_t i = 0; i < pocketItemValues.size(); ++i)
    putI16(b, kPocketItemValues + 2 * i, pocketItemValues[i]);
  putBytes(b, kReserved250, reserved250);
  putI16(b, kArrests, arrests);
  putBytes(b, kReserved256, reserved256);
  putU8(b, kPartnerCount, partnerCount);
  putBytes(b, kReserved260, reserved260);
  putU8(b, kPartnerNumber, partnerNumber);
  putU8(b, kPartnerLink, partnerLink);
  putU8(b, kAtmTheftCount, atmTheftCount);
  putBytes(b, kReserved265, reserved265);
  partnerName.encode(b, kPartnerName);
  putBytes(b, kReserved287, reserved287);
  putU8(b, kCrimeSceneAnswer, crimeSceneAnswer);
  putBytes(b, kReserved386, reserved386);
  putU8(b, kNextModule, nextModule);
  putBytes(b, kReserved390, reserved390);
  putI16(b, kWeight, weight);
  putBytes(b, kReserved395, reserved395);
  putI16(b, kStanding, standing);
  putBytes(b, kReserved399, reserved399);
}

namespace {

// A table lookup whose index is out of range is the range-check run-time error.
template <std::size_t N>
Text lookUp(const std::array<const char*, N>& table, int index, const char* file, int line) {
  if (index < 0 || static_cast<std::size_t>(index) >= N)
    raiseRuntimeError(kErrorRangeCheck, file, line);
  return Text(table[static_cast<std::size_t>(index)]);
}

}  // namespace

Text rankName(int rank, const char* file, int line) {
  return lookUp(RANK_NAMES, rank - 1, file, line);
}
Text weaponName(int weapon, const char* file, int line) {
  return lookUp(WEAPON_NAMES, weapon, file, line);
}
Text gearName(int gear, const char* file, int line) { return lookUp(GEAR_NAMES, gear, file, line); }
Text itemName(int item, const char* file, int line) {
  if (item == EMPTY_POCKET) return Text(20, ' ');
  return lookUp(ITEM_NAMES, item, file, line);
}

}  // namespace cdy
