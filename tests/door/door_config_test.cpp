// The control file and the switches: keys and values without regard to case, comments, errors,
// the file name with /M and the fallback, and the missing-file report.

#include "door/door_config.h"
#include "door/control_file.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/shared_file.h"
#include "door/door.h"
#include "support/endings.h"
#include "support/fakes.h"
#include "support/fresh_data_directory.h"
#include "support/system_call_faults.h"

namespace cdy {
namespace {

using testing::endingOf;
using testing::FreshDataDirectory;

// One control-file text and the check its settings must pass. `holds` sees the whole config, so a
// row can also check that neighbouring settings stayed as they were.
struct FileCase {
  const char* name;
  const char* text;
  std::function<bool(const DoorConfig&)> holds;
};

// Each row is applied to its own new DoorConfig, so rows do not depend on their order. Each text
// must also read without an error: STATBACK blue belongs here because it quietly becomes 0, while
// DESCRIPTOR three is refused and stands among the errors below.
const FileCase FILE_CASES[] = {
    {"no keys leave every default", "; only a comment\r\n\r\nBBSNAME The Precinct\r\n",
     [](const DoorConfig& c) {
       // The arrays count from 0 and the ports from 1: portBase[0] is PORT1's address and
       // portIrq[1] is PORT2's IRQ. The BBSNAME line is accepted and changes none of these.
       return !c.fossilDriver && !c.digiDriver && c.timeChecks && c.localColor &&
              c.lockedBaud == 0 && c.statusFg == 7 && c.statusBg == 1 && c.portBase[0] == 0x3F8 &&
              c.portIrq[1] == 3 && c.directVideo;
     }},
    {"keys and values in any case", "status off\r\nLockBaud 19200\r\nmono\r\nnodirect\r\n",
     [](const DoorConfig& c) {
       // STATUS OFF shows up in timeChecks; the status line's colours have keys of their own.
       return !c.timeChecks && c.lockedBaud == 19200 && !c.localColor && !c.directVideo;
     }},
    {"a comment by its first or second character", ";STATUS OFF\r\n ;MONO\r\n",
     [](const DoorConfig& c) { return c.timeChecks && c.localColor; }},
    {"two blanks before the semicolon: no comment, no key", "  ;MONO\r\n  MONO\r\n",
     [](const DoorConfig& c) { return !c.localColor; }},
    {"a later line overrides an earlier one", "MONO\r\nCOLOR\r\nSTATUS OFF\r\nSTATUS ON\r\n",
     [](const DoorConfig& c) { return c.localColor && c.timeChecks; }},
    {"both FOSSIL and DIGI", "FOSSIL\r\nDIGI\r\n",
     [](const DoorConfig& c) { return c.fossilDriver && c.digiDriver && !c.xfossil; }},
    {"XFOSSIL sets both flags", "xfossil\r\n",
     [](const DoorConfig& c) { return c.fossilDriver && c.xfossil; }},
    {"PORT lines: hexadecimal address, decimal IRQ", "PORT2 2e8 5\r\nport4 zz 7\r\n",
     [](const DoorConfig& c) {
       // PORT2 2e8 5 lands in index 1 as 0x2E8 and 5. In port4 zz 7 the address does not convert
       // and becomes 0, yet the IRQ after it is still read as 7. PORT1 has no line and keeps
       // 0x3F8.
       return c.portBase[1] == 0x2E8 && c.portIrq[1] == 5 && c.portBase[3] == 0 &&
              c.portIrq[3] == 7 && c.portBase[0] == 0x3F8;
     }},
    {"status colours and a number that does not convert", "STATFORE 14\r\nSTATBACK blue\r\n",
     [](const DoorConfig& c) { return c.statusFg == 14 && c.statusBg == 0; }},
    {"LF-only lines and tabs", "STATUS\tOFF\nMONO\n",
     [](const DoorConfig& c) { return !c.timeChecks && !c.localColor; }},
    {"Ctrl-Z ends the text, even within its last line",
     "MONO\r\nSTATUS OFF\x1A\r\nSTATUS maybe\r\n",
     [](const DoorConfig& c) { return !c.timeChecks && !c.localColor; }},
    {"every accepted key with no effect",
     "BBSTYPE doorsys\r\nSYSOPFIRST Jo\r\nSYSOPLAST Doe\r\nMAXTIME 60\r\nCOLOR1\r\nBBSDROP "
     "C:\\BBS\r\nBBSTYPE 2AM\r\n",
     [](const DoorConfig& c) { return c.timeChecks && !c.fossilDriver; }},
    {"a device keeps the case of its path", "device2 /dev/ttyUSB0\r\n",
     [](const DoorConfig& c) { return c.portDevice[1] == "/dev/ttyUSB0" && !c.fossilDriver; }},
    {"the connection on standard input/output", "STDIO\r\nTELNET\r\n",
     [](const DoorConfig& c) {
       // STDIO turns fossilDriver on without a FOSSIL line, which the device row above does not
       // do. TELNET is a flag beside the connection, not a kind of connection.
       return c.fossilDriver && c.connection == Connection::StandardIo && c.telnet;
     }},
    {"an inherited descriptor", "DESCRIPTOR 7\r\n",
     [](const DoorConfig& c) {
       return c.fossilDriver && c.connection == Connection::Descriptor && c.descriptor == 7;
     }},
    {"a connection back to a loopback port", "CONNECT localhost 2323\r\n",
     [](const DoorConfig& c) {
       // The host is stored as an address, so localhost comes back as 127.0.0.1.
       return c.connection == Connection::ConnectBack && c.connectHost == "127.0.0.1" &&
              c.connectPort == 2323;
     }},
};

TEST(ControlFile, SettingsByLine) {
  for (const FileCase& test : FILE_CASES) {
    DoorConfig config;
    // The text is handed over directly and no file is opened; PX.1 serves as the name in the
    // reports.
    ControlFileResult read = applyControlFile(config, test.text, "PX.1");
    // Only the error is checked. A row may still produce a warning, as the line with two blanks
    // before ;MONO does.
    EXPECT_EQ(read.error, std::nullopt) << test.name;
    EXPECT_TRUE(test.holds(config)) << test.name;
  }
}

// The report is compared whole, so a change of wording or of the list of accepted values has to be
// made here too.
struct ErrorCase {
  const char* text;
  const char* report;
};

// Every error names the file, the line and the key, and what the key takes.
TEST(ControlFile, ErrorsAndValuesWiderThanTheirSetting) {
  const ErrorCase cases[] = {
      {"STATUS maybe\r\n", "PX.1 line 1: Invalid parameter: STATUS maybe; it takes ON or OFF"},
      {"STATUS\r\n", "PX.1 line 1: Invalid parameter: STATUS (no value); it takes ON or OFF"},
      {"MONO\r\nBBSTYPE ACME\r\n",
       "PX.1 line 2: Invalid parameter: BBSTYPE ACME; it takes one of LOCAL, QUICK, PCB12, WWIV, "
       "PCB15, RBBS, RBBS1, PHOENIX, QBBS, QBBS1, PCB14, DOORSYS, SPITFIRE, 2AM, TRIBBS"},
      {"STATFORE 256\r\n", "PX.1 line 1: STATFORE value 256 is out of range (0..255)"},
      {"STATBACK -1\r\n", "PX.1 line 1: STATBACK value -1 is out of range (0..255)"},
      {"PORT1 1FFFF 4\r\n", "PX.1 line 1: PORT1 address value 1FFFF is out of range (0..FFFF)"},
      {"PORT3 3E8 300\r\n", "PX.1 line 1: PORT3 IRQ value 300 is out of range (0..255)"},
      {"LOCKBAUD 99999999999\r\n",
       "PX.1 line 1: LOCKBAUD value 99999999999 is out of range (-2147483648..2147483647)"},
      {"CONNECT 10.0.0.5 23\r\n",
       "PX.1 line 1: CONNECT address 10.0.0.5 is not a loopback address"},
      {"CONNECT 127.0.0.1 70000\r\n",
       "PX.1 line 1: CONNECT port value 70000 is out of range (0..65535)"},
      // A word that is no number where the connection needs one is never taken as 0 (descriptor
      // 0 is the sysop's own terminal).
      {"; a comment\r\nDESCRIPTOR three\r\n",
       "PX.1 line 2: DESCRIPTOR value three is not a number"},
      {"DESCRIPTOR\r\n", "PX.1 line 1: DESCRIPTOR value (none) is not a number"},
      {"CONNECT 127.0.0.1 telnet\r\n", "PX.1 line 1: CONNECT port value telnet is not a number"},
      {"LOCKBAUD fast\r\n", "PX.1 line 1: LOCKBAUD value fast is not a number"},
      {"CONNECT 127.0.0.1:7004\r\n",
       "PX.1 line 1: Invalid parameter: CONNECT 127.0.0.1:7004; it takes an address, a blank and "
       "a port, as in CONNECT 127.0.0.1 7004"},
      {"bbstype acme\r\n",
       "PX.1 line 1: Invalid parameter: BBSTYPE acme; it takes one of LOCAL, QUICK, PCB12, WWIV, "
       "PCB15, RBBS, RBBS1, PHOENIX, QBBS, QBBS1, PCB14, DOORSYS, SPITFIRE, 2AM, TRIBBS"},
  };
  for (const ErrorCase& test : cases) {
    DoorConfig config;
    EXPECT_EQ(applyControlFile(config, test.text, "PX.1").error,
              std::optional<std::string>(test.report))
        << test.text;
  }
}

// An unknown key is a warning and not an error, so the lines after it still take effect.
TEST(ControlFile, AKeyItDoesNotHaveIsNamedAndTheRestGoesOn) {
  DoorConfig config;
  ControlFileResult read =
      applyControlFile(config, "STDIO\r\nTELENT\r\n  ;not a comment\r\nMONO\r\n", "PX.3");
  EXPECT_EQ(read.error, std::nullopt);
  // The warnings come in line order. The third line's first word, taken after its blanks, counts
  // as the key and is shown in upper case, hence ;NOT.
  EXPECT_EQ(read.warnings,
            (std::vector<std::string>{
                "PX.3 line 2: TELENT is not a key of the control file; the line is ignored.",
                "PX.3 line 3: ;NOT is not a key of the control file; the line is ignored."}));
  // MONO stands after both unknown lines, so this proves that reading went on to the end.
  EXPECT_FALSE(config.localColor);
  // A near miss is not taken for the key it resembles: TELENT leaves telnet off.
  EXPECT_FALSE(config.telnet);
}

TEST(Switches, InCommandLineOrderAfterTheDefaults) {
  DoorConfig config;
  // Upper and lower case are mixed, and words without a slash and a lone slash stand between the
  // switches; none of them may cause an error.
  std::vector<std::string> args = {"2",  "/b38400", "5",   "/c2", "/mB",     "/r", "/v",
                                   "/w", "/E",      "/N5", "/",   "/PC:\\X", "/C3"};
  EXPECT_EQ(applySwitches(config, args), std::nullopt);
  EXPECT_EQ(config.lockedBaud, 38400);
  // /c2 comes first and /C3 last, and the later switch wins.
  EXPECT_EQ(config.commPort, 3);
  EXPECT_EQ(config.nameInsert, "B");
  EXPECT_TRUE(config.ripLocal && config.localScreenOff && config.keepDosIdle);
  EXPECT_FALSE(config.fossilDriver);

  // /k joins host and port with a colon, where the control file's CONNECT wants a blank. Like
  // CONNECT it selects a connection, and fossilDriver comes on with it.
  DoorConfig connect;
  EXPECT_EQ(applySwitches(connect, {"/t", "/k127.0.0.2:4000"}), std::nullopt);
  EXPECT_TRUE(connect.telnet && connect.fossilDriver);
  EXPECT_EQ(connect.connection, Connection::ConnectBack);
  EXPECT_EQ(connect.connectHost, "127.0.0.2");
  EXPECT_EQ(connect.connectPort, 4000);

  DoorConfig inherited;
  EXPECT_EQ(applySwitches(inherited, {"/D5"}), std::nullopt);
  EXPECT_EQ(inherited.connection, Connection::Descriptor);
  EXPECT_EQ(inherited.descriptor, 5);

  // 256 is the first value past the range; cut to eight bits it would become port 0, so it has to
  // be refused and not stored.
  DoorConfig wide;
  EXPECT_EQ(applySwitches(wide, {"/C256"}),
            std::optional<std::string>("/C value 256 is out of range (0..255)"));
  // A switch has no file or line to name, so the report begins with the switch itself. For /K only
  // the part after the colon is at fault, and only that part is quoted.
  const std::pair<const char*, const char*> notNumbers[] = {
      {"/Dx", "/D value x is not a number"},
      {"/Bfast", "/B value fast is not a number"},
      {"/K127.0.0.1:http", "/K port value http is not a number"},
      {"/C", "/C value (none) is not a number"}};
  for (auto [arg, report] : notNumbers) {
    DoorConfig refused;
    EXPECT_EQ(applySwitches(refused, {arg}), std::optional<std::string>(report)) << arg;
  }
}

// A switch the door does not have, or a value given to one that takes none, is warned of as an
// unknown control-file key is; the switches it has are not.
TEST(Switches, UnknownOnesAndStrayValuesAreWarned) {
  // Just /Z and /t3 are reported. Plain words, the lone slash and -x pass without a word, as do
  // known switches with a value they accept, such as /B9600.
  EXPECT_EQ(switchWarnings({"3", "/Z", "/t3", "/B9600", "/MD", "/E", "/PC:\\X", "/V", "/", "-x"}),
            (std::vector<std::string>{"/Z is not a switch of the door; it is ignored.",
                                      "/t3: /T takes no value; the 3 is ignored."}));
}

TEST(Switches, NameInsertKeepsOnlyCharactersSafeInAFileName) {
  // At most two characters are kept, and dots and slashes are dropped: XYZ gives XY, .A gives A
  // and ../ gives nothing. The insert becomes part of a file name, where a slash would point into
  // another directory.
  const std::pair<const char*, const char*> cases[] = {
      {"/mB", "B"}, {"/MXYZ", "XY"}, {"/M../", ""}, {"/M/", ""}, {"/M_1", "_1"}, {"/M.A", "A"}};
  for (auto [arg, insert] : cases) {
    DoorConfig config;
    EXPECT_EQ(applySwitches(config, {arg}), std::nullopt);
    EXPECT_EQ(config.nameInsert, insert) << arg;
  }
  EXPECT_EQ(insertIntoName("PX.3", "B"), "PXB.3");
  // The insert goes before the dot of the file name, not the dot in the directory dir.d; a name
  // without a dot gets it at the end.
  EXPECT_EQ(insertIntoName("dir.d/QA.0", "Z"), "dir.d/QAZ.0");
  EXPECT_EQ(insertIntoName("door", "B"), "doorB");
}

class ReadDoorConfig : public ::testing::Test {
 protected:
  FreshDataDirectory dir;
  // Declared before the door, which keeps a pointer to it, so that it is built first and destroyed
  // last.
  testing::ScriptedClock clock;
  Door door{DoorPorts{&clock}};
};

// /MB turns PX.3 into PXB.3, which is found although the file is named pxb.3. PX.3 is there as a
// decoy: had it been read as well, timeChecks would be off.
TEST_F(ReadDoorConfig, NameInsertAndCaseOfTheFileName) {
  FreshDataDirectory::write("pxb.3", "MONO\r\n");
  FreshDataDirectory::write("PX.3", "STATUS OFF\r\n");
  // Set beforehand to show that reading the configuration keeps a port no /C switch changes; the
  // plain word 3 is not taken as one.
  door.config().commPort = 2;
  readDoorConfig(door, "PX.3", {"3", "/MB"});
  EXPECT_FALSE(door.config().localColor);
  EXPECT_TRUE(door.config().timeChecks);
  EXPECT_EQ(door.config().commPort, 2);
}

TEST_F(ReadDoorConfig, FallsBackToDoorCtl) {
  FreshDataDirectory::write("DOOR.CTL", "LOCKBAUD 57600\r\n");
  readDoorConfig(door, "QA.0", {});
  EXPECT_EQ(door.config().lockedBaud, 57600);
}

// The two files carry different speeds, so the result tells which one was read.
TEST_F(ReadDoorConfig, ANodeFileThatCannotBeOpenedFallsBackToDoorCtl) {
  FreshDataDirectory::write("PX.2", "LOCKBAUD 2400\r\n");
  FreshDataDirectory::write("door.ctl", "LOCKBAUD 57600\r\n");
  {
    testing::SystemCallFaults faults;
    faults.fault = testing::Fault{1, testing::Call::Open, EACCES, false, "PX.2", true};
    readDoorConfig(door, "PX.2", {});
    // Proves that PX.2 was really tried. Without this the test would also pass if the node's file
    // were skipped altogether.
    EXPECT_TRUE(faults.fired());
  }
  EXPECT_EQ(door.config().lockedBaud, 57600);
}

// The switches are needed before the file, since /M decides its name, but a setting given in both
// places ends up with the file's value: 2400, not 9600.
TEST_F(ReadDoorConfig, ControlFileOverridesTheSpeedSwitch) {
  FreshDataDirectory::write("PX.1", "LOCKBAUD 2400\r\n");
  readDoorConfig(door, "PX.1", {"/B9600"});
  EXPECT_EQ(door.config().lockedBaud, 2400);
}

TEST_F(ReadDoorConfig, MissingFileIsReportedWithBellsAndAWait) {
  // The missing file ends the program through ProgramEnd, which endingOf catches, and the exit
  // code is still 0.
  ProgramEnd end = endingOf([&] { readDoorConfig(door, "PX.7", {"/MQ"}); });
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(door.screen().rowText(1), "ERROR: Configuration file, PXQ.7, is missing!");
  std::string here = std::filesystem::current_path().string();
  // The message holds the current directory, whose length varies, so it may break at any point;
  // the three rows are joined before comparing. The node number is the 7 of PX.7.
  EXPECT_EQ(door.screen().rowText(2) + door.screen().rowText(3) + door.screen().rowText(4),
            "Looked for PXQ.7, then door.ctl, in " + here + "; pxhost init " + here +
                " --node 7 writes the node's control file.");
  EXPECT_EQ(door.screen().bellCount(), 4);
  EXPECT_EQ(clock.delayed, std::chrono::milliseconds(2000));
}

TEST_F(ReadDoorConfig, AnInvalidValueIsNamedWithItsFileAndLine) {
  FreshDataDirectory::write("PX.1", "BBSTYPE NOPE\r\n");
  ProgramEnd end = endingOf([&] { readDoorConfig(door, "PX.1", {}); });
  EXPECT_EQ(end.exitCode, 0);
  std::string shown = door.screen().rowText(1) + door.screen().rowText(2);
  // Only the start of the message is compared. At 88 characters even this part outgrows an
  // 80-column row, hence the two rows joined above.
  const std::string named =
      "ERROR: PX.1 line 1: Invalid parameter: BBSTYPE NOPE; it takes one of LOCAL, QUICK, PCB12";
  // substr gives back less when the text is shorter, so a cut-off message fails the comparison
  // instead of throwing.
  EXPECT_EQ(shown.substr(0, named.size()), named);
  EXPECT_EQ(clock.delayed, std::chrono::milliseconds(2000));
}

}  // namespace
}  // namespace cdy
