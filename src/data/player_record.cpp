/*
 * Turns PlayerRecords into file bytes and back, and turns the small numbers they hold into display
 * names. Both conversions work from the one field table, PLAYER_RECORD_FIELDS, so reading and
 * writing share the same offsets. The name functions share one bounds-checked lookup and pass on
 * their caller's file and line, so a bad index is reported where it was used.
 */
#include "data/player_record.h"

#include "base/ending.h"

namespace cdy {
// The position is the item number, from 0 for the Twinkie to 60 for the Uzi, so inserting or
// reordering entries would rename items already stored in players' records.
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

PlayerRecord PlayerRecord::decode(ByteSpan bytes) {
  return decodeFields<PlayerRecord>(PLAYER_RECORD_FIELDS, bytes);
}

void PlayerRecord::encode(MutableByteSpan bytes) const {
  encodeFields(PLAYER_RECORD_FIELDS, *this, bytes);
}

namespace {

// A table lookup whose index is out of range is the range-check run-time error.
template <std::size_t N>
Text lookUp(const std::array<const char*, N>& table, int index, const char* file, int line) {
  if (index < 0 || static_cast<std::size_t>(index) >= N)
    raiseRuntimeError(ERROR_RANGE_CHECK, file, line);
  return Text(table[static_cast<std::size_t>(index)]);
}

}  // namespace

// Ranks count from 1: rank 1 gives index 0, Patrolman, and rank 0 gives -1, which lookUp refuses.
Text rankName(int rank, const char* file, int line) {
  return lookUp(RANK_NAMES, rank - 1, file, line);
}
Text weaponName(int weapon, const char* file, int line) {
  return lookUp(WEAPON_NAMES, weapon, file, line);
}
Text gearName(int gear, const char* file, int line) { return lookUp(GEAR_NAMES, gear, file, line); }
Text itemName(int item, const char* file, int line) {
  // 99 lies past the 61-entry table, so it must be caught before lookUp, which would raise the
  // range-check error for an empty pocket.
  if (item == EMPTY_POCKET) return Text(20, ' ');
  return lookUp(ITEM_NAMES, item, file, line);
}

}  // namespace cdy
