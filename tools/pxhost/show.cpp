/*
 * Prints one player's records and the set's shared best times to standard output, then calls for
 * the waiting messages. Only a missing player record ends the command early, with code 2; an
 * absent academy record or best times file becomes a line of text and the result stays 0.
 */
#include <cstdio>
#include <fstream>
#include <string>

#include "base/color_text.h"
#include "base/cp437.h"
#include "pxhost.h"

namespace pxhost {
namespace {

void printFields(const char* title, const FieldList& fields) {
  std::printf("%s\n", title);
  for (const auto& [name, value] : fields) std::printf("  %-22s %s\n", name.c_str(), value.c_str());
}

// In file order: reordering these would put times under the wrong event.
constexpr const char* EVENT_NAMES[3] = {"barricade hurdle", "mile run", "rope climb"};

void printBestTimes(const fs::path& dir, bool test) {
  std::optional<fs::path> file = findFile(dir, fileSet(test).bestTimesFile);
  if (!file) {
    std::printf("best times: no %s yet\n", fileSet(test).bestTimesFile);
    return;
  }
  std::printf("best times (%s)\n", file->filename().c_str());
  std::ifstream in(*file, std::ios::binary);
  for (const char* event : EVENT_NAMES) {
    std::string holder;
    std::string time;
    std::getline(in, holder);
    std::getline(in, time);
    if (!holder.empty() && holder.back() == '\r') holder.pop_back();
    // A carriage return left here would make a terminal overwrite the line's start.
    if (!time.empty() && time.back() == '\r') time.pop_back();
    // The holder's alias as a caller reads it: no colour codes, the code page shown in UTF-8.
    std::string name = cdy::cp437ToUtf8(cdy::stripColorCodes(holder));
    std::printf("  %-22s %s by \"%s\"\n", event, time.c_str(), name.c_str());
  }
}

}  // namespace

int showCommand(const fs::path& dir, int player, bool test) {
  std::optional<cdy::PlayerRecord> record = loadPlayer(dir, test, player);
  if (!record) {
    reportNoSuchPlayer(dir, test, player);
    return 2;  // as pxhost send --to a player there is not
  }
  // The temporary title lives until the call returns, so its c_str() stays valid.
  printFields(("player " + std::to_string(player) + " (" + fileSet(test).playerFile + ")").c_str(),
              playerFields(*record));
  std::optional<cdy::AcademyRecord> academy = loadAcademy(dir, test, player);
  if (academy) {
    printFields(("academy record (" + std::string(fileSet(test).academyFile) + ")").c_str(),
                academyFields(*academy));
  } else {
    std::printf("academy record: none yet in %s\n", fileSet(test).academyFile);
  }
  printBestTimes(dir, test);
  printWaitingMessages(dir, player);
  return 0;
}

}  // namespace pxhost
