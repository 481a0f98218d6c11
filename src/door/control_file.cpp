/*
 * Builds the door's configuration from the command-line switches and a control file, trying a
 * fallback name when the first can't be read. The switches go in first, since they can change the
 * name of the file to read. A bad switch, a missing file or an error in the file is reported and
 * ends the program; warnings are returned, the switches' before the file's.
 */
#include "door/control_file.h"

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "base/ending.h"
#include "base/file_names.h"
#include "base/system_calls.h"

namespace cdy {
namespace {

constexpr std::chrono::milliseconds REPORT_WAIT{2000};

// The whole text of a control file; none when it is not there or cannot be opened.
std::optional<std::string> readControlFile(std::string_view name) {
  std::optional<std::string> onDisk = resolveFileName(name);
  if (!onDisk) return std::nullopt;
  FileHandle file = openFile(*onDisk, O_RDONLY);
  if (!file.valid()) return std::nullopt;
  std::string text;
  readToEnd(file.fd(), text);  // a failed read keeps what came before it
  return text;
}

// Where a missing control file was looked for, and the command that makes one for the node.
std::string missingControlFileHint(const std::string& fileName) {
  // With an error_code the lookup doesn't throw; dir is empty if it fails.
  std::error_code unknown;
  std::string dir = std::filesystem::current_path(unknown).string();
  std::size_t dot = fileName.rfind('.');
  // The extension is taken as the node: "GAME.3" gives 3, a name without a dot gives 1.
  std::string node = dot == std::string::npos ? std::string("1") : fileName.substr(dot + 1);
  return "Looked for " + fileName + ", then " + FALLBACK_CONTROL_FILE + ", in " + dir +
         "; pxhost init " + dir + " --node " + node + " writes the node's control file.";
}

}  // namespace

void reportConfigError(Door& door, std::string_view message) {
  door.screen().write("\x07\x07");
  door.showNotice("ERROR: " + std::string(message));
  door.screen().write("\x07\x07");
  // Painted before the delay, so the message is visible during the two seconds.
  door.output().paint();
  door.clock().delay(REPORT_WAIT);
}

namespace {

[[noreturn]] void reportAndEnd(Door& door, std::string_view message, std::string_view hint = {}) {
  reportConfigError(door, message);
  if (!hint.empty()) door.showNotice(hint);
  endProgram(0);
}

}  // namespace

std::vector<std::string> readDoorConfig(Door& door, std::string_view name,
                                        const std::vector<std::string>& arguments) {
  DoorConfig config;
  config.commPort = door.config().commPort;
  if (std::optional<std::string> report = applySwitches(config, arguments))
    reportAndEnd(door, "the command line: " + *report);
  std::string fileName(name);
  if (!config.nameInsert.empty()) fileName = insertIntoName(fileName, config.nameInsert.view());
  std::string readName = fileName;
  std::optional<std::string> text = readControlFile(fileName);
  // readName changes with the fallback, so applyControlFile gets the name of the file really read;
  // the message below keeps the first choice.
  if (!text) text = readControlFile(readName = FALLBACK_CONTROL_FILE);
  if (!text)
    reportAndEnd(door, "Configuration file, " + fileName + ", is missing!",
                 missingControlFileHint(fileName));
  ControlFileResult result = applyControlFile(config, *text, readName);
  // Stored before the error check, so the door already holds these settings when a faulty file is
  // reported.
  door.config() = config;
  if (result.error) reportAndEnd(door, *result.error);
  std::vector<std::string> warnings = switchWarnings(arguments);
  warnings.insert(warnings.end(), result.warnings.begin(), result.warnings.end());
  return warnings;
}

}  // namespace cdy
