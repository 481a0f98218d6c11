/*
 * Prints one player's stored state to standard output: the player record, then the academy record,
 * the best times and the waiting messages. Only a missing player record ends the command early,
 * with exit code 1; a missing academy record or best-times file gets a line of its own and the
 * result stays 0.
 */
#include <cstdio>
#include <fstream>
#include <string>

#include "pxhost.h"

namespace pxhost {
namespace {

void printFields(const char* title, const FieldList& fields) {
  std::printf("%s\n", title);
  for (const auto& [name, value] : fields) std::printf("  %-22s %s\n", name.c_str(), value.c_str());
}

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
    // Fresh strings each round, so a file that ends early prints blanks instead of the previous
    // event's holder and time.
    std::string holder;
    std::string time;
    std::getline(in, holder);
    std::getline(in, time);
    // getline strips only the line feed, so a CR LF line still ends in a carriage return here.
    if (!holder.empty() && holder.back() == '\r') holder.pop_back();
    if (!time.empty() && time.back() == '\r') time.pop_back();
    std::printf("  %-22s %s by \"%s\"\n", event, time.c_str(), holder.c_str());
  }
}

}  // namespace

int showCommand(const fs::path& dir, int player, bool test) {
  std::optional<cdy::PlayerRecord> record = loadPlayer(dir, test, player);
  if (!record) {
    reportNoSuchPlayer(dir, test, player);
    return 1;
  }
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
