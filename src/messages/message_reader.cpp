// The message reader: every message waiting in the visitor's own file, oldest first, in a window
// over rows 18 to 24. Each message's effect is applied to the visitor's record as it is read,
// then it is shown a page of five lines at a time, a flirt or a partner request is answered, and
// most kinds may be replied to.

#include "messages/message_reader.h"

#include <algorithm>
#include <limits>
#include <string>

#include "base/color_text.h"
#include "base/keys.h"
#include "data/message_file.h"
#include "data/message_journal.h"
#include "door/input.h"
#include "door/message_editor.h"
#include "door/output.h"
#include "messages/field_sums.h"
#include "messages/flirts.h"
#include "messages/partner_requests.h"
#include "messages/reading_state.h"
#include "visit/visit_files.h"

namespace cdy {
namespace {

constexpr int TITLE_ROW = 18;
constexpr int FIRST_BODY_ROW = 19;
constexpr int LAST_BODY_ROW = 23;
constexpr int BODY_COLUMN = 4;
constexpr int BODY_WIDTH = 75;  // columns 4 to 78
constexpr int PAGE_LINES = 5;
constexpr int TITLE_WIDTH = 77;  // columns 3 to 79
constexpr int REPLY_LINES = 5;
constexpr int FIRST_POCKET_ITEM = 0;
constexpr int LAST_POCKET_ITEM = 60;
constexpr int MAX_PLAYER_NUMBER = 255;

constexpr std::string_view ACCEPT_OR_REJECT = "`3Do you Accept or Reject : (`!A`3/`!R`3) : ";
constexpr std::string_view SCRAMBLED =
    "`!Oh oh!  Seems as though this message was scrambled and lost!";

// What reading a message decided about it.
struct Reading {
  bool show = false;
  bool endReader = false;  // a SABOTAGE that did not apply: the rest waits for the next pass
};

// Keeps the inactivity exit and the sysop's chat key away while the reader runs, however it
// is left.
class ChatHeld {
 public:
  explicit ChatHeld(Door& door) : door_(door) { door_.in.inChat = 1; }
  ~ChatHeld() { door_.in.inChat = 0; }
  ChatHeld(const ChatHeld&) = delete;
  ChatHeld& operator=(const ChatHeld&) = delete;

