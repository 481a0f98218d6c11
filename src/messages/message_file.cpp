#include "messages/message_file.h"

#include <string>

#include "base/file_names.h"
#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::string_view LINE_END = "\r\n";

void addLine(std::string& out, std::string_view line) {
  out += line;
  out += LINE_END;
}

std::string tagLine(std::string_view tagWord) {
  std::string line = "\xAE";
  line += tagWord;
  line += "\xAF";
  return line;
}

bool carriesAmount(std::string_view tagWord) {
  return tagWord == "TRANSFER" || tagWord == "TAMPERED" || tagWord == "SABOTAGE";
}

// One append under the file's lock: an existing file is appended to, a missing one created.
void appendToMessageFile(Session& s, std::string_view fileName, std::string_view tag,
                         std::string_view bytes) {
  bool exists = fileExists(fileName);
  SharedFile f(s, fileName, exists);
  f.open(exists ? OpenMode::Append : OpenMode::Create, tag);
  f.write(bytes);
  f.close();
}

}  // namespace

void appendMessage(Session& s, std::string_view filePrefix, std::string_view tagWord,
                   int32_t amount, uint8_t recipient) {
  const Visit& v = s.visit;
  std::string bytes;
  addLine(bytes, tagLine(tagWord));
  addLine(bytes, v.todayDate.view());
  Text sender = tagWord == "The Chief" ? Text("\xAEThe Chief\xAF") : v.player.alias.text();
  addLine(bytes, sender.view());
  addLine(bytes, std::to_string(v.playerIndex));
  for (int i = 1; i <= v.outgoingLineCount && i < static_cast<int>(v.messageLines.size()); ++i)
    addLine(bytes, v.messageLines[i].view());
  if (carriesAmount(tagWord)) addLine(bytes, std::to_string(amount));
  addLine(bytes, tagLine("EOM"));
  std::string fileName(filePrefix);
  fileName += std::to_string(recipient);
  appendToMessageFile(s, fileName, "df", bytes);
}

}  // namespace cdy
