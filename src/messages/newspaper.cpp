// The newspaper "Tnews.dat": every node appends its items to the same file, each append and the
// creation under the file's lock. The host game reads and clears it.

#include "messages/newspaper.h"

#include <array>
#include <cstdio>
#include <string>

#include "base/ending.h"
#include "data/file_names.h"
#include "data/shared_file.h"
#include "door/output.h"

namespace cdy {
namespace {

constexpr std::string_view NEWSPAPER = "Tnews.dat";
constexpr std::string_view FILE_TAG = "Data";
constexpr std::string_view LINE_END = "\r\n";
constexpr int WIDTH = 76;

Text mastheadLines() {
  Text lines;
  lines += centerText("`!Patrox News And World Report", WIDTH) + LINE_END;
  lines += Text(" ") + LINE_END;
  lines += centerText("`%You pick up a copy of the newspaper at the corner newstand.", WIDTH) +
           LINE_END;
  lines += LINE_END;
  return lines;
}

// An item's two lines: the item and its closing mark, then the separator.
std::string itemLines(std::string_view item) {
  std::string lines = "`3  ";
  lines += item;
  lines += "!";
  lines += LINE_END;
  lines += centerText("`@*       `%***`@       *", WIDTH).view();
  lines += LINE_END;
  return lines;
}

// Writes the bytes to the file opened in `mode` ("wb" creates, "ab" appends), under the file's
// lock. A file that cannot be opened ends the program with the open-failure notice; a write that
// fails after the open is a run-time I/O error.
void writeLocked(Session& s, std::string_view name, bool mustExist, const char* mode,
                 std::string_view bytes) {
  lockFile(s, name, mustExist);
  std::string path = resolveFileName(name).value_or(std::string(name));
  std::FILE* file = std::fopen(path.c_str(), mode);
  checkOpen(s, file != nullptr, FILE_TAG);
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  written = std::fclose(file) == 0 && written;
  unlockFile(s, name);
  if (!written) raiseRuntimeError(kErrorDiskWrite);
}

}  // namespace

void startNewspaper(Session& s, std::string_view fileName) {
  writeLocked(s, fileName, false, "wb", mastheadLines());
}

// A newspaper that does not exist yet is started first; the item then follows the masthead.
void postNews(Session& s, std::string_view item) {
  if (!fileExists(NEWSPAPER)) startNewspaper(s, NEWSPAPER);
  if (item.empty()) return;
  writeLocked(s, NEWSPAPER, true, "ab", itemLines(item));
}

}  // namespace cdy
