/*
 * Checks how the launch parameters become the session's settings and file names, and how today's
 * date is written. readCommandLine takes the parameters by position from visit.args, and the table
 * compares every setting it derives from them. The helpers for switches, single parameters and
 * slots are also tested alone, since their answers for missing or unusable text decide what a bad
 * launch does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/startup.h"
#include "visit/session.h"

namespace cdy {
namespace {

// What a launch should leave in the session. The node appears as text and as a number because the
// two can differ: "1234" is kept as "123" while its number is 0.
struct Parsed {
  std::string node;
  int nodeValue;
  int playerIndex;
  std::string runMode;
  int moduleSlot;  // -1: outside the registry
  int graphicsMode;
  int minutesLeft;
  int commPort;
  int returnSlot;
  std::string playerFile;
  std::string academyFile;
  std::string bestTimesFile;
  // Built from the whole node parameter, not the shortened text, so "1234" gives PX.1234. A node
  // that cannot serve as a file ending gives PX.0, and a test mode uses QA.0.
  std::string controlFile;
};

struct CommandLineCase {
  const char* what;
  std::vector<std::string> args;
  Parsed expected;
};

// Numbers too wide for their field do not wrap: 99999 minutes are held at 32767, while graphics
// mode 300 and port 256 become 0 and player 40000 becomes -1.
const CommandLineCase COMMAND_LINES[] = {
    {"a live launch from the host",
     {"3", "2", "0", "4", "3", "45", "0", "0", "0", "0", "1"},
     {"3", 3, 2, "0", 4, 3, 45, 0, 1, "Patrox.dat", "cdy.dat", "Highs.dat", "PX.3"}},
    {"texts that are not numbers convert to 0",
     {"x", "two", "0", "slot", "ansi", "?", "com1", "", "", "", "back"},
     {"x", 0, 0, "0", 0, 0, 0, 0, 0, "Patrox.dat", "cdy.dat", "Highs.dat", "PX.x"}},
    {"missing parameters are empty and the run mode is then a test mode",
     {"7"},
     {"7", 7, 0, "", 0, 0, 0, 0, 0, "DUZARUD.DAT", "acdy.dat", "AHighs.dat", "QA.0"}},
    {"run mode 2 is a test mode with the QA.0 control file",
     {"12", "0", "2", "14", "5", "-3", "2", "", "", "", "14"},
     {"12", 12, 0, "2", 14, 5, -3, 2, 14, "DUZARUD.DAT", "acdy.dat", "AHighs.dat", "QA.0"}},
    {"slots outside 0..14 are refused, the node keeps three characters",
     {"1234", "1", "0", "15", "3", "60", "0", "", "", "", "-1"},
     {"123", 0, 1, "0", -1, 3, 60, 0, 0, "Patrox.dat", "cdy.dat", "Highs.dat", "PX.1234"}},
    {"numbers wider than their field",
     {"2", "40000", "0", "-1", "300", "99999", "256", "", "", "", "300"},
     {"2", 2, -1, "0", -1, 0, 32767, 0, 0, "Patrox.dat", "cdy.dat", "Highs.dat", "PX.2"}},
    {"a node that would name another directory is replaced by its number",
     {"../../etc/x", "0", "0", "4"},
     {"../", 0, 0, "0", 4, 0, 0, 0, 0, "Patrox.dat", "cdy.dat", "Highs.dat", "PX.0"}},
    {"switches count as parameters in their places",
     {"/V", "1", "0", "4", "3", "60", "0", "0", "0", "0", "2", "/MB"},
     {"/V", 0, 1, "0", 4, 3, 60, 0, 2, "Patrox.dat", "cdy.dat", "Highs.dat", "PX.0"}},
};

TEST(CommandLine, PositionalParametersWithTheirWidthsAndTheFileSet) {
  for (const CommandLineCase& c : COMMAND_LINES) {
    SCOPED_TRACE(c.what);
    Session s;
    s.visit.args = c.args;
    readCommandLine(s);
    const Parsed& e = c.expected;
    EXPECT_EQ(s.door.nodeText().str(), e.node);
    EXPECT_EQ(s.door.nodeNumber(), e.nodeValue);
    EXPECT_EQ(s.visit.playerIndex, e.playerIndex);
    EXPECT_EQ(s.visit.runMode.str(), e.runMode);
    EXPECT_EQ(s.visit.moduleSlot, e.moduleSlot);
    EXPECT_EQ(s.visit.graphicsMode, e.graphicsMode);
    EXPECT_EQ(s.visit.minutesLeft, e.minutesLeft);
    EXPECT_EQ(s.visit.commPort, e.commPort);
    // A return slot outside 0..14 is not compared, so the 0 in the table for "-1" and "300" claims
    // nothing.
    if (slotParameter(commandParameter(s.visit, PARAM_RETURN_SLOT)) >= 0) {
      EXPECT_EQ(s.visit.returnSlot, e.returnSlot);
    }
    EXPECT_EQ(s.visit.playerFileName.str(), e.playerFile);
    EXPECT_EQ(s.visit.academyFileName.str(), e.academyFile);
    EXPECT_EQ(s.visit.bestTimesFileName.str(), e.bestTimesFile);
    EXPECT_EQ(s.visit.controlFileName.str(), e.controlFile);
  }
}

TEST(CommandLine, SwitchesAreTheParametersThatBeginWithASlashAndHaveMore) {
  Visit v;
  v.args = {"3", "/", "/V", "0", "/mB", "x/y", "/C2"};
  // A lone slash and a slash inside a word do not count, and the letters keep their case.
  EXPECT_EQ(commandSwitches(v), (std::vector<std::string>{"/V", "/mB", "/C2"}));
  EXPECT_EQ(commandParameter(v, 2), "/");
  // Positions count from 1; 0 and anything past the seventh give empty text.
  EXPECT_EQ(commandParameter(v, 8), "");
  EXPECT_EQ(commandParameter(v, 0), "");
}

TEST(CommandLine, SlotParameters) {
  const struct {
    const char* text;
    int slot;
  } SLOTS[] = {{"0", 0}, {"14", 14}, {"15", -1}, {"-1", -1}, {"x", 0}, {"", 0}, {"99999999999", 0}};
  for (const auto& c : SLOTS) EXPECT_EQ(slotParameter(c.text), c.slot) << c.text;
}

TEST(TodayDate, MonthDayAndTwoDigitYearWithoutLeadingZeros) {
  const struct {
    CalendarDate date;
    const char* text;
  } DATES[] = {{{1997, 3, 5}, "3/5/97"},
               {{1997, 12, 25}, "12/25/97"},
               {{2000, 1, 1}, "1/1/00"},
               {{2026, 12, 22}, "12/22/26"},
               {{2009, 10, 1}, "10/1/09"}};
  // Only the year is padded: 2009 gives "09", but March stays "3".
  for (const auto& c : DATES) EXPECT_EQ(buildTodayDate(c.date), c.text);
}

}  // namespace
}  // namespace cdy
