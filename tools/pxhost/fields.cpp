/*
 * Turns player and academy records into lists of field names and printable values, and reports the
 * differences between two such lists. The record's field table drives the listing, so a named
 * field added there shows up without a change here, provided a shown overload fits its type. For
 * players, some values are then replaced by name with a description.
 */
#include <algorithm>
#include <string>

#include "base/color_text.h"
#include "base/cp437.h"
#include "base/record_fields.h"
#include "pxhost.h"

namespace pxhost {
namespace {

std::string shown(uint8_t v) { return std::to_string(v); }
std::string shown(int16_t v) { return std::to_string(v); }
std::string shown(int32_t v) { return std::to_string(v); }

// A name as the sysop reads it on a terminal: the code page's glyphs, no colour codes.
template <std::size_t N>
std::string shown(const cdy::PString<N>& s) {
  // Colour codes are stripped while the text is still in the code page, before the conversion to
  // UTF-8. The quotes make an empty name or trailing spaces visible.
  return "\"" + cdy::cp437ToUtf8(cdy::stripColorCodes(s.text())) + "\"";
}

// Elements are separated by single spaces: 8, 99, 99 becomes "8 99 99".
template <typename T, std::size_t N>
std::string shown(const std::array<T, N>& values) {
  std::string out;
  for (const T& v : values) out += (out.empty() ? "" : " ") + shown(v);
  return out;
}

// Every named field of the record, in record order, by its table.
template <typename Record, typename Fields>
FieldList listed(const Fields& fields, const Record& record) {
  FieldList out;
  cdy::forEachField(fields, [&](const auto& f) {
    // Table entries without a name are skipped; a null pointer could not become the list's string.
    if (f.name != nullptr) out.emplace_back(f.name, shown(record.*f.member));
  });
  return out;
}

// The name must be in the list, because the search result is used directly.
std::string& valueOf(FieldList& fields, const std::string& name) {
  return std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; })
      ->second;
}

std::string named(int value, const cdy::Text& name) {
  return std::to_string(value) + " (" + name.str() + ")";
}

}  // namespace

FieldList playerFields(const cdy::PlayerRecord& p) {
  // Names are looked up only inside these ranges, so a damaged record can still be listed: weapon
  // 40 shows as "40 (?)".
  auto safeRank = [](int r) { return r >= 1 && r <= 10 ? cdy::rankName(r) : cdy::Text("?"); };
  auto safeWeapon = [](int w) { return w >= 0 && w <= 11 ? cdy::weaponName(w) : cdy::Text("?"); };
  auto safeGear = [](int g) { return g >= 0 && g <= 11 ? cdy::gearName(g) : cdy::Text("?"); };
  FieldList fields = listed(cdy::PLAYER_RECORD_FIELDS, p);
  valueOf(fields, "rank") = named(p.rank, safeRank(p.rank));
  valueOf(fields, "sex") = p.sex == 1 ? "1 (male)" : std::to_string(p.sex) + " (female)";
  valueOf(fields, "weapon") = named(p.weapon, safeWeapon(p.weapon));
  valueOf(fields, "gear") = named(p.gear, safeGear(p.gear));
  auto allowed = std::find_if(fields.begin(), fields.end(),
                              [](const auto& f) { return f.first == "hoursAllowed"; });
  // hoursLeft is computed by the record, not listed from the table, and goes in directly after
  // hoursAllowed.
  fields.insert(allowed + 1, {"hoursLeft", std::to_string(p.hoursLeft())});
  return fields;
}

FieldList academyFields(const cdy::AcademyRecord& a) {
  return listed(cdy::ACADEMY_RECORD_FIELDS, a);
}

// Values are paired by position, so both lists should come from the same function. A change reads
// like "pocketMoney: 5 -> 40".
std::vector<std::string> changedFields(const FieldList& before, const FieldList& after) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i].second != after[i].second) {
      lines.push_back(after[i].first + ": " + before[i].second + " -> " + after[i].second);
    }
  }
  return lines;
}

}  // namespace pxhost
