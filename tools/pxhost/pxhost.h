#pragma once
// pxhost: a stand-in for the host game. It makes a ready data directory, starts the module the
// way the host does and shows what a visit left in the records.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/academy_record.h"
#include "data/file_sets.h"
#include "data/player_record.h"

namespace pxhost {

namespace fs = std::filesystem;

inline const cdy::FileSet& fileSet(bool test) {
  return test ? cdy::TEST_FILE_SET : cdy::LIVE_FILE_SET;
}

// The registry slot the module is launched from and the slot its Quit entry names.
inline constexpr int ACADEMY_SLOT = 4;
inline constexpr int RETURN_SLOT = 0;

// A readable name and value per record field, in record order.
using FieldList = std::vector<std::pair<std::string, std::string>>;
FieldList playerFields(const cdy::PlayerRecord& p);
FieldList academyFields(const cdy::AcademyRecord& a);
// Lines "name: before -> after" for the fields that differ.
std::vector<std::string> changedFields(const FieldList& before, const FieldList& after);

// Files of a data directory, found without regard to case.
std::optional<fs::path> findFile(const fs::path& dir, const std::string& name);
std::vector<uint8_t> readBytes(const fs::path& file);
void writeBytes(const fs::path& file, const std::vector<uint8_t>& bytes);
std::optional<cdy::PlayerRecord> loadPlayer(const fs::path& dir, bool test, int index);
std::optional<cdy::AcademyRecord> loadAcademy(const fs::path& dir, bool test, int index);
int playerCountIn(const fs::path& dir, bool test);
// "DIR has no player N in FILE", with how many it holds or that init has not been run.
void reportNoSuchPlayer(const fs::path& dir, bool test, int player);

// The node's door control file: every key explained by the comment line before it, and the
// connection for the node's port: none for port 0 (a local visit), the caller on standard
// input/output for a nonzero port, a raw connection on an inherited descriptor (a BBS's
// connect-back), or a telnet socket on one (pxhost serve, a BBS's telnet line).
enum class ControlForm { Local, StandardIo, Descriptor, TelnetDescriptor };
std::string controlFileText(ControlForm form, const std::string& node, int descriptor = 3,
                            const std::string& charset = "CP437");
// Written whole under another name and renamed into place, so a door starting on the node never
// reads half of it; false when it cannot be.
bool writeControlFile(const fs::path& dir, const std::string& name, const std::string& text);
// The control file a door started with the name insertion "/M<insert>" reads on `node`:
// PX<insert>.3 for node 3, QA<insert>.0 for the test set; the sysop's own PX.3 is another file.
std::string insertedControlFileName(std::string_view insert, bool test, int node);

// The local time as the lines of pxhost's logs begin: "2026-12-25 21:07:30".
std::string localTimeStamp();

// The node's control file name: "PX." and the node, or the test set's one for every node.
std::string controlFileName(bool test, const std::string& node);

// The cdy beside this pxhost, and the registry slot that names it, as the host finds it.
fs::path moduleBesideMe();
int academySlot(const fs::path& dir);
// The host's launch: node, player, run mode, registry slot, graphics mode (ANSI), minutes left,
// port (0: local), three unused places and the slot the player returns to.
std::vector<std::string> hostCommandLine(const fs::path& dir, int player, const std::string& node,
                                         const std::string& runMode, int minutes, int port);

int initCommand(const fs::path& dir, bool test, const std::string& node, int port);
int playCommand(const fs::path& dir, int player, const std::string& node, bool test,
                const std::string& runMode, int minutes, const std::vector<std::string>& extra);
int showCommand(const fs::path& dir, int player, bool test);
int serveCommand(const fs::path& dir, bool test, const std::string& listen, int nodes,
                 const std::string& charset);

// What pxhost door was given: the data directory, the BBS's drop file and how the caller's
// line, node, character set and time are to be taken.
struct DoorOptions {
  fs::path dir;
  fs::path dropFile;
  bool stdio = false;
  std::string connect;  // HOST:PORT, or empty
  std::optional<int> node;
  std::string charset = "CP437";
  std::optional<int> mostMinutes;
  bool enroll = false;
};
int doorCommand(const DoorOptions& options);

// What pxhost send was given, as the command line's parser took it: the numbers within their
// ranges, the texts as typed (UTF-8).
struct SendOptions {
  int to = -1;
  std::string tag;
  int from = 0;
  std::string name;
  bool nameGiven = false;
  std::string date;
  bool dateGiven = false;
  bool test = false;
  std::vector<std::string> lines;
  std::vector<std::string> items;
  // The body's number options, and which of them were given.
  std::map<std::string, int64_t> numbers = {
      {"--action", 0}, {"--result", 0}, {"--amount", 0}, {"--esteem", 0}, {"--hours", 0}};
  std::set<std::string> given;
};
// send DIR --to N --tag TAG [--from M] [--name ALIAS] [--date D] [--test] and the tag's body:
// --line TEXT (repeated), --amount, --action, --result, --esteem, --hours, --item ITEM*VALUE.
int sendCommand(const fs::path& dir, const SendOptions& options);
// The messages waiting in the player's file, oldest first.
void printWaitingMessages(const fs::path& dir, int player);

}  // namespace pxhost
