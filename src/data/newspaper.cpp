#include "data/newspaper.h"

#include <array>
#include <string>

#include "base/color_text.h"
#include "base/file_names.h"
#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::string_view FILE_TAG = "Data";
constexpr std::string_view LINE_END = "\r\n";
constexpr int WIDTH = 76;

Text mastheadLines() {
  Text lines;
  lines += centerText("`!Patrox News And World Report", WIDTH) + LINE_END;
  lines += Text(" ") + LINE_END;
  lines +=
      centerText("`%You pick up a copy of the newspaper at the corner newstand.", WIDTH) + LINE_END;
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

}  // namespace

void startNewspaper(Console& console, std::string_view fileName) {
  writeSharedText(console, fileName, FILE_TAG, mastheadLines());
}

// A newspaper that does not exist yet is started first; the item then follows the masthead.
// Whether the paper is new is decided under its lock, in the same access that writes the item:
// a paper another node started a moment ago is appended to, never emptied again.
void postNews(Console& console, std::string_view item) {
  if (item.empty() && fileExists(NEWSPAPER_NAME)) return;
  // Appended in place, so only to a file of its own: never through a link or another name.
  SharedFile paper(console, NEWSPAPER_NAME, false, Links::Refused);
  if (std::optional<OddFile> odd = paper.odd(true)) {
    paper.close();
    console.showNotice(oddFileNotice(*odd, "the item is not posted"));
    return;
  }
  paper.open(OpenMode::AppendOrCreate, FILE_TAG);
  if (paper.created()) paper.write(mastheadLines().view());
  if (!item.empty()) paper.write(itemLines(harmless(item)));
  paper.close();
}

}  // namespace cdy
