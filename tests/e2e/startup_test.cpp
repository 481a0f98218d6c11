// Start-up edge cases, on the real program in a demo data directory.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "data/lock_files.h"
#include "data/module_registry.h"
#include "e2e/pty_session.h"
#include "e2e/visit_fixture.h"

namespace cdy::e2e {
namespace {

// The host's launch of the academy from slot 4, returning to slot 0, for player `player`.
std::vector<std::string> launch(const std::string& player = "0", const std::string& slot = "4",
                                const std::string& returnSlot = "0",
                                const std::string& mode = "0") {
  return {CADETRY_CDY_PATH, "1", player, mode, slot, "3", "60", "0", "0", "0", "0", returnSlot};
}

void editRegistry(const VisitDirectory& d, const std::function<void(ModuleRegistry&)>& edit) {
  std::vector<uint8_t> bytes = d.bytes("VOR.DAT");
  ModuleRegistry registry = ModuleRegistry::decode(bytes);
  edit(registry);
  registry.encode(bytes);
  std::ofstream(d.path / "VOR.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

struct WrongSlotCase {
  const char* what;
  std::function<void(ModuleRegistry&)> edit;
  std::vector<std::string> argv;
  std::string notice = "";  // a slot number outside the registry is named on the console
};

TEST(StartUp, AWrongSlotEndsAtOnceChangingNothing) {
  const WrongSlotCase CASES[] = {
      {"the slot names the module in lower case",
       [](ModuleRegistry& r) { r.executable[4] = "cdy.exe"; }, launch()},
      {"the slot names another module", nullptr, launch("0", "1")},
      {"an empty slot", nullptr, launch("0", "12")},
      {"a slot past the registry", nullptr, launch("0", "15"),
       "Slot 15 on the command line is not a module registry slot (0 to 14).\n"},
      {"a negative slot", nullptr, launch("0", "-1"),
       "Slot -1 on the command line is not a module registry slot (0 to 14).\n"},
      {"a return slot past the registry", nullptr, launch("0", "4", "15"),
       "Return slot 15 on the command line is not a module registry slot (0 to 14).\n"},
  };
  for (const WrongSlotCase& c : CASES) {
    SCOPED_TRACE(c.what);
    VisitDirectory d;
    if (c.edit) editRegistry(d, c.edit);
    auto before = d.snapshot();
    std::string output;
    EXPECT_EQ(runToEnd(c.argv, d.path, &output), 0);
    EXPECT_EQ(output, c.notice);
    EXPECT_EQ(d.snapshot(), before);
  }
}

// Before the door is up no exit procedure of the module runs, so no log: the run-time system's
// own line names the error.
TEST(StartUp, ARunTimeErrorBeforeTheDoorIsUpIsNamedOnTheConsole) {
  VisitDirectory d;
  fs::resize_file(d.path / "VOR.DAT", 100);  // the registry cut short: read past its end
  std::string output;
  EXPECT_EQ(runToEnd(launch(), d.path, &output), 100);
  EXPECT_EQ(output.rfind("Runtime error 100 at ", 0), 0u) << output;
  EXPECT_EQ(output.size(), std::string("Runtime error 100 at 0000:0000.\n").size()) << output;
  EXPECT_FALSE(fs::exists(d.path / "cdy.ERR"));
}

TEST(StartUp, AMissingRegistryIsCreatedEmptyAndTheVisitEnds) {
  VisitDirectory d;
  fs::remove(d.path / "VOR.DAT");
  auto before = d.snapshot();
  std::string output;
  EXPECT_EQ(runToEnd(launch(), d.path, &output), 0);
  EXPECT_EQ(output, "");
  std::vector<uint8_t> created = d.bytes("VOR.DAT");
  ASSERT_EQ(created.size(), ModuleRegistry::SIZE);
  EXPECT_EQ(ModuleRegistry::decode(created), ModuleRegistry::newRegistry());
  auto after = d.snapshot();
  after.erase(std::remove_if(after.begin(), after.end(),
                             [](const std::string& f) { return f.rfind("VOR.DAT ", 0) == 0; }),
              after.end());
  EXPECT_EQ(after, before);
}

TEST(StartUp, APlayerOutsideThePlayerFileIsRefusedBeforeTheDoorComesUp) {
  const struct {
    const char* what;
    std::string player;
    int extraRecords;  // records added to the demo file of 6 players
  } CASES[] = {
      {"the record after the last", "6", 0},
      {"far beyond", "200", 0},
      {"negative", "-1", 0},
      {"wider than its field", "70000", 0},
      {"a file of more than 255 players", "0", 250},
  };
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.what);
    VisitDirectory d;
    if (c.extraRecords > 0) {
      std::vector<uint8_t> players = d.bytes("Patrox.dat");
      players.resize(players.size() +
                     static_cast<std::size_t>(c.extraRecords) * PlayerRecord::SIZE);
      std::ofstream(d.path / "Patrox.dat", std::ios::binary)
          .write(reinterpret_cast<const char*>(players.data()),
                 static_cast<std::streamsize>(players.size()));
    }
    auto before = d.snapshot();
    std::string output;
    EXPECT_EQ(runToEnd(launch(c.player), d.path, &output), 0);
    EXPECT_NE(output.find("Patrox.dat"), std::string::npos) << output;
    EXPECT_EQ(d.snapshot(), before);
  }
}

TEST(StartUp, AMissingPlayerFileIsNamedOnTheConsole) {
  VisitDirectory d;
  fs::remove(d.path / "Patrox.dat");
  std::string output;
  EXPECT_EQ(runToEnd(launch(), d.path, &output), 0);
  EXPECT_NE(output.find("Patrox.dat Does Not Exist!"), std::string::npos) << output;
  ASSERT_TRUE(d.find("cdy.ERR"));
  EXPECT_TRUE(d.bytes("cdy.ERR").empty());
  EXPECT_FALSE(d.find("cdy.dat"));
}

// A control-file error is shown while its notice waits, not only once the program has ended.
TEST(StartUp, AControlFileErrorIsShownWhileItWaits) {
  VisitDirectory d;
  std::ofstream(d.path / "PX.1", std::ios::trunc) << "STATUS MAYBE\r\n";
  PtySession visit(launch(), d.path);
  ASSERT_TRUE(visit.waitForActivity(testing::Activity::Sleeping)) << visit.plainOutput();
  EXPECT_NE(visit.plainOutput().find("ERROR: PX.1 line 1: Invalid parameter: STATUS MAYBE"),
            std::string::npos)
      << "the notice was not there while the program waited:\n"
      << visit.plainOutput();
  EXPECT_NE(visit.rawOutput().find("\a\a"), std::string::npos) << "the bells ring";
  EXPECT_EQ(visit.waitForExit(), 0);
}

// A visit on the pty that quits at once; the academy record the test mode keeps afterwards.
AcademyRecord quickVisit(VisitDirectory& d, const std::string& mode) {
  PtySession visit({CADETRY_PXHOST_PATH, "play", d.path.string(), "0", "--mode", mode}, d.path);
  reachMenu(visit);
  visit.type("Q");
  EXPECT_TRUE(visit.waitFor("exit code: 0")) << visit.plainOutput();
  EXPECT_EQ(visit.waitForExit(), 0);
  d.expectCleanEnd();
  return d.academy("acdy.dat", 0);
}

TEST(StartUp, RunModeOneStartsANewDayAtEveryStartOtherTestModesKeepTheDay) {
  const struct {
    const char* mode;
    uint8_t crimeSceneDoneAfter;
  } CASES[] = {{"1", 0}, {"2", 1}};
  for (const auto& c : CASES) {
    SCOPED_TRACE(std::string("run mode ") + c.mode);
    VisitDirectory d("--test");
    AcademyRecord today = AcademyRecord::newRecord();
    today.visitDate = todayText();
    today.crimeSceneDone = 1;
    std::vector<uint8_t> bytes(AcademyRecord::SIZE);
    today.encode(bytes);
    std::ofstream(d.path / "acdy.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    AcademyRecord after = quickVisit(d, c.mode);
    EXPECT_EQ(after.visitDate.text().str(), todayText());
    EXPECT_EQ(after.crimeSceneDone, c.crimeSceneDoneAfter);
  }
}

TEST(StartUp, ALeftoverAnsiFileIsRemoved) {
  VisitDirectory d("--test");
  std::ofstream(d.path / "cdy.ans") << "\x1B[2J";
  quickVisit(d, "2");
  EXPECT_FALSE(d.find("CDY.ANS"));
}

// A caller on standard input/output leaves the sysop no screen of this program's: each notice
// goes to standard error as one line with the time and the node, for the BBS's log, and nothing
// meant for the sysop reaches the caller.
TEST(StartUp, WithTheCallerOnStandardIoTheSysopsNoticesGoToStandardError) {
  const struct {
    const char* what;
    std::function<void(const VisitDirectory&)> prepare;
    const char* notice;
    int exitCode = 0;
  } CASES[] = {
      {"a missing data file", [](const VisitDirectory& d) { fs::remove(d.path / "Patrox.dat"); },
       "node 1: Patrox.dat Does Not Exist!"},
      {"a data file that cannot be opened",
       [](const VisitDirectory& d) {
         fs::remove(d.path / "VOR.DAT");
         fs::create_directory(d.path / "VOR.DAT");
       },
       "node 1:  \xE2\x96\xA0"
       "Error: Opening zf -- Exiting at Errorlevel 11",
       11},
      {"a bad line",
       [](const VisitDirectory& d) {
         std::ofstream(d.path / "PX.1", std::ios::trunc) << "STDIO\r\nSTATUS MAYBE\r\n";
       },
       "node 1: ERROR: PX.1 line 2: Invalid parameter: STATUS MAYBE"},
      {"a missing control file", [](const VisitDirectory& d) { fs::remove(d.path / "PX.1"); },
       "node 1: ERROR: Configuration file, PX.1, is missing!"},
      {"the caller gone",
       [](const VisitDirectory& d) {
         std::ofstream(d.path / "PX.1", std::ios::trunc) << "STDIO\r\n";
       },
       "node 1: Carrier Dropped, returning to BBS."},
  };
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.what);
    VisitDirectory d;
    c.prepare(d);
    fs::path out = d.path / "caller.out";
    fs::path err = d.path / "sysop.err";
    std::string command = "cd '" + d.path.string() +
                          "' && exec '" CADETRY_CDY_PATH "' 1 0 0 4 3 60 1 0 0 0 0 </dev/null >'" +
                          out.string() + "' 2>'" + err.string() + "'";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << status;
    std::vector<uint8_t> errBytes = d.bytes("sysop.err");
    std::string logged(errBytes.begin(), errBytes.end());
    EXPECT_NE(logged.find(c.notice), std::string::npos) << logged;
    EXPECT_EQ(logged.find('`'), std::string::npos) << "a colour code in: " << logged;
    // "2026-12-25 01:02:03 node 1: ...": a date and a time before the node.
    EXPECT_EQ(logged.find(" node 1: "), 19u) << logged;
    std::vector<uint8_t> outBytes = d.bytes("caller.out");
    std::string sent(outBytes.begin(), outBytes.end());
    for (const char* sysopsOnly : {"Does Not Exist", "ERROR", "Carrier Dropped", "Checking for"})
      EXPECT_EQ(sent.find(sysopsOnly), std::string::npos) << sysopsOnly << " in: " << sent;
  }
}

// One player on one node: while a player's visit runs, a second visit of the same player on
// another node is refused with a notice and writes nothing (its save would overwrite the first
// visit's); another player plays; and a node killed in its visit leaves no claim behind.
TEST(StartUp, APlayerAlreadyInAVisitIsRefusedOnAnotherNode) {
  VisitDirectory d;
  d.academyOfTodayWithoutInspection("cdy.dat", 150);
  ASSERT_EQ(
      runToEnd({CADETRY_PXHOST_PATH, "init", d.path.string(), "--node", "2"}, d.path, nullptr),
      0);  // node 2's control file beside node 1's
  {
    PtySession first({CADETRY_PXHOST_PATH, "play", d.path.string(), "0"}, d.path);
    reachMenu(first);
    std::vector<std::string> before = d.snapshot();
    std::string said;
    std::vector<std::string> second = launch("0");
    second[1] = "2";  // node 2
    EXPECT_EQ(runToEnd(second, d.path, &said), 0);
    EXPECT_NE(said.find("Player 0 is in the academy on another node already"), std::string::npos)
        << said;
    EXPECT_EQ(d.snapshot(), before);

    PtySession other({CADETRY_PXHOST_PATH, "play", d.path.string(), "1", "--node", "2"}, d.path);
    reachMenu(other);
    other.type("Q");
    EXPECT_TRUE(other.waitFor("exit code: 0")) << other.plainOutput();
    EXPECT_EQ(other.waitForExit(), 0);

    ASSERT_GT(first.grandchild(), 0);
    kill(first.grandchild(), SIGKILL);
    EXPECT_TRUE(first.waitFor("exit code")) << first.plainOutput();
  }
  PtySession again({CADETRY_PXHOST_PATH, "play", d.path.string(), "0"}, d.path);
  reachMenu(again);
  again.type("Q");
  EXPECT_TRUE(again.waitFor("exit code: 0")) << again.plainOutput();
  EXPECT_EQ(again.waitForExit(), 0);
}

// A lock file the door cannot use (here the claims', which keep a player on one node) is never
// a reason to go on without it: the visit does not start, its caller reads why in a line, the
// sysop's log names the file and the fix, the error log has the ending, and nothing else is
// written, so a second visit of a player already on another node can never save over the first.
TEST(StartUp, AVisitWhoseLockFilesCannotBeUsedDoesNotStart) {
  for (const char* file : {"cdy.clm", "cdy.lck"}) {
    SCOPED_TRACE(file);
    VisitDirectory d;
    std::ofstream(d.path / "PX.1", std::ios::trunc) << "STDIO\r\n";
    fs::remove(d.path / file);
    fs::create_directory(d.path / file);
    std::vector<std::string> before = d.snapshot();
    // The caller on the door's own terminal (STDIO), staying on the line; the sysop's notices go
    // to standard error, here the same terminal.
    PtySession visit({CADETRY_CDY_PATH, "1", "0", "0", "4", "3", "60", "1", "0", "0", "0", "0"},
                     d.path);
    EXPECT_TRUE(visit.waitFor(LOCKS_UNUSABLE_FOR_CALLER)) << visit.plainOutput();
    EXPECT_EQ(visit.waitForExit(), 11);
    EXPECT_NE(visit.plainOutput().find(std::string(file) +
                                       " cannot be used for the nodes' locks: it is a directory."),
              std::string::npos)
        << visit.plainOutput();
    std::vector<uint8_t> errorLog = d.bytes("cdy.ERR");
    EXPECT_NE(std::string(errorLog.begin(), errorLog.end()).find("Program Termination\r\n11"),
              std::string::npos);
    std::vector<std::string> after = d.snapshot();
    std::erase_if(
        after, [](const std::string& entry) { return entry.find("cdy.ERR") != std::string::npos; });
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace cdy::e2e
