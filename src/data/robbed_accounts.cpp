/*
 * Uses the mere existence of a per-player file as the flag that money was taken, so nothing is
 * ever read from it.
 */
#include "data/robbed_accounts.h"

#include <string>

#include "base/file_names.h"
#include "data/shared_file.h"

namespace cdy {
namespace {

std::string markerName(int playerNumber) { return "SATM." + std::to_string(playerNumber); }

}  // namespace

bool accountRobbed(int playerNumber) { return fileExists(markerName(playerNumber)); }

bool markAccountRobbed(Console& console, int playerNumber) {
  std::string name = markerName(playerNumber);
  SharedFile marker(console, name, false);
  // Tested only after the constructor has taken the lock; tested earlier, two nodes could both
  // find no marker and both return true.
  if (fileExists(name)) {
    marker.close();
    return false;
  }
  marker.open(OpenMode::Create, "Data");
  marker.close();
  return true;
}

}  // namespace cdy
