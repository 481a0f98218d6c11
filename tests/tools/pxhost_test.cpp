/*
 * Runs the built pxhost program through the shell and judges it by its exit code, by what it
 * prints and by the files it leaves. Nearly every test makes a fresh directory, fills it with
 * `pxhost init` and then runs the command under test on it. Files are read back as raw bytes and
 * decoded with the game's own record types, so a change to a record's layout shows here too. The
 * refusal tests also check that no message file was left behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "data/message_file.h"
#include "data/module_registry.h"
#include "data/partner_table.h"
#include "data/player_record.h"
#include "door/door_config.h"
#include "support/fresh_data_directory.h"
#include "support/messages.h"

namespace cdy {
namespace {

namespace fs = std::filesystem;
using testing::FreshDataDirectory;

// A file that cannot be opened gives an empty vector, not an error, so callers check the size
// before they decode.
std::vector<uint8_t> fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs pxhost with the arguments; its exit status and what it printed.
int pxhost(const std::string& arguments, std::string* output = nullptr) {
  // The shell splits this string, so arguments may carry quotes and $(printf ...), and a path with
  // blanks would need quoting. 2>&1 puts error lines into the same text, which lets the tests
  // search for them there.
  std::string command = std::string(CADETRY_PXHOST_PATH) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string text;
  // A line longer than 511 bytes comes in pieces, which the appends join again.
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  // pclose waits for the command to end and returns a wait status, not an exit code; WEXITSTATUS
  // takes the code out of it.
  int status = pclose(pipe);
  if (output) *output = text;
  return WEXITSTATUS(status);
}

// The directory d does not exist beforehand, so init has to create it. The second half runs init
// on the same directory again and compares bytes, which is why `players` is kept until the end.
TEST(PxhostInit, MakesAReadyLiveDataDirectory) {
  FreshDataDirectory dir;
  ASSERT_EQ(pxhost("init " + dir.path().string() + "/d --node 3"), 0);
  fs::path d = dir.path() / "d";

  std::vector<uint8_t> players = fileBytes(d / "Patrox.dat");
  // These two are assertions, not expectations: the loop below cuts the file into whole records,
  // and a size that is no multiple would leave bytes unread at its end.
  ASSERT_GE(players.size(), 4 * PlayerRecord::SIZE);
  ASSERT_EQ(players.size() % PlayerRecord::SIZE, 0u);
  std::set<int> ranks, sexes, weights, pins;
  bool partnered = false;
  for (std::size_t i = 0; i < players.size() / PlayerRecord::SIZE; ++i) {
    PlayerRecord p =
        PlayerRecord::decode(ByteSpan(players).subspan(i * PlayerRecord::SIZE, PlayerRecord::SIZE));
    // A player's number is the record's position in the file; partner numbers below are checked
    // against the same count.
    EXPECT_EQ(p.playerNumber, i);
    EXPECT_GE(p.rank, 1);
    EXPECT_LE(p.rank, 10);
    ranks.insert(p.rank);
    sexes.insert(p.sex);
    weights.insert(p.weight);
    pins.insert(p.atmPin);
    if (p.partnerNumber != NO_PARTNER) {
      partnered = true;
      EXPECT_LT(p.partnerNumber, players.size() / PlayerRecord::SIZE);
      EXPECT_FALSE(p.partnerName.text().empty());
    }
  }
  // The sample players must differ enough to be worth playing against: four or more ranks and
  // weights, both sexes, and at least three PINs of which one is 0.
  EXPECT_GE(ranks.size(), 4u);
  EXPECT_EQ(sexes, (std::set<int>{0, 1}));
  EXPECT_GE(weights.size(), 4u);
  EXPECT_TRUE(pins.count(0) == 1 && pins.size() >= 3);
  EXPECT_TRUE(partnered);

  std::vector<uint8_t> vor = fileBytes(d / "VOR.DAT");
  ASSERT_EQ(vor.size(), ModuleRegistry::SIZE);
  ModuleRegistry registry = ModuleRegistry::decode(vor);
  int academySlots = 0, active = 0, inactive = 0;
  for (int slot = 0; slot < MODULE_SLOTS; ++slot) {
    // A slot with an empty executable name is unused and counts as neither active nor inactive.
    Text exe = registry.executable[static_cast<std::size_t>(slot)].text();
    Text name = registry.displayName[static_cast<std::size_t>(slot)].text();
    if (exe.empty()) continue;
    if (exe == "CDY.EXE") ++academySlots;
    (registry.active[static_cast<std::size_t>(slot)] ? active : inactive) += 1;
    // islower is undefined for negative values, and a byte above 0x7F may be negative as a char,
    // hence the cast.
    for (char c : name.view())
      EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << name.str();
  }
  EXPECT_EQ(academySlots, 1);
  EXPECT_GT(active, 1);
  EXPECT_GT(inactive, 0);

  std::vector<uint8_t> settings = fileBytes(d / "PXMAINT.DAT");
  ASSERT_EQ(settings.size(), HostSettings::SIZE);
  HostSettings host = HostSettings::decode(settings);
  EXPECT_GT(host.atmSkimPercent, 0);
  EXPECT_GT(host.atmBreakInLimit, 0);
  EXPECT_GT(host.workHoursCeiling, 0);
  EXPECT_TRUE(fs::exists(d / "PARTNER.DAT"));
  EXPECT_EQ(fs::file_size(d / "PARTNER.DAT"), PartnerTable::SIZE);
  EXPECT_TRUE(fs::exists(d / "PX.3"));

  // A directory that already holds players is not overwritten: another node's control file is
  // all a second init adds, and a node that has one gets nothing (which is no error: the
  // README's "pxhost init DIR && pxhost serve DIR" works the second time too).
  std::vector<uint8_t> node3 = fileBytes(d / "PX.3");
  std::string said;
  EXPECT_EQ(pxhost("init " + d.string() + " --node 3", &said), 0);
  EXPECT_NE(said.find("already holds a player file and PX.3"), std::string::npos) << said;
  EXPECT_EQ(pxhost("init " + d.string() + " --node 2", &said), 0) << said;
  EXPECT_NE(said.find("PX.2 added"), std::string::npos) << said;
  // The new file must be made for its own node, so a plain copy of PX.3 would fail here.
  EXPECT_NE(fileBytes(d / "PX.2"), node3);
  EXPECT_EQ(fileBytes(d / "PX.3"), node3);
  EXPECT_EQ(fileBytes(d / "Patrox.dat"), players);
}

// The control file init writes explains every key on the line before it, and plays locally for
// port 0 or takes the caller on standard input/output for a nonzero port.
TEST(PxhostInit, TheControlFileExplainsItselfAndFitsThePort) {
  const struct {
    const char* options;
    bool handedOver;
  } CASES[] = {{"", false}, {" --port 1", true}};
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.options);
    FreshDataDirectory dir;
    ASSERT_EQ(pxhost("init " + dir.path().string() + "/d" + c.options), 0);
    std::vector<uint8_t> bytes = fileBytes(dir.path() / "d" / "PX.1");
    std::string text(bytes.begin(), bytes.end());
    DoorConfig config;
    // The text goes through the door's own reader, so a key that init writes and the door does not
    // know turns up as a warning.
    ControlFileResult read = applyControlFile(config, text, "PX.1");
    EXPECT_EQ(read.error, std::nullopt);
    EXPECT_TRUE(read.warnings.empty());  // every line a key the door reads
    // Only this flag follows the port: false for port 0, true for --port 1. The connection is
    // standard input/output in both cases.
    EXPECT_EQ(config.fossilDriver, c.handedOver);
    EXPECT_EQ(config.connection, Connection::StandardIo);
    EXPECT_FALSE(config.telnet);
    EXPECT_TRUE(config.timeChecks);
    std::string previous;
    std::size_t keys = 0;
    // Steps from line to line: `end` is the CR, and at = end + 2 skips the CR LF. The loop ends
    // when `at` reaches the size, so a last line without its CR LF fails the assertion instead of
    // being dropped.
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find("\r\n", at);
      ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
      std::string line = text.substr(at, end - at);
      at = end + 2;
      ASSERT_LE(line.size(), 255u);
      // A key line, in use or left out with ";" to show its form, follows its comment.
      std::string key = line.rfind(";", 0) == 0 ? line.substr(1) : line;
      // A capital first letter marks a key. An explanation begins with "; ", so without its
      // semicolon it starts with a blank and is passed over.
      if (!key.empty() && std::isupper(static_cast<unsigned char>(key[0]))) {
        ++keys;
        std::string word = key.substr(0, key.find(' '));
        // rfind with position 0 tests for a prefix. For a line "KEY value", `word` is KEY and the
        // line above must begin with "; KEY".
        EXPECT_EQ(previous.rfind("; " + word, 0), 0u) << line << " after " << previous;
      }
      // Set for blank lines too, so a blank line between an explanation and its key fails the
      // check.
      previous = line;
    }
    // Without a lower bound the test would pass on a file in which the loop found no key at all.
    EXPECT_GE(keys, 12u);
  }
}

// With --test, init writes DUZARUD.DAT in place of Patrox.dat, so the test set and the live
// players never share a file name.
TEST(PxhostInit, TheTestSetHasItsOwnPlayerAndControlFiles) {
  FreshDataDirectory dir;
  ASSERT_EQ(pxhost("init " + dir.path().string() + " --test"), 0);
  EXPECT_TRUE(fs::exists(dir.path() / "DUZARUD.DAT"));
  EXPECT_TRUE(fs::exists(dir.path() / "QA.0"));
  EXPECT_FALSE(fs::exists(dir.path() / "Patrox.dat"));
}

TEST(PxhostPlay, ATestModeOnALiveDirectoryAsksForTheTestSet) {
  FreshDataDirectory dir;
  ASSERT_EQ(pxhost("init " + dir.path().string()), 0);
  std::string shown;
  EXPECT_NE(pxhost("play " + dir.path().string() + " 1 --mode 1", &shown), 0);
  EXPECT_NE(shown.find("DUZARUD.DAT (run pxhost init --test first)"), std::string::npos) << shown;
  // A player the file does not hold is named with the count it does hold, by play and show, and
  // refused as send refuses one (exit code 2).
  for (std::string command : {"play ", "show "}) {
    // Players are numbered from 0, so a file that holds 6 has players 0 to 5.
    EXPECT_EQ(pxhost(command + dir.path().string() + " 9", &shown), 2) << command;
    EXPECT_NE(shown.find("has no player 9 in Patrox.dat (it holds 6)"), std::string::npos) << shown;
  }
}

TEST(PxhostShow, DumpsThePlayersRecordByName) {
  FreshDataDirectory dir;
  ASSERT_EQ(pxhost("init " + dir.path().string()), 0);
  std::string shown;
  ASSERT_EQ(pxhost("show " + dir.path().string() + " 1", &shown), 0);
  for (const char* field :
       {"alias", "rank", "pocketMoney", "atmPin", "partnerName", "nextModule"}) {
    EXPECT_NE(shown.find(field), std::string::npos) << field;
  }
  EXPECT_NE(pxhost("show " + dir.path().string() + " 99", &shown), 0);
  EXPECT_NE(shown.find("no player 99"), std::string::npos) << shown;

  // The best times' holders as a caller reads them: no colour codes.
  std::ofstream(dir.path() / "Highs.dat", std::ios::binary)
      << "`9Big `!Joe\r\n41\r\nKeller\r\n300\r\nRita\r\n12\r\n";
  // The stream above is a temporary that closes at the end of its statement, so the names and
  // times are on disk before pxhost starts.
  ASSERT_EQ(pxhost("show " + dir.path().string() + " 1", &shown), 0);
  EXPECT_NE(shown.find("by \"Big Joe\""), std::string::npos) << shown;
  EXPECT_EQ(shown.find('`'), std::string::npos) << shown;
}

TEST(PxhostSend, PostsEveryTagWithItsBodyAsTheHostWritesIt) {
  FreshDataDirectory dir;
  std::string d = dir.path().string() + "/d";
  ASSERT_EQ(pxhost("init " + d), 0);
  // Each body lists the lines expected between a message's head and its end. Options keep their
  // order, as PBONUS shows, but PITEMS puts the number of items before them: two --item options
  // give "2", "12*500", "3*40". Text given as UTF-8 is stored in code page 437, so the two bytes
  // C3 A9 become the single byte 82.
  const struct {
    const char* arguments;
    std::vector<Text> body;
  } CASES[] = {
      {"--tag FLIRT --action 19", {"19"}},
      {"--tag 'FLIRT ANSWER' --action 3 --result 1", {"3", "1"}},
      {"--tag MESSAGE --line 'Hello there' --line '' --line 'bye'", {"Hello there", "", "bye"}},
      {"--tag TRANSFER --line 'Your share' --amount 123456", {"Your share", "123456"}},
      {"--tag TAMPERED --line 'Robbed' --amount -50", {"Robbed", "-50"}},
      {"--tag PARTNER", {}},
      {"--tag PBONUS --line A --esteem 2 --line B --hours -3", {"A", "2", "B", "-3"}},
      {"--tag PITEMS --line Gifts --item 12*500 --item 3*40", {"Gifts", "2", "12*500", "3*40"}},
      {"--tag SABOTAGE --hours 2", {"2"}},
      {"--tag VREAL --line 'Well done' --line 'caf\xC3\xA9'", {"Well done", "caf\x82"}},
      {"--tag 'the chief' --line 'Report in'", {"Report in"}},  // tags without regard to case
  };
  // Grows by one message a case and is compared with the file once, after the loop. That proves
  // each send appends and leaves the earlier messages as they were.
  std::string expected;
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.arguments);
    std::string said;
    EXPECT_EQ(pxhost("send " + d + " --to 4 --from 1 --date 3/5/97 " + c.arguments, &said), 0)
        << said;
    // Takes the tag back out of the arguments: + 6 skips "--tag ", the cut at " --" drops the
    // other options, and the quotes go last. "--tag 'FLIRT ANSWER' --action 3" gives FLIRT ANSWER.
    // Where no option follows, find returns npos and substr keeps the whole rest, as for PARTNER.
    std::string tag(c.arguments + 6);
    tag = tag.substr(0, tag.find(" --"));
    if (tag.front() == '\'') tag = tag.substr(1, tag.size() - 2);
    // Typed in small letters, this tag is written as "The Chief", and the sender's name line holds
    // that title between the bytes AE and AF, not player 1's alias. The sender's number stays 1.
    bool chief = tag == "the chief";
    expected += testing::messageText(chief ? "The Chief" : tag, "3/5/97",
                                     chief ? "\xAEThe Chief\xAF" : "`9Big `!Joe", "1", c.body);
  }
  std::vector<uint8_t> file = fileBytes(fs::path(d) / "OLM.4");
  EXPECT_EQ(std::string(file.begin(), file.end()), expected);
  EXPECT_EQ(FreshDataDirectory::exists(d + "/OLM.4X"), false);

  std::string shown;
  ASSERT_EQ(pxhost("show " + d + " 4", &shown), 0);
  EXPECT_NE(shown.find("messages waiting in OLM.4"), std::string::npos) << shown;
  // show counts messages from 1, drops the colour codes from the sender's name and prints UTF-8,
  // so the stored byte 82 is é again. VREAL is the tenth case above, hence "10.".
  EXPECT_NE(shown.find("1. \u00ABFLIRT\u00BB  3/5/97  from Big Joe (1)"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("10. \u00ABVREAL\u00BB"), std::string::npos) << shown;
  EXPECT_NE(shown.find("       caf\u00E9"), std::string::npos) << shown;
}

TEST(PxhostSend, RefusesATagWithoutItsBody) {
  FreshDataDirectory dir;
  std::string d = dir.path().string() + "/d";
  ASSERT_EQ(pxhost("init " + d), 0);
  std::string said;
  EXPECT_EQ(pxhost("send " + d + " --to 4 --tag TRANSFER --line x", &said), 2);
  EXPECT_NE(said.find("TRANSFER needs --amount"), std::string::npos) << said;
  EXPECT_EQ(pxhost("send " + d + " --to 4 --tag POSTCARD", &said), 2);
  EXPECT_NE(said.find("--tag names one of FLIRT"), std::string::npos) << said;
  EXPECT_EQ(pxhost("send " + d + " --tag MESSAGE --line x", &said), 2);
  // Numbers outside what the readers understand are refused, never written or a crash.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"--to 99999999999 --tag PARTNER", "--to: takes a player number 0 to 255"},
      {"--to 4 --tag FLIRT --action 20", "--action: takes an action 0 to 19"},
      {"--to 4 --tag \"FLIRT ANSWER\" --action 2 --result 2", "--result: takes 0 (accepted)"},
      {"--to 4 --tag TRANSFER --line x --amount 99999999999", "--amount: takes a 32-bit number"},
      {"--to 4 --tag SABOTAGE --hours x", "--hours: takes a 32-bit number"},
      {"--to 4 --tag PITEMS --line x --item 61*5", "--item takes an item number 0 to 60"},
      {"--to 4 --tag PITEMS --line x --item 3", "--item takes an item number 0 to 60"},
      {"--to 4 --tag TRANSFER --line x --amount", "--amount: requires a value"},
      {"--to 4 --tag PARTNER --colour blue", "--colour"},
      {"--to 4 --tag postcard", "--tag names one of FLIRT"},
      {"--to 4 --tag PARTNER --date 2026-12-24", "--date takes month/day/year in at most 8"},
      {"--to 6 --tag PARTNER", "has no player 6 in Patrox.dat (it holds 6)"},
      // Line ends, control bytes and the end marker could end a line or the message early and
      // forge the lines after it (a transfer of any amount): every text option is refused.
      {"--to 4 --tag TRANSFER --line \"$(printf 'x\\r\\n9')\" --amount 1",
       "--line holds a line end"},
      {"--to 4 --tag MESSAGE --name \"$(printf 'A\\033[2J')\" --line x",
       "--name holds a control byte"},
      {"--to 4 --tag MESSAGE --line \"$(printf '\\302\\253EOM\\302\\273')\"",
       "--line would read as the end of the message"},
      {"--to 4 --tag PITEMS --line x --item \"$(printf '1*2\\nX')\"", "--item holds a line end"},
      {"--to 4 --tag PARTNER --date \"$(printf '1/1\\r')\"", "--date holds a line end"},
      {"--to 4 --tag \"$(printf 'MESS\\nAGE')\" --line x", "--tag holds a line end"}};
  // The shell runs each $(printf ...) first, which is how raw bytes get into an argument. It
  // strips trailing newlines but not a CR, so '1/1\r' arrives whole, while '1*2\nX' needs the X to
  // keep its newline.
  for (const auto& [arguments, says] : refused) {
    EXPECT_EQ(pxhost("send " + d + " " + arguments, &said), 2) << arguments;
    EXPECT_NE(said.find(says), std::string::npos) << arguments << ": " << said;
  }
  // Checked before the last send, which is accepted and writes to player 4.
  EXPECT_FALSE(FreshDataDirectory::exists(d + "/OLM.4"));
  EXPECT_FALSE(FreshDataDirectory::exists(d + "/OLM.6"));
  // The lowest 32-bit number is still in range, so the limit itself must be accepted.
  EXPECT_EQ(pxhost("send " + d + " --to 4 --tag TAMPERED --line x --amount -2147483648"), 0);
}

// Something other than a message file in the recipient's file's place is never waited on or
// written through: the send is refused with its name, and no lock is left behind.
TEST(PxhostSend, RefusesARecipientsFileThatIsNoFile) {
  FreshDataDirectory dir;
  std::string d = dir.path().string() + "/d";
  ASSERT_EQ(pxhost("init " + d), 0);
  // Opening a FIFO to write blocks until a reader comes, and there is none here: a send that
  // simply opened it would hang the test. Refusals over the state of a file exit with 1, those
  // over the arguments with 2.
  ASSERT_EQ(::mkfifo((d + "/OLM.4").c_str(), 0666), 0);
  std::string said;
  EXPECT_EQ(pxhost("send " + d + " --to 4 --tag PARTNER", &said), 1);
  EXPECT_NE(said.find("OLM.4 is a FIFO: the message to player 4 is not delivered"),
            std::string::npos)
      << said;
  // The FIFO has to go first, since create_hard_link throws when the new name exists.
  fs::remove(d + "/OLM.4");
  FreshDataDirectory::write(d + "/notes", "the sysop's\r\n");
  // OLM.4 and notes are now two names of one file, so a message written to OLM.4 would show up in
  // notes, which is read back below.
  fs::create_hard_link(d + "/notes", d + "/OLM.4");
  EXPECT_EQ(pxhost("send " + d + " --to 4 --tag PARTNER", &said), 1);
  EXPECT_NE(said.find("OLM.4 is a file with other names (hard links)"), std::string::npos) << said;
  EXPECT_EQ(FreshDataDirectory::read(d + "/notes"), "the sysop's\r\n");
  EXPECT_FALSE(FreshDataDirectory::exists(d + "/OLM.X"));

  // Nor is a send made without the nodes' lock: it is refused, never reported as delivered.
  fs::remove(d + "/OLM.4");
  // Does nothing if the file is absent, so this works whether or not an earlier send created it. A
  // directory then takes the name, which cannot be opened for writing as a lock file.
  fs::remove(d + "/cdy.lck");
  fs::create_directory(d + "/cdy.lck");
  EXPECT_EQ(pxhost("send " + d + " --to 4 --tag PARTNER", &said), 1);
  EXPECT_NE(said.find("cdy.lck cannot be used for the nodes' locks: it is a directory"),
            std::string::npos)
      << said;
  EXPECT_FALSE(FreshDataDirectory::exists(d + "/OLM.4"));
}

// The command line is read by a parser that names what it refuses: an option without its value,
// a number out of its range (never wrapped), an argument no command takes, a player the file
// does not hold.
TEST(PxhostArguments, WhatIsRefusedIsNamed) {
  FreshDataDirectory dir;
  std::string d = dir.path().string() + "/d";
  ASSERT_EQ(pxhost("init " + d), 0);
  const std::pair<std::string, std::string> refused[] = {
      {"init " + d + " --node", "--node: requires a value"},
      {"play " + d + " 99999999999", "takes a player number 0 to 255"},
      {"play " + d + " 7", "has no player 7 in Patrox.dat (it holds 6)"},
      {"play " + d + " --minutes 4294967296", "--minutes: takes minutes"},
      {"show " + d + " -1", "takes a player number"},
      {"serve " + d + " --nodes 0", "--nodes: takes 1 to 255 nodes"},
      {"serve " + d + " --charset latin1", "--charset"},
      {"init " + d + " --colour blue", "--colour"},
      {"frobnicate " + d, "frobnicate"},
      {"show " + d + " -- /V", "only play passes parameters after -- to the door"},
  };
  // Two separate checks refuse a player number: 99999999999 is outside 0 to 255, while 7 is inside
  // it but beyond the six players in the file. 4294967296 is 2 to the power 32, which would become
  // 0 if it were wrapped to 32 bits.
  for (const auto& [arguments, says] : refused) {
    std::string said;
    EXPECT_NE(pxhost(arguments, &said), 0) << arguments;
    EXPECT_NE(said.find(says), std::string::npos) << arguments << ": " << said;
  }
}

// Help wins over whatever else is wrong with the command line: "send d --help" lacks --to and
// names a directory that does not exist, yet it succeeds.
TEST(PxhostHelp, AskedForItPrintsTheUsageAndSucceeds) {
  FreshDataDirectory dir;
  std::string d = dir.path().string() + "/d";
  for (const std::string& arguments :
       std::vector<std::string>{"--help", "-h", "send --help", "send " + d + " --help",
                                "play " + d + " --help", "serve --help"}) {
    std::string said;
    EXPECT_EQ(pxhost(arguments, &said), 0) << arguments;
    // Position 0 makes this a prefix test, so nothing may be printed ahead of the usage.
    EXPECT_EQ(said.rfind("usage: pxhost init DIR", 0), 0u) << arguments << ": " << said;
    EXPECT_NE(said.find("--tag TAG"), std::string::npos) << arguments;
  }
  EXPECT_FALSE(FreshDataDirectory::exists(d));
  std::string said;
  // With no arguments the usage is shown as well, but as an error with exit code 2.
  EXPECT_EQ(pxhost("", &said), 2);
  EXPECT_NE(said.find("usage: pxhost"), std::string::npos) << said;
}

}  // namespace
}  // namespace cdy
