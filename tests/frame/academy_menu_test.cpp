#include "frame/academy_menu.h"
#include "screens/academy_menu_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "door/output.h"
#include "support/fakes.h"
#include "support/fresh_data_directory.h"

namespace cdy {
namespace {

using testing::DoorFixture;
using testing::FreshDataDirectory;

constexpr const char* MENU_ROWS[] = {
    "            [A] ATM                          [P] Parade",
    "            [C] Crime Scene Training         [S] See Director",
    "            [M] Martial Arts Training        [T] Take Test",
    "            [O] Obstacle Course Training     [Q] Quit To Station House",
};

struct MenuSession {
  DoorFixture f;
  Session s{f.ports()};
  MenuSession() {
    f.wire(s.door, /*remote=*/false);
    s.door.timer().give(60);
    s.door.timer().begin(f.clock.now);
    s.door.timer().noteActivity(f.clock.now.minuteOfDay());
    s.visit.runMode = "2";
    s.visit.returnSlot = 3;
    s.visit.registry.displayName[3] = "STATION HOUSE";
    s.visit.player.alias = "Keller";
    s.visit.player.health = 100;
    s.visit.player.pocketMoney = 250;
    s.visit.inspection.inspectionDayDraw = 0;  // no inspection is called on this visit
    s.visit.academy = AcademyRecord::newRecord();
  }
  // The window's rows (row 25 is the status line, which keeps its clock running).
  std::array<std::string, 24> rows() const {
    std::array<std::string, 24> r;
    for (int row = 1; row <= 24; ++row)
      r[static_cast<std::size_t>(row - 1)] = s.door.screen().rowText(row);
    return r;
  }
  // Marks every row, so a test sees which ones a pass wrote.
  void markRows() {
    for (int row = 1; row <= 24; ++row) {
      s.door.screen().moveCursor(1, row);
      s.door.screen().write("row " + std::to_string(row));
    }
  }
};

TEST(AcademyMenu, ShowsTheFourLinesWithTheReturnModuleInProperCase) {
  MenuSession m;
  showAcademyMenu(m.s, PromptStyle::Money, PromptKeys::BlankLine);
  EXPECT_EQ(m.s.door.screen().rowText(1), "");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m.s.door.screen().rowText(2 + i), MENU_ROWS[i]);
  EXPECT_EQ(m.s.door.screen().rowText(6), "");
  EXPECT_EQ(m.s.door.screen().rowText(7), "                   Your Command Keller V [$250] :");
}

TEST(AcademyMenu, MeasuresTheAliasWithoutItsColourCodes) {
  const struct {
    const char* alias;
    int width;
  } ALIASES[] = {{"Keller", 6}, {"`9Big `!Joe", 7}, {"Ab`1cd", 4}, {"Lone`", 3},
                 {"", 0},       {"``", 0}};
  for (const auto& c : ALIASES) {
    PlayerRecord player;
    player.alias = c.alias;
    EXPECT_EQ(visibleAliasColumns(player), c.width) << c.alias;
  }
}

struct PassCase {
  const char* what;
  const char* runMode;
  int16_t health;
  bool allDone;  // crime scene, martial arts, parade and test done today
  const char* keys;
  std::size_t keysLeft;  // keys the loop did not read
};

// Passes that show nothing: the screen must stay exactly as it was.
const PassCase SILENT_PASSES[] = {
    {"Q ends the loop", "2", 100, false, "Q", 0},
    {"q quits like Q", "2", 100, false, "qQ", 1},
    {"keys off the menu are ignored", "2", 100, false, "xB1 Q", 0},
    {"commands done today are refused without a word", "2", 100, true, "CMPTcmptQ", 0},
    {"health 1 returns without reading a key", "2", 1, false, "Q", 1},
    {"health 1 in live mode returns too", "0", 1, false, "Q", 1},
    {"Z in test mode never leaves the academy", "2", 100, false, "ZQ", 0},
};

TEST(AcademyMenu, SilentPasses) {
  for (const PassCase& c : SILENT_PASSES) {
    SCOPED_TRACE(c.what);
    MenuSession m;
    m.s.visit.runMode = c.runMode;
    m.s.visit.player.health = c.health;
    if (c.allDone) {
      AcademyRecord& a = m.s.visit.academy;
      a.crimeSceneDone = a.martialArtsDone = a.paradeDone = a.testTaken = 1;
    }
    m.markRows();
    auto before = m.rows();
    m.f.keyboard.type(c.keys);
    runAcademyMenu(m.s);
    EXPECT_EQ(m.f.keyboard.keys.size(), c.keysLeft);
    EXPECT_EQ(m.rows(), before);
  }
}

TEST(AcademyMenu, ASeriousInjuryEndsTheVisitAfterTheEvent) {
  MenuSession m;
  m.s.visit.player.health = 5;
  m.f.random.script({1, 0, 9});  // an injury: a pulled muscle of 12, more than the health left
  m.f.keyboard.type("M1 Q");     // martial arts, Tai Kwon Do, the pause; Q is never read
  EXPECT_EQ(runAcademyMenu(m.s), MenuEnd::SeriouslyInjured);
  EXPECT_EQ(m.s.visit.player.health, 1);
  EXPECT_EQ(m.f.keyboard.keys.size(), 1u);
  EXPECT_EQ(m.s.door.screen().rowText(15), "                   Your Command Keller V [$250] :");
}

TEST(AcademyMenu, AfterTheAtmOnlyThePromptRowIsWrittenAnew) {
  FreshDataDirectory dir;
  MenuSession m;
  m.s.visit.playerFileName = "DUZARUD.DAT";
  std::vector<uint8_t> file(PlayerRecord::SIZE);
  m.s.visit.player.encode(file);
  FreshDataDirectory::write("DUZARUD.DAT", file);
  m.markRows();
  auto before = m.rows();
  m.s.door.screen().moveCursor(30, 20);  // wherever the event left the cursor
  m.f.keyboard.type("A0\rQ");            // the ATM, left at once with PIN 0
  runAcademyMenu(m.s);
  auto after = m.rows();
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i >= 13 && i <= 22) continue;  // the ATM's rows, cleared when it is left
    EXPECT_EQ(after[i], before[i]) << "row " << i + 1;
  }
  EXPECT_EQ(after[14], "                   Your Command Keller V [$250] :");
  EXPECT_EQ(m.s.door.screen().cursorRow(), 15);
}

TEST(AcademyMenu, AfterTheStatusScreenTheTitleAndTheWholeMenuAreShownAgain) {
  MenuSession m;
  m.markRows();
  m.f.keyboard.type("V Q");  // V, any key to leave the status screen, Q
  runAcademyMenu(m.s);
  EXPECT_TRUE(m.f.keyboard.keys.empty());
  std::string screen;
  for (const std::string& row : m.rows()) screen += row + "\n";
  EXPECT_EQ(screen.find("row "), std::string::npos) << screen;
  EXPECT_NE(screen.find("Cadetry v2.56"), std::string::npos) << screen;
  std::size_t at = 0;
  for (const char* line : MENU_ROWS) {
    at = screen.find(std::string(line) + "\n", at);
    EXPECT_NE(at, std::string::npos) << line << "\n" << screen;
  }
  EXPECT_NE(screen.find("Your Command Keller V [$250] :", at), std::string::npos) << screen;
}

}  // namespace
}  // namespace cdy
