#include <array>
#include <cstdio>
#include <fstream>

#include "data/module_registry.h"
#include "data/partner_table.h"
#include "pxhost.h"

namespace pxhost {
namespace {

struct DemoPlayer {
  const char* userName;
  const char* alias;
  uint8_t rank;
  uint8_t sex;
  int16_t health;
  int16_t selfEsteem;
  uint8_t weapon;
  uint8_t gear;
  int32_t pocketMoney;
  int32_t bankedMoney;
  int16_t atmPin;
  int16_t weight;
  int16_t experienceHours;
  std::array<uint8_t, 3> items;  // the first three pocket slots; the rest are empty
  uint8_t partner;               // a player number, or NO_PARTNER
};

// Varied on purpose: ranks from Patrolman to Chief, both sexes, light and heavy, rich and
// broke, with and without PINs, a couple of partners, stolen goods and a player too worn out
// to train (health 1).
constexpr std::array<DemoPlayer, 6> DEMO_PLAYERS = {{
    {"Dana Keller", "Keller", 1, 0, 100, 40, 0, 0, 250, 1200, 4711, 128, 12, {0, 1, 6}, 255},
    {"Joe Marsh", "`9Big `!Joe", 3, 1, 85, 120, 1, 7, 40, 9000, 1234, 231, 140, {8, 99, 99}, 2},
    {"Rita Vance", "Rita", 6, 0, 92, 300, 3, 8, 1800, 25000, 9876, 140, 610, {35, 39, 2}, 1},
    {"Lin Park", "Lin", 2, 0, 70, 15, 2, 1, 5, 0, 0, 115, 30, {41, 52, 11}, 255},
    {"Sam Oduya",
     "Sam the Ram",
     10,
     1,
     100,
     950,
     9,
     9,
     600,
     150000,
     2468,
     190,
     4200,
     {6, 7, 8},
     255},
    {"Ed Lowe", "Tired Ed", 8, 1, 1, 60, 0, 2, 20, 300, 1111, 260, 800, {99, 99, 99}, 255},
}};

struct DemoModule {
  int slot;
  const char* displayName;
  const char* executable;
  uint8_t active;
};

// The academy in its slot, the station house the Quit entry names, and the modules the hidden
// hand-off leads to, some of them closed (VANTO.EXE twice: an inactive lower slot and an active
// higher one).
constexpr std::array<DemoModule, 10> DEMO_MODULES = {{
    {RETURN_SLOT, "STATION HOUSE", "STATION.EXE", 1},
    {1, "KELP HARBOR", "KELP.EXE", 1},
    {2, "VANTO HEIGHTS", "VANTO.EXE", 0},
    {3, "MURO DOCKS", "MURO.EXE", 1},
    {ACADEMY_SLOT, "POLICE ACADEMY", "CDY.EXE", 1},
    {5, "ZINN PARK", "ZINN.EXE", 0},
    {6, "QUASK MALL", "QUASK.EXE", 1},
    {7, "DROLL ALLEY", "DROLL.EXE", 0},
    {8, "PYX TOWER", "PYX.EXE", 1},
    {9, "VANTO HEIGHTS", "VANTO.EXE", 1},
}};

constexpr int32_t SKIM_PERCENT = 10;
constexpr int32_t BREAK_IN_LIMIT = 3;
constexpr int32_t WORK_HOURS_CEILING = 60;

cdy::PlayerRecord demoRecord(int index, const DemoPlayer& d) {
  cdy::PlayerRecord p;
  p.playerNumber = static_cast<uint8_t>(index);
  p.userName = d.userName;
  p.alias = d.alias;
  p.rank = d.rank;
  p.sex = d.sex;
  p.health = d.health;
  p.selfEsteem = d.selfEsteem;
  p.weapon = d.weapon;
  p.gear = d.gear;
  p.pocketMoney = d.pocketMoney;
  p.bankedMoney = d.bankedMoney;
  p.atmPin = d.atmPin;
  p.weight = d.weight;
  p.experienceHours = d.experienceHours;
  p.pocketItems.fill(cdy::EMPTY_POCKET);
  for (std::size_t i = 0; i < d.items.size(); ++i) {
    p.pocketItems[i] = d.items[i];
    if (d.items[i] != cdy::EMPTY_POCKET)
      p.pocketItemValues[i] = static_cast<int16_t>(25 + 40 * d.items[i]);
  }
  p.hoursAllowed = 40;
  p.bonusHours = 4;
  p.hoursUsed = static_cast<int16_t>(index * 3);
  p.hoursUsedTotal = static_cast<int16_t>(p.hoursUsed + 100 * index);
  p.partnerNumber = d.partner;
  if (d.partner != cdy::NO_PARTNER) {
    p.partnerName = DEMO_PLAYERS[d.partner].alias;
    p.partnerCount = 1;
  }
  p.standing = static_cast<int16_t>(50 * d.rank);
  return p;
}

std::vector<uint8_t> playerFile() {
  std::vector<uint8_t> bytes(DEMO_PLAYERS.size() * cdy::PlayerRecord::SIZE);
  for (std::size_t i = 0; i < DEMO_PLAYERS.size(); ++i) {
    demoRecord(static_cast<int>(i), DEMO_PLAYERS[i])
        .encode(cdy::MutableByteSpan(bytes).subspan(i * cdy::PlayerRecord::SIZE,
                                                    cdy::PlayerRecord::SIZE));
  }
  return bytes;
}

std::vector<uint8_t> registryFile() {
  cdy::ModuleRegistry registry = cdy::ModuleRegistry::newRegistry();
  for (const DemoModule& m : DEMO_MODULES) {
    auto slot = static_cast<std::size_t>(m.slot);
    registry.displayName[slot] = m.displayName;
    registry.executable[slot] = m.executable;
    registry.active[slot] = m.active;
  }
  std::vector<uint8_t> bytes(cdy::ModuleRegistry::SIZE);
  registry.encode(bytes);
  return bytes;
}

std::vector<uint8_t> hostSettingsFile() {
  std::vector<uint8_t> bytes(cdy::HostSettings::SIZE);
  cdy::putI32(bytes, 224, SKIM_PERCENT);
  cdy::putI32(bytes, 228, BREAK_IN_LIMIT);
  cdy::putI32(bytes, 300, WORK_HOURS_CEILING);
  return bytes;
}

// Every entry cleared but the demo players' partnerships, each under the lower-numbered player.
std::vector<uint8_t> partnerTableFile() {
  cdy::PartnerTable table = cdy::PartnerTable::empty();
  std::size_t entry = 0;
  for (std::size_t i = 0; i < DEMO_PLAYERS.size(); ++i) {
    uint8_t partner = DEMO_PLAYERS[i].partner;
    if (partner == cdy::NO_PARTNER || partner < i) continue;
    cdy::PartnerEntry& e = table.entries[entry++];
    e.requesterName = DEMO_PLAYERS[i].alias;
    e.partnerName = DEMO_PLAYERS[partner].alias;
    e.marks = {cdy::PartnerTable::CLEARED, cdy::PartnerTable::CLEARED, DEMO_PLAYERS[partner].rank,
               partner};
  }
  std::vector<uint8_t> bytes(cdy::PartnerTable::SIZE);
  table.encode(bytes);
  return bytes;
}

// A directory already in use keeps its files: only the node's control file is added, so a
// second node can play on the same players.
int addNode(const fs::path& dir, const std::string& control, ControlForm form,
            const std::string& node) {
  if (findFile(dir, control)) {
    // Nothing to add is no error: a second init of a ready directory leaves it ready.
    std::printf("%s already holds a player file and %s; nothing to add\n", dir.c_str(),
                control.c_str());
    return 0;
  }
  std::ofstream(dir / control, std::ios::binary) << controlFileText(form, node);
  std::printf("%s: %s added; the data files there are left as they are\n", dir.c_str(),
              control.c_str());
  return 0;
}

}  // namespace

int initCommand(const fs::path& dir, bool test, const std::string& node, int port) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) {
    std::fprintf(stderr, "pxhost: cannot make %s: %s\n", dir.c_str(), error.message().c_str());
    return 1;
  }
  std::string control = controlFileName(test, node);
  ControlForm form = port == 0 ? ControlForm::Local : ControlForm::StandardIo;
  if (findFile(dir, fileSet(test).playerFile)) return addNode(dir, control, form, node);
  writeBytes(dir / fileSet(test).playerFile, playerFile());
  writeBytes(dir / "VOR.DAT", registryFile());
  writeBytes(dir / "PXMAINT.DAT", hostSettingsFile());
  writeBytes(dir / "PARTNER.DAT", partnerTableFile());
  std::ofstream(dir / control, std::ios::binary) << controlFileText(form, node);
  std::printf(
      "%s: %zu players in %s, registry VOR.DAT (academy in slot %d), PXMAINT.DAT, "
      "PARTNER.DAT, %s\n",
      dir.c_str(), DEMO_PLAYERS.size(), fileSet(test).playerFile, ACADEMY_SLOT, control.c_str());
  return 0;
}

}  // namespace pxhost
