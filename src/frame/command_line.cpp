#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "base/text.h"
#include "data/file_sets.h"
#include "data/module_registry.h"
#include "frame/startup.h"

namespace cdy {
namespace {

// A number that does not fit its field counts as 0, like a text that is not a number.
template <typename T>
T numberParameter(std::string_view parameter) {
  int32_t value = textToNumber(parameter);
  return std::in_range<T>(value) ? static_cast<T>(value) : T{0};
}

}  // namespace

std::string_view commandParameter(const Visit& visit, int position) {
  if (position < 1 || static_cast<std::size_t>(position) > visit.args.size()) return {};
  return visit.args[static_cast<std::size_t>(position - 1)];
}

bool isSwitch(std::string_view parameter) {
  return parameter.size() >= 2 && parameter.front() == '/';
}

std::vector<std::string> commandSwitches(const Visit& visit) {
  std::vector<std::string> switches;
  for (const std::string& parameter : visit.args) {
    if (isSwitch(parameter)) switches.push_back(parameter);
  }
  return switches;
}

int slotParameter(std::string_view parameter) {
  int32_t value = textToNumber(parameter);
  return value >= 0 && value < MODULE_SLOTS ? static_cast<int>(value) : -1;
}

void readCommandLine(Session& s) {
  Visit& v = s.visit;
  v.runMode = Text(commandParameter(v, PARAM_RUN_MODE));
  // A player number outside the 16-bit field names no record: -1 is refused with the others
  // that lie outside the player file.
  int32_t index = textToNumber(commandParameter(v, PARAM_PLAYER));
  v.playerIndex = std::in_range<int16_t>(index) ? static_cast<int16_t>(index) : int16_t{-1};
  v.moduleSlot = static_cast<int16_t>(slotParameter(commandParameter(v, PARAM_MODULE_SLOT)));
  v.graphicsMode = numberParameter<uint8_t>(commandParameter(v, PARAM_GRAPHICS));
  v.commPort = numberParameter<uint8_t>(commandParameter(v, PARAM_COMM_PORT));
  int32_t minutes = textToNumber(commandParameter(v, PARAM_MINUTES));
  v.minutesLeft = static_cast<int16_t>(std::clamp<int32_t>(minutes, INT16_MIN, INT16_MAX));
  int returnSlot = slotParameter(commandParameter(v, PARAM_RETURN_SLOT));
  v.returnSlot = static_cast<uint8_t>(returnSlot < 0 ? 0 : returnSlot);

  keepNodeNumber(s);
  chooseFileSet(v, commandParameter(v, PARAM_NODE));
}

void keepNodeNumber(Session& s) {
  std::string_view node = commandParameter(s.visit, PARAM_NODE);
  s.door.identifyNode(Text(node.substr(0, 3)), numberParameter<uint8_t>(node));
}

void chooseFileSet(Visit& visit, std::string_view nodeParameter) {
  const FileSet& files = *visit.mode().files;
  visit.playerFileName = files.playerFile;
  visit.academyFileName = files.academyFile;
  visit.bestTimesFileName = files.bestTimesFile;
  if (!files.controlFileByNode) {
    visit.controlFileName = files.controlFile;
    return;
  }
  // The node names a file in the data directory: a parameter that would reach another directory
  // is replaced by its number.
  Text node(nodeParameter);
  if (nodeParameter.find('/') != std::string_view::npos ||
      nodeParameter.find('\0') != nodeParameter.npos) {
    node = Text(std::to_string(numberParameter<uint8_t>(nodeParameter)));
  }
  visit.controlFileName = Text(files.controlFile) + node;
}

Text buildTodayDate(const CalendarDate& date) {
  int year = ((date.year % 100) + 100) % 100;
  return Text(std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
              (year < 10 ? "0" : "") + std::to_string(year));
}

}  // namespace cdy
