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
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "base/text.h"
#include "data/message_body.h"
#include "data/message_tags.h"
#include "data/player_record.h"
#include "data/shared_file.h"

namespace cdy {

inline constexpr std::string_view MESSAGE_FILE_PREFIX = "OLM.";
inline constexpr std::string_view WORK_COPY_PREFIX = "TempM.";
inline constexpr std::string_view END_MARKER =
    "\xAE"
    "EOM\xAF";
inline constexpr std::string_view CHIEF_TAG_WORD = "The Chief";
inline constexpr std::size_t DATE_LENGTH = 8;

std::string messageFileName(int playerNumber);  // "OLM.<n>"
bool messageFileExists(int playerNumber);
// Player `owner`'s message file or its work copy when either is something the reader may not use
// (oddFile: a directory, a FIFO, a link, a message file with other names); the file is looked at
// under its lock.
std::optional<OddFile> oddMessageFile(Console& console, int owner);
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

// A message's four header lines.
struct MessageHeader {
  Text tag;               // line 1, with its guillemets
  Text date;              // line 2, at most 8 characters
  Text senderName;        // line 3 ("\xAEThe Chief\xAF" for Chief mail)
  Text senderNumberText;  // line 4, as written
};

// A message to be written: its header and its body lines (without the end marker).
struct Message {
  MessageHeader header;
  std::vector<Text> body;
};

// A message of `tagWord` from a sender, dated `date`, its body laid out by the tag's fields.
// Chief mail is signed "\xAEThe Chief\xAF" whoever sends it.
Message composeMessage(std::string_view tagWord, std::string_view date, std::string_view senderName,
                       int senderNumber, const MessageFields& fields);

// The oldest message of a file as taken from it: its header, its body read by its tag's rule,
// and whether more messages follow it.
struct TakenMessage {
  MessageHeader header;
  MessageBody body;
  bool moreMessages = false;
};

// A message file's bytes cut after the oldest message.
struct MessageCut {
  bool headerComplete = false;  // false: the file ends inside the header and goes whole
  MessageHeader header;
  std::string body;  // every byte after the header, to the end of the file
  std::string rest;  // what follows the first end-marker line of the file
};
MessageCut cutOldestMessage(std::string_view fileBytes);

// What reading a message does to the reader's record: the record as the message found it and with
// the message's effect, worked out before the message is cut from the file.
struct RecordChange {
  PlayerRecord before;
  PlayerRecord after;
};
using MessageEffect = std::function<RecordChange(const TakenMessage&)>;

// Takes the oldest message of player `owner`'s own file and removes it from the file, under the
// file's lock: the rest goes to the work copy "TempM.<n>", which is renamed over the file, so
// there is never a moment without the file. None when there is no file, or when it ends inside
// the header (the file is deleted).
//
// With an effect, the take is journalled (message_journal.h): the records the effect returns and
// the message are in the journal before the cut is made. The caller saves that record and then
// deletes the journal (`deleteJournal`).
std::optional<TakenMessage> takeOldestMessage(Console& console, int owner,
                                              const MessageEffect& effect = {});
// Deletes player `owner`'s message file under its lock.
void discardMessageFile(Console& console, int owner);

// Player text is data, never a marker: a line that a player or another program supplied (a
// name, a date, a body line) never ends early and is never taken for the end marker. Its control
// bytes, CR and LF among them, are shown as dots, and a line that would read as the end marker
// has its guillemets made dots as well.
Text messageText(std::string_view text);

// Appends one message to the recipient's file, under the file's lock; a missing file is made.
// Every line but the tag is written as message text, so nothing a sender supplied can end the
// message early or forge another after it. A failed open is named by the tag's label. False,
// with the sysop told, when something other than a message file stands in the file's place
// (oddFile): nothing is written and the message is not delivered.
[[nodiscard]] bool appendMessage(Console& console, int recipient, const Message& message);

// The money the TAMPERED messages waiting in a message file's bytes take from its owner's account
// and the balance does not show yet: the sum of their amounts below zero, as a positive number.
// Read as the reader will read them, a scrambled one among them.
int64_t pendingDebits(std::string_view fileBytes);

// The ATM's steps under the lock of a player's message file, so that no intruder on another node
// posts a debit between a look at the balance and the step that relies on it. Each is given the
// debits waiting in the file (pendingDebits, read under that lock; 0 when there is no file or
// none the reader may use) and runs while the lock is held; they may read and write the player
// file meanwhile (its lock comes after the message file's, in every program that takes both).
// - withDebitsHeld: the owner's step (a withdrawal saved in the owner's record);
// - appendMessageGiven: the intruder's: `decide` returns the message to append, or none to
//   append nothing (false then), appended in the same access. False as appendMessage's is too.
void withDebitsHeld(Console& console, int owner, const std::function<void(int64_t)>& step);
[[nodiscard]] bool appendMessageGiven(
    Console& console, int recipient,
    const std::function<std::optional<Message>(int64_t debits)>& decide);
// The debits waiting in player `owner`'s file, read under its lock, for a balance to show.
int64_t debitsWaiting(Console& console, int owner);
// What is there to take from a balance once the debits waiting for it are counted: never below
// zero (nor above the balance).
int32_t balanceLessDebits(int32_t balance, int64_t debits);

// The bytes of one message: its four header lines, the body lines and the end marker, each with
// its CR LF.
std::string messageBytes(const Message& message);

}  // namespace cdy
