// The start-up sequence in this process, on a demo data directory, with a scripted clock, draws
// and keys.

#include "frame/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/fakes.h"
#include "support/fresh_data_directory.h"
#include "visit/visit_files.h"

namespace cdy {
namespace {

using testing::DoorFixture;
using testing::FreshDataDirectory;

// Member order matters: the directory exists before the constructor body fills it, and the fixture
// is built before the session that takes its ports.
struct StartedVisit {
  FreshDataDirectory dir;
  DoorFixture f;
  Session s{f.ports()};
  StartedVisit() {
    std::string init =
        std::string(CADETRY_PXHOST_PATH) + " init " + dir.path().string() + " >/dev/null";
    // ASSERT_EQ cannot be used in a constructor, so a failed init is recorded but does not stop
    // the test.
    EXPECT_EQ(std::system(init.c_str()), 0);
    f.wire(s.door, /*remote=*/false);
    f.clock.set(21, 7, 30);
    f.clock.today = CalendarDate{2009, 10, 4};
    // node, player, run mode, slot, graphics, minutes, port, three unused, return slot
    s.visit.args = {"1", "1", "0", "4", "3", "45", "0", "0", "0", "0", "0"};
  }
};

TEST(StartUpSequence, FromTheCommandLineToTheMenu) {
  StartedVisit v;
  FreshDataDirectory::write("CDY.ANS", "\x1B[2J");
  v.f.random.script({0, 8});  // the inspection's day and match draws; day 0 calls none
  v.f.keyboard.type("Q");
  bool doorUpSeen = false;
  runVisit(v.s, [&] { doorUpSeen = true; });
  // runVisit returns after the quit key, so the test runs the session's exit steps itself before
  // it looks at the results.
  v.s.exits.run(ProgramEnd{});

  EXPECT_TRUE(doorUpSeen);
  // Two draws were asked for, with 10 and then 9; the scripted answers 0 and 8 end up in the two
  // inspection fields below.
  EXPECT_EQ(v.f.random.asked, (std::vector<int>{10, 9}));
  EXPECT_EQ(v.s.visit.inspection.inspectionDayDraw, 0);
  EXPECT_EQ(v.s.visit.inspection.inspectionMatchDraw, 8);
  for (const auto& item : v.s.visit.inspection.itemMarks) {
    EXPECT_EQ(std::string(item.begin(), item.end()), "   ");
  }
  EXPECT_EQ(v.s.visit.todayDate, "10/4/09");
  EXPECT_EQ(v.s.door.timer().minutesGiven(), 45);
  EXPECT_EQ(v.s.door.nodeNumber(), 1);
  EXPECT_EQ(v.s.door.statusLine().foreground(), 14);
  EXPECT_EQ(v.s.door.statusLine().background(), 1);
  // The colour codes take no columns, which leaves "Big Joe": 3 + 1 + 3 = 7.
  EXPECT_EQ(visibleAliasColumns(v.s.visit.player), 7);  // "`9Big `!Joe"
  EXPECT_EQ(v.s.visit.hostSettings.atmSkimPercent, 10);
  EXPECT_FALSE(FreshDataDirectory::exists("CDY.ANS"));
  EXPECT_EQ(v.s.visit.academy.visitDate.text(), "10/4/09");

  std::string screen;
  // The newline after each row keeps a search from matching text that runs from one row into the
  // next.
  for (int row = 1; row <= 24; ++row) screen += v.s.door.screen().rowText(row) + "\n";
  EXPECT_NE(screen.find("Cadetry v2.56"), std::string::npos) << screen;
  EXPECT_NE(screen.find("[Q] Quit To Station House"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Your Command Big Joe V [$40] :"), std::string::npos) << screen;

  // A second session reads the player from disk, so these checks see what was saved and not what
  // the first session still holds in memory.
  Session reader{DoorPorts{&v.f.clock}};
  reader.visit.playerFileName = "Patrox.dat";
  reader.visit.playerIndex = 1;
  PlayerRecord saved = readPlayerRecord(reader, reader.visit).record;
  EXPECT_EQ(saved.nextModule, NEXT_MODULE_ACADEMY);
  EXPECT_EQ(saved.alias.text(), "`9Big `!Joe");
}

}  // namespace
}  // namespace cdy
