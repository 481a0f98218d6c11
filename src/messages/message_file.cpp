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

bool carriesAmount(std::string_view tagWord) {
  return tagWord == "TRANSFER" || tagWord == "TAMPERED" || tagWord == "SABOTAGE";
}

std::string workCopyName(int playerNumber) {
  return std::string(WORK_COPY_PREFIX) + std::to_string(playerNumber);
}

// Where the first end-marker line of the file ends: the rest of the file follows it. The end of
// the file when there is none.
std::size_t cutAfterFirstEndMarker(std::string_view bytes) {
  LineReader lines(bytes);
  while (!lines.atEnd()) {
    if (lines.next() == END_MARKER) return lines.position();
  }
  return bytes.size();
}

}  // namespace

std::string_view LineReader::next() {
  if (atEnd()) return {};
  std::size_t end = bytes_.find('\n', position_);
  std::size_t stop = end == std::string_view::npos ? bytes_.size() : end;
  std::string_view line = bytes_.substr(position_, stop - position_);
  position_ = end == std::string_view::npos ? bytes_.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string messageFileName(int playerNumber) {
  return std::string(MESSAGE_FILE_PREFIX) + std::to_string(playerNumber);
}

std::string tagLine(std::string_view tagWord) {
  std::string line = "\xAE";
  line += tagWord;
  line += "\xAF";
  return line;
}

MessageCut cutOldestMessage(std::string_view fileBytes) {
  MessageCut cut;
  LineReader lines(fileBytes);
  Text* header[] = {&cut.message.tag, &cut.message.date, &cut.message.senderName,
                    &cut.message.senderNumberText};
  for (Text* field : header) {
    *field = Text(lines.next());
    if (lines.atEnd()) return cut;
  }
  cut.message.date.truncate(DATE_LENGTH);
  cut.headerComplete = true;
  cut.message.body = std::string(fileBytes.substr(lines.position()));
  cut.rest = std::string(fileBytes.substr(cutAfterFirstEndMarker(fileBytes)));
  cut.message.moreMessages = !cut.rest.empty();
  return cut;
}

// The work copy's lock is taken before the file's, as every program that rewrites a message
// file does, and both are held from the read to the moment the new file is in place: an append
// from another node lands wholly before the read or wholly after the rewrite. The rest is
// written whole to the work copy, flushed, and renamed over the file: a reader finds the old
// file or the new one, and a crash at any point leaves one of them with every message not yet
// read (a work copy left behind is made anew by the next rewrite).
std::optional<TakenMessage> takeOldestMessage(Session& s) {
  int own = s.visit.playerIndex;
  std::string name = messageFileName(own);
  if (!fileExists(name)) return std::nullopt;
  std::string workName = workCopyName(own);
  SharedFile work(s, workName, false);
  SharedFile file(s, name, true);
  file.open(OpenMode::Input, "Data");
  MessageCut cut = cutOldestMessage(file.readAll());
  if (!cut.headerComplete || cut.rest.empty()) {
    deleteIfExists(file.path());
  } else {
    file.replace(cut.rest, "Data", workName);
  }
  file.close();
  work.close();
  if (!cut.headerComplete) return std::nullopt;
  return std::move(cut.message);
}

void discardMessageFile(Session& s) {
  std::string name = messageFileName(s.visit.playerIndex);
  if (!fileExists(name)) return;
  SharedFile file(s, name, true);
  deleteIfExists(name);
  file.close();
}

std::string messageBytes(std::string_view tagWord, std::string_view date,
                         std::string_view senderName, std::string_view senderNumber,
                         const std::vector<Text>& body) {
  std::string bytes;
  addLine(bytes, tagLine(tagWord));
  addLine(bytes, date);
  addLine(bytes, senderName);
  addLine(bytes, senderNumber);
  for (const Text& line : body) addLine(bytes, line.view());
  addLine(bytes, END_MARKER);
  return bytes;
}

void appendMessage(Session& s, std::string_view filePrefix, std::string_view tagWord,
                   int32_t amount, uint8_t recipient) {
  const Visit& v = s.visit;
  std::vector<Text> body;
  for (int i = 1; i <= v.outgoingLineCount && i < static_cast<int>(v.messageLines.size()); ++i)
    body.push_back(v.messageLines[i]);
  if (carriesAmount(tagWord)) body.emplace_back(std::to_string(amount));
  Text sender = tagWord == CHIEF_TAG_WORD ? Text(tagLine(CHIEF_TAG_WORD)) : v.player.alias.text();
  std::string fileName(filePrefix);
  fileName += std::to_string(recipient);
  appendSharedText(
      s.door, fileName, "df",
      messageBytes(tagWord, v.todayDate.view(), sender.view(), std::to_string(v.playerIndex), body),
      true);
}

void appendPartnerAnswer(Session& s, std::string_view tagWord, uint8_t recipient) {
  const PlayerRecord& p = s.visit.player;
  appendSharedText(s.door, messageFileName(recipient), "Data",
                   messageBytes(tagWord, s.visit.todayDate.view(), p.alias.text().view(),
                                std::to_string(p.playerNumber), {}),
                   true);
}

void appendFlirtAnswer(Session& s, uint8_t recipient, std::string_view senderName,
                       uint8_t senderNumber, uint8_t action, uint8_t result) {
  std::vector<Text> body{Text(std::to_string(action)), Text(std::to_string(result))};
  appendSharedText(s.door, messageFileName(recipient), "Data1",
                   messageBytes("FLIRT ANSWER", s.visit.todayDate.view(), senderName,
                                std::to_string(senderNumber), body),
                   true);
}

}  // namespace cdy
