#pragma once
// The players' online message files "OLM.<n>": any node appends to any player's file, only the
// owner's own visit reads it, oldest message first, removing each message as it is read.
//
// A message is a run of CR LF lines: the tag ("\xAE" + tag word + "\xAF"), the date written, the
// sender's alias, the sender's number, the body lines of its tag, and the end marker
// "\xAEEOM\xAF". Reading a message removes it: the file is cut after its first end-marker line,
// whatever the body held, so every take removes exactly one message (or the file, when nothing
// follows the cut or the header itself is cut short).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "visit/session.h"

namespace cdy {

inline constexpr std::string_view MESSAGE_FILE_PREFIX = "OLM.";
inline constexpr std::string_view WORK_COPY_PREFIX = "TempM.";
inline constexpr std::string_view END_MARKER =
    "\xAE"
    "EOM\xAF";
inline constexpr std::string_view CHIEF_TAG_WORD = "The Chief";
inline constexpr std::size_t TEXT_LINE_LENGTH = 80;  // body text lines are cut to this
inline constexpr std::size_t DATE_LENGTH = 8;

std::string messageFileName(int playerNumber);  // "OLM.<n>"
std::string tagLine(std::string_view tagWord);  // the word between its guillemets

// The lines of a message file one by one, as a text file reads: a line ends at LF, a CR before
// it is dropped, and reading past the end gives empty lines.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : bytes_(bytes) {}
  bool atEnd() const { return position_ >= bytes_.size(); }
  std::string_view next();
  std::string_view peek() const { return LineReader(*this).next(); }
  std::size_t position() const { return position_; }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

// The oldest message of a file, as taken from it.
struct TakenMessage {
  Text tag;               // line 1, with its guillemets
  Text date;              // line 2, at most 8 characters
  Text senderName;        // line 3
  Text senderNumberText;  // line 4, as written
  std::string body;       // every byte after the header, to the end of the file as read
  bool moreMessages = false;
};

// A message file's bytes cut after the oldest message.
struct MessageCut {
  bool headerComplete = false;  // false: the file ends inside the header and goes whole
  TakenMessage message;
  std::string rest;  // what follows the first end-marker line of the file
};
MessageCut cutOldestMessage(std::string_view fileBytes);

// Takes the oldest message of the visitor's own file and removes it from the file, under the
// file's lock: the rest goes to the work copy "TempM.<n>", which is renamed over the file, so
// there is never a moment without the file. None when there is no file, or when it ends inside
// the header (the file is deleted).
std::optional<TakenMessage> takeOldestMessage(Session& s);
// Deletes the visitor's own message file under its lock.
void discardMessageFile(Session& s);

// Appends one message to `filePrefix` + the recipient's number, under the file's lock: the tag
// line, today's date, the visitor's alias ("\xAEThe Chief\xAF" for Chief mail), the visitor's
// number from the command line, lines 1..outgoingLineCount of messageLines, the amount for
// TRANSFER, TAMPERED and SABOTAGE, and the end marker.
void appendMessage(Session& s, std::string_view filePrefix, std::string_view tagWord,
                   int32_t amount, uint8_t recipient);
// A header-only answer to a partner request ("ACCPART" or "REJPART"), from the visitor.
void appendPartnerAnswer(Session& s, std::string_view tagWord, uint8_t recipient);
// The answer to a flirt: the flirt's action and the result, 0 accepted or 1 rejected.
void appendFlirtAnswer(Session& s, uint8_t recipient, std::string_view senderName,
                       uint8_t senderNumber, uint8_t action, uint8_t result);

// The bytes of one message: its tag line, the date, sender and number, the body lines and the
// end marker, each with its CR LF.
std::string messageBytes(std::string_view tagWord, std::string_view date,
                         std::string_view senderName, std::string_view senderNumber,
                         const std::vector<Text>& body);

}  // namespace cdy