 private:
  Door& door_;
};

Text ownNumberText(const Session& s) { return formatNumber(s.visit.playerIndex); }

bool fromThemselves(const Session& s, const MessageInReading& m) {
  return m.header().senderNumberText == ownNumberText(s);
}

bool offersReply(const Session& s, const MessageInReading& m) {
  return tagOf(m.kind()).answered && !fromThemselves(s, m);
}

// Whether the title bar names the sender. Alerts from the ATM, accusations, commendations and a
// player's own messages show the date alone; Chief mail is always signed.
bool namesSender(const Session& s, const MessageInReading& m) {
  if (m.kind() == MessageKind::Chief) return true;
  return !tagOf(m.kind()).anonymous && !fromThemselves(s, m);
}

bool validAction(int32_t action) { return action >= 0 && action < FLIRT_ACTION_COUNT; }

int16_t asPlayerNumber16(const Text& text) {
  return static_cast<int16_t>(std::clamp<int32_t>(textToNumber(text), INT16_MIN, INT16_MAX));
}

// The action of a FLIRT, FLIRT ANSWER or TRASH and its sender. An action without texts cannot
// be shown: the message counts as scrambled.
bool takeAction(MessageInReading& m, const MessageBody& body) {
  int32_t action = body.numbers[0];
  m.flirtSender = asPlayerNumber16(m.header().senderNumberText);
  if (!validAction(action)) {
    m.scrambled = true;
    return false;
  }
  m.flirtAction = static_cast<uint8_t>(action);
  return true;
}

// The sender of a partner message. A number that names no player would send the answer to the
// wrong one: the message counts as scrambled.
void takeRequester(MessageInReading& m) {
  int32_t number = textToNumber(m.header().senderNumberText);
  if (number < 0 || number > MAX_PLAYER_NUMBER) m.scrambled = true;
  m.partnerRequester = static_cast<uint8_t>(number);
}

void readFlirt(MessageInReading& m, const MessageBody& body, std::vector<Text>& out) {
  if (!takeAction(m, body)) return;
  out.push_back("`!A Flirt!  " + m.header().senderName + "`3 " +
                FLIRT_RECEIVED_TEXTS[m.flirtAction]);
  out.push_back(Text());
  out.push_back(ACCEPT_OR_REJECT);
}

void readFlirtAnswer(MessageInReading& m, const MessageBody& body, std::vector<Text>& out) {
  if (!takeAction(m, body)) return;
  Text verdict = body.numbers[1] != 0 ? Text("`3 has rejected your request ")
                                      : Text("`3 has accepted your request ");
  out.push_back("`!" + m.header().senderName + verdict + flirtAnswerConnector(m.flirtAction) +
                FLIRT_ACTION_NAMES[m.flirtAction] + "`3.");
}

void readTrash(PlayerRecord& p, MessageInReading& m, const MessageBody& body,
               std::vector<Text>& out) {
  if (p.selfEsteem > 2) p.selfEsteem = addWithinRange(p.selfEsteem, -3);
  if (!takeAction(m, body)) return;
  out.push_back("`!You have been `!TRASHED!");
  out.push_back(Text());
  out.push_back(Text("`3Someone ") + FLIRT_RECEIVED_TEXTS[m.flirtAction]);
}

// Each item goes to the first empty pocket; with none left it "must have been stolen". An item
// number no pocket can hold is passed over.
void readItems(PlayerRecord& p, const MessageBody& body, std::vector<Text>& out) {
  out.push_back(body.texts[0]);
  for (const ItemGift& gift : body.items) {
    if (gift.item < FIRST_POCKET_ITEM || gift.item > LAST_POCKET_ITEM) continue;
    Text line = "`!" + itemName(gift.item) + "`0$" + formatNumber(gift.value);
    auto slot = std::find(p.pocketItems.begin(), p.pocketItems.end(), EMPTY_POCKET);
    if (slot == p.pocketItems.end()) {
      line += " must have been stolen!";
    } else {
      *slot = static_cast<uint8_t>(gift.item);
      p.pocketItemValues[static_cast<std::size_t>(slot - p.pocketItems.begin())] = gift.value;
    }
    out.push_back(line);
  }
}

// Money into the bank balance, which stops at its field's range; what does not fit goes to the
// pocket, so no money is made or destroyed (two intruders may each pay in the room the balance
// had left).
void bankMoney(PlayerRecord& p, int32_t amount) {
  int32_t banked = addWithinRange(p.bankedMoney, amount);
  int64_t left = int64_t{p.bankedMoney} + amount - banked;
  p.bankedMoney = banked;
  p.pocketMoney = addWithinRange(p.pocketMoney, left);
}

// Reading a SABOTAGE applies it only to a player with more than two hours allowed who has used
// fewer than six.
bool readSabotage(PlayerRecord& p, const MessageBody& body, std::vector<Text>& out) {
  if (!(p.hoursAllowed > 2 && p.hoursUsed < 6)) return false;
  int32_t hours = body.numbers[0];
  p.hoursUsed = addWithinRange(p.hoursUsed, hours);
  p.hoursUsedTotal = addWithinRange(p.hoursUsedTotal, hours);
  out.push_back("  `3You have been accused of beating up some punks.  You have to spend");
  out.push_back("  `!" + formatNumber(hours) + " `3hour" + (hours > 1 ? "s" : "") +
                " explaining your innocence to the Chief!");
  return true;
}

// A body of only its end marker leaves the marker in the first slot, whatever was counted.
void readFreeText(MessageInReading& m, const MessageBody& body) {
  for (int i = 1; i <= body.freeLineCount; ++i)
    m.shown.push_back(body.freeLines[static_cast<std::size_t>(i)]);
  m.bodyMissing = body.freeLines[1] == END_MARKER;
}

// Applies the message's effect to the visitor's record `p` and fills the lines to show.
Reading readMessage(PlayerRecord& p, MessageInReading& m) {
  const MessageBody& body = m.taken.body;
  std::vector<Text>& out = m.shown;
  const Text& sender = m.header().senderName;
  switch (m.kind()) {
    case MessageKind::Unknown:
      return {};
    case MessageKind::Flirt:
      readFlirt(m, body, out);
      break;
    case MessageKind::FlirtAnswer:
      readFlirtAnswer(m, body, out);
      break;
    case MessageKind::Message:
    case MessageKind::Chief:
      readFreeText(m, body);
      break;
    case MessageKind::Transfer:
    case MessageKind::Tampered:
      bankMoney(p, body.numbers[0]);
      out.push_back(body.texts[0]);
      break;
    case MessageKind::Partner:
      takeRequester(m);
      out.push_back("`!" + sender + " `3has requested you to become their partner!");
      out.push_back(Text());
      out.push_back(ACCEPT_OR_REJECT);
      break;
    case MessageKind::AcceptedPartner:
      takeRequester(m);
      if (!m.scrambled) takePartnerAnswer(p, m);
      out.push_back("`!" + sender + " `3has accepted your partner request!");
      break;
    case MessageKind::RejectedPartner:
      takeRequester(m);
      if (!m.scrambled) takePartnerAnswer(p, m);
      out.push_back("`!" + sender + " `3has rejected your partner request!");
      break;
    case MessageKind::Fired:
      clearPartner(p);
      out.push_back("`3Sorry, but I had to fire you!  No hard feelings ok?");
      break;
    case MessageKind::DeletedPartner:
      out.push_back("`3I'm sorry, but I've been deleted from the game!");
      break;
    case MessageKind::Bonus:
      p.selfEsteem = addWithinRange(p.selfEsteem, body.numbers[0]);
      p.experienceHours = addWithinRange(p.experienceHours, body.numbers[1]);
      if (body.numbers[0] != 0) out.push_back(body.texts[0]);
      out.push_back(body.texts[1]);
      break;
    case MessageKind::MostWanted:
      p.mostWanted = addWithinRange(p.mostWanted, 1);
      out.push_back(body.texts[0]);
      break;
    case MessageKind::Items:
      readItems(p, body, out);
      break;
    case MessageKind::Trash:
      readTrash(p, m, body, out);
      break;
    case MessageKind::Sabotage:
      if (!readSabotage(p, body, out)) return Reading{false, true};
      break;
    case MessageKind::Commendation:
      p.experienceHours = addWithinRange(p.experienceHours, 5);
      p.selfEsteem = addWithinRange(p.selfEsteem, 5);
      out.push_back(body.texts[0]);
      out.push_back(body.texts[1]);
      break;
  }
  if (m.kind() != MessageKind::Message && m.kind() != MessageKind::Chief)
    m.bodyMissing = !out.empty() && out.front() == END_MARKER;
  return Reading{!m.scrambled, false};
}

void blankBodyArea(Door& door) {
  for (int row = FIRST_BODY_ROW; row <= LAST_BODY_ROW; ++row) {
    moveCursor(door, BODY_COLUMN, row);
    printText(door, std::string(BODY_WIDTH, ' '));
  }
}

std::string run(int count, char c) {
  return std::string(static_cast<std::size_t>(std::max(count, 0)), c);
}
std::string bar(int count) { return run(count, '\xDF'); }

class MessageWindow {
 public:
  explicit MessageWindow(Session& s) : s_(s), door_(s.door) {}

