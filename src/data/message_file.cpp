#include "data/message_file.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/color_text.h"
#include "base/file_names.h"
#include "data/message_journal.h"
#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::string_view LINE_END = "\r\n";

void addLine(std::string& out, std::string_view line) {
  out += line;
  out += LINE_END;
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

MessageKind kindOfLine(std::string_view tag) {
  const MessageTag* known = tagOfLine(tag);
  return known != nullptr ? known->kind : MessageKind::Unknown;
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

bool messageFileExists(int playerNumber) { return fileExists(messageFileName(playerNumber)); }

std::optional<OddFile> oddMessageFile(Console& console, int owner) {
  SharedFile file(console, messageFileName(owner), false, Links::Refused);
  std::optional<OddFile> odd = file.odd(true);
  file.close();
  if (odd) return odd;
  return oddFile(workCopyName(owner), Links::Refused, false);
}

std::string tagLine(std::string_view tagWord) {
  std::string line = "\xAE";
  line += tagWord;
  line += "\xAF";
  return line;
}

Message composeMessage(std::string_view tagWord, std::string_view date, std::string_view senderName,
                       int senderNumber, const MessageFields& fields) {
  Message message;
  message.header.tag = tagLine(tagWord);
  message.header.date = date;
  message.header.senderName =
      tagWord == CHIEF_TAG_WORD ? Text(tagLine(CHIEF_TAG_WORD)) : Text(senderName);
  message.header.senderNumberText = std::to_string(senderNumber);
  if (const MessageTag* tag = tagNamed(tagWord)) message.body = composeBody(*tag, fields);
  return message;
}

MessageCut cutOldestMessage(std::string_view fileBytes) {
  MessageCut cut;
  LineReader lines(fileBytes);
  Text* header[] = {&cut.header.tag, &cut.header.date, &cut.header.senderName,
                    &cut.header.senderNumberText};
  for (Text* field : header) {
    *field = Text(lines.next());
    if (lines.atEnd()) return cut;
  }
  cut.header.date.truncate(DATE_LENGTH);
  cut.headerComplete = true;
  cut.body = std::string(fileBytes.substr(lines.position()));
  cut.rest = std::string(fileBytes.substr(cutAfterFirstEndMarker(fileBytes)));
  return cut;
}

// The work copy's lock is taken before the file's, as every program that rewrites a message
// file does, and both are held from the read to the moment the new file is in place: an append
// from another node lands wholly before the read or wholly after the rewrite. The rest is
// written whole to the work copy, flushed, and renamed over the file: a reader finds the old
// file or the new one, and a crash at any point leaves one of them with every message not yet
// read (a work copy left behind is made anew by the next rewrite).
std::optional<TakenMessage> takeOldestMessage(Console& console, int owner,
                                              const MessageEffect& effect) {
  std::string name = messageFileName(owner);
  if (!fileExists(name)) return std::nullopt;
  std::string workName = workCopyName(owner);
  SharedFile work(console, workName, false, Links::Refused);
  SharedFile file(console, name, true, Links::Refused);
  file.open(OpenMode::Input, "Data");
  MessageCut cut = cutOldestMessage(file.readAll());
  std::optional<TakenMessage> taken;
  if (cut.headerComplete) {
    taken.emplace();
    taken->header = std::move(cut.header);
    taken->body = readMessageBody(kindOfLine(taken->header.tag), cut.body);
    taken->moreMessages = !cut.rest.empty();
  }
  if (!taken || (cut.rest.empty() && !effect)) {
    deleteIfExists(file.path());
  } else if (!effect) {
    file.replace(cut.rest, "Data", workName);
  } else {
    // The last message too is cut by a rename (of an empty work copy), the one step whose
    // outcome the work copy shows; the empty file is deleted after.
    RecordChange change = effect(*taken);
    file.replace(cut.rest, "Data", workName, [&] {
      writeJournal(console, owner, MessageJournal{change.before, change.after, *taken});
    });
    if (cut.rest.empty()) deleteIfExists(file.path());
  }
  file.close();
  work.close();
  return taken;
}

void discardMessageFile(Console& console, int owner) {
  std::string name = messageFileName(owner);
  if (!fileExists(name)) return;
  SharedFile file(console, name, true, Links::Refused);
  deleteIfExists(name);
  file.close();
}

std::string messageBytes(const Message& message) {
  const MessageHeader& h = message.header;
  std::string bytes;
  for (const Text* line : {&h.tag, &h.date, &h.senderName, &h.senderNumberText})
    addLine(bytes, line->view());
  for (const Text& line : message.body) addLine(bytes, line.view());
  addLine(bytes, END_MARKER);
  return bytes;
}

Text messageText(std::string_view text) {
  Text safe = harmless(text);
  if (safe == END_MARKER) {
    safe.setByte(0, '.');
    safe.setByte(safe.size() - 1, '.');
  }
  return safe;
}

namespace {

// A message as appendMessage writes it: every line but the tag as message text.
Message asWritten(const Message& message) {
  Message written;
  const MessageHeader& h = message.header;
  written.header = MessageHeader{h.tag, messageText(h.date), messageText(h.senderName),
                                 messageText(h.senderNumberText)};
  for (const Text& line : message.body) written.body.push_back(messageText(line));
  return written;
}

std::string_view fileTagOf(const Message& message) {
  const MessageTag* tag = tagOfLine(message.header.tag);
  return tag != nullptr ? tag->fileTag : "df";
}

}  // namespace

int64_t pendingDebits(std::string_view fileBytes) {
  int64_t debits = 0;
  std::string rest(fileBytes);
  while (!rest.empty()) {
    MessageCut cut = cutOldestMessage(rest);
    if (!cut.headerComplete) break;
    MessageKind kind = kindOfLine(cut.header.tag);
    if (kind == MessageKind::Tampered) {
      MessageBody body = readMessageBody(kind, cut.body);
      if (!body.numbers.empty() && body.numbers[0] < 0) debits -= body.numbers[0];
    }
    rest = std::move(cut.rest);
  }
  return debits;
}

void withDebitsHeld(Console& console, int owner, const std::function<void(int64_t)>& step) {
  std::string name = messageFileName(owner);
  SharedFile file(console, name, false, Links::Refused);
  step(pendingDebits(file.peek().value_or(std::string())));
  file.close();
}

int64_t debitsWaiting(Console& console, int owner) {
  int64_t debits = 0;
  withDebitsHeld(console, owner, [&](int64_t d) { debits = d; });
  return debits;
}

namespace {

// The one append of a message: `decide`, when given, sees the debits waiting in the file.
bool appendUnderLock(Console& console, int recipient,
                     const std::function<std::optional<Message>(int64_t debits)>& decide,
                     const Message* message) {
  std::string name = messageFileName(recipient);
  SharedFile file(console, name, false, Links::Refused);
  if (std::optional<OddFile> odd = file.odd(true)) {
    file.close();
    console.showNotice(oddFileNotice(
        *odd, "the message to player " + std::to_string(recipient) + " is not delivered"));
    return false;
  }
  std::optional<Message> decided;
  if (decide) {
    decided = decide(pendingDebits(file.peek().value_or(std::string())));
    if (!decided) {
      file.close();
      return false;
    }
    message = &*decided;
  }
  file.open(OpenMode::AppendOrCreate, fileTagOf(*message));
  file.write(messageBytes(asWritten(*message)));
  file.close();
  return true;
}

}  // namespace

int32_t balanceLessDebits(int32_t balance, int64_t debits) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{balance} - debits, std::min(balance, 0), balance));
}

bool appendMessageGiven(Console& console, int recipient,
                        const std::function<std::optional<Message>(int64_t debits)>& decide) {
  return appendUnderLock(console, recipient, decide, nullptr);
}

bool appendMessage(Console& console, int recipient, const Message& message) {
  return appendUnderLock(console, recipient, {}, &message);
}

}  // namespace cdy