  bool open() const { return open_; }

  void show(MessageInReading& m) {
    if (!open_) {
      setForeground(door_, 1);
      setBackground(door_, 0);
      clearRows(door_, 1, TITLE_ROW, PROMPT_ROW);
    }
    drawTitleBar(m);
    if (!open_) drawFrame();
    open_ = true;
    if (m.bodyMissing) m.shown = {Text(SCRAMBLED)};
    showPages(m);
    if (!m.moreMessages()) close();
  }

  // The record is saved with every effect read, the window goes and the menu's prompt comes
  // back.
  void close() {
    writePlayerRecord(s_);
    open_ = false;
    clearRows(door_, 1, TITLE_ROW, PROMPT_ROW);
    moveCursor(door_, 1, 15);
    commandPrompt(door_, PromptStyle::Money, PromptKeys::Bare);
  }

 private:
  // Columns 3 to 79; a sender's name too long for them is cut at the frame.
  void drawTitleBar(const MessageInReading& m) {
    bool named = namesSender(s_, m);
    Text date = harmless(m.header().date);
    int room = TITLE_WIDTH - 1 - static_cast<int>(date.size());
    Text name = harmless(m.header().senderName);
    if (visibleWidth(name) > room) name = cutToWidth(name, room);
    int width = static_cast<int>(date.size());
    if (named) width += visibleWidth(name) + 1;
    int left = 38 - width / 2;
    printColor(door_, "`1");
    moveCursor(door_, 3, TITLE_ROW);
    left = std::max(left, 0);
    printColor(door_, run(left, '\xDC'));
    if (named) printColor(door_, "`!" + name + " ");
    printColor(door_, "`!" + date + "`1");
    printColor(door_, run(TITLE_WIDTH - width - left, '\xDC'));
  }

  void drawFrame() {
    for (int row = FIRST_BODY_ROW; row <= LAST_BODY_ROW; ++row) {
      moveCursor(door_, 3, row);
      printText(door_, "\xDB");
      moveCursor(door_, 79, row);
      printText(door_, "\xDB");
    }
  }

  // The bottom bar for what follows; returns the column its prompt waits at.
  int drawBottomBar(bool moreLines, bool moreMessages) {
    moveCursor(door_, 3, PROMPT_ROW);
    int column = 41;
    if (moreLines) {
      printColor(door_, "`1" + bar(28) + "`%<`$ENTER`%> `$To Continue`1" + bar(30));
      column = 34;
    } else if (moreMessages) {
      printColor(door_, "`1" + bar(26) + "`%<`$ENTER`%> `$For Next Message`1" + bar(27));
      column = 32;
    } else {
      printColor(door_, "`1" + bar(35) + "`%<`$ENTER`%>`1" + bar(35));
    }
    moveCursor(door_, column, PROMPT_ROW);
    return column;
  }

  void showPages(const MessageInReading& m) {
    bool reply = offersReply(s_, m);
    auto count = static_cast<int32_t>(m.shown.size());
    int32_t last = 0;
    do {
      int32_t counter = last == 0 ? 1 : last;
      if (counter + PAGE_LINES >= count && reply) {
        moveCursor(door_, BODY_COLUMN, TITLE_ROW);
        printColor(door_, "`9[`!R`9]`3eply`1");
      }
      bool firstPage = last == 0;
      moveCursor(door_, BODY_COLUMN, FIRST_BODY_ROW);
      printColor(door_, "`!");
      int32_t pageEnd = std::min(last + PAGE_LINES, count);
      for (int32_t i = last + 1; i <= pageEnd; ++i) {
        int row = door_.screen.cursorRow();
        printColor(door_,
                   cutToWidth(harmless(m.shown[static_cast<std::size_t>(i - 1)]), BODY_WIDTH));
        moveCursor(door_, BODY_COLUMN, row + 1);
      }
      last = pageEnd;
      bool moreLines = last < count;
      int column = drawBottomBar(moreLines, m.moreMessages());
      if (firstPage) answerStep(m, column);
      char key = waitForEnterOrReply();
      if (!moreLines && reply && key != KEY_ENTER) writeReply(m);
      if (moreLines) {
        blankBodyArea(door_);
        moveCursor(door_, BODY_COLUMN, FIRST_BODY_ROW);
      }
    } while (last < count);
  }

  void answerStep(const MessageInReading& m, int column) {
    switch (m.kind()) {
      case MessageKind::Flirt:
        answerFlirt(s_, m, column);
        break;
      case MessageKind::Partner:
      case MessageKind::AcceptedPartner:
      case MessageKind::RejectedPartner:
        answerPartnerMessage(s_, m, column);
        break;
      default:
        break;
    }
  }

  char waitForEnterOrReply() {
    for (;;) {
      char key = readKey(door_);
      if (key == KEY_ENTER || key == 'R' || key == 'r') return key;
    }
  }

  void waitForEnter() {
    while (readKey(door_) != KEY_ENTER) {
    }
  }

  // Up to five lines back to the sender. A line that is exactly "/a" or "/A" takes back what
  // came before it; the reply goes when a line with text follows the last of them.
  void writeReply(const MessageInReading& m) {
    moveCursor(door_, 65, TITLE_ROW);
    printColor(door_, "`!ESC To Save");
    blankBodyArea(door_);
    moveCursor(door_, 65, PROMPT_ROW);
    printColor(door_, "`@/A To Abort");
    std::vector<Text> lines = editMessageLines(door_, REPLY_LINES);
    bool send = false;
    for (const Text& line : lines) {
      if (line == "/a" || line == "/A") {
        send = false;
      } else if (!line.empty()) {
        send = true;
      }
    }
    int32_t recipient = textToNumber(m.header().senderNumberText);
    if (send && recipient >= 0 && recipient <= MAX_PLAYER_NUMBER) {
      const Visit& v = s_.visit;
      appendMessage(s_, recipient,
                    composeMessage("MESSAGE", v.todayDate, v.player.alias.text(), v.playerIndex,
                                   MessageFields{lines, {}, {}}));
      moveCursor(door_, 4, PROMPT_ROW);
      printColor(door_, "`LMessage Sent`1");
    } else {
      moveCursor(door_, 65, PROMPT_ROW);
      printColor(door_, "`MAborted`1\xDF\xDF\xDF\xDF");
    }
    moveCursor(door_, 41, PROMPT_ROW);
    waitForEnter();
    printColor(door_, "`1");
  }

  Session& s_;
  Door& door_;
  bool open_ = false;
};

// Takes the oldest message with its effect on a copy of the visitor's record, and makes the copy
// the record once the message is out of the file: taking the message and saving its effect are
// one journalled step, so a reader that is killed applies each message exactly once.
std::optional<Reading> takeAndApply(Session& s, MessageInReading& m) {
  int own = s.visit.playerIndex;
  Reading reading;
  PlayerRecord withEffect;
  std::optional<TakenMessage> taken = takeOldestMessage(s, own, [&](const TakenMessage& t) {
    m.taken = t;
    m.scrambled = t.body.scrambled;
    withEffect = s.visit.player;
    reading = readMessage(withEffect, m);
    return withEffect;
  });
  if (!taken) return std::nullopt;
  s.visit.player = withEffect;
  writePlayerRecord(s);
  deleteJournal(s, own);
  return reading;
}

}  // namespace

void readMessages(Session& s) {
  ChatHeld chat(s.door);
  MessageWindow window(s);
  for (;;) {
    MessageInReading m;
    std::optional<Reading> reading = takeAndApply(s, m);
    if (!reading || reading->endReader) break;
    if (reading->show) window.show(m);
    if (!m.moreMessages()) break;
    if (window.open()) blankBodyArea(s.door);
  }
  // A last message that was not shown leaves the window to close here.
  if (window.open()) window.close();
}

void finishInterruptedReading(Session& s) {
  int own = s.visit.playerIndex;
  if (!journalExists(own)) return;
  std::optional<MessageJournal> journal = readJournal(s, own);
  if (!journal) {
    s.door.showNotice(journalName(own) + " is damaged: its message is not applied again.");
  } else if (workCopyExists(own)) {
    // The message was not cut: it waits in the file. The journal goes first, so a work copy
    // left by a failed delete is a leftover like any other.
    deleteJournal(s, own);
    deleteWorkCopy(s, own);
    return;
  } else if (s.visit.player != journal->record) {
    // The message was cut and its effect not saved (or the record was changed elsewhere since).
    // The journal is made to hold the record as it is saved now, so that a failure from here on
    // never applies the message a second time.
    MessageInReading m;
    m.taken = journal->message;
    m.scrambled = m.taken.body.scrambled;
    readMessage(s.visit.player, m);
    writeJournal(s, own, MessageJournal{s.visit.player, journal->message});
    writePlayerRecord(s);
  }
  deleteJournal(s, own);
}

}  // namespace cdy
