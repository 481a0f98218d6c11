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
#include "door/prompts.h"
#include "messages/flirts.h"
#include "messages/message_effects.h"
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
constexpr int MAX_PLAYER_NUMBER = 255;

constexpr std::string_view SCRAMBLED =
    "`!Oh oh!  Seems as though this message was scrambled and lost!";

Text ownNumberText(const Visit& v) { return formatNumber(v.playerIndex); }

bool fromThemselves(const Visit& v, const MessageInReading& m) {
  return m.header().senderNumberText == ownNumberText(v);
}

bool offersReply(const Visit& v, const MessageInReading& m) {
  return tagOf(m.kind()).answered && !fromThemselves(v, m);
}

// Whether the title bar names the sender. Alerts from the ATM, accusations, commendations and a
// player's own messages show the date alone; Chief mail is always signed.
bool namesSender(const Visit& v, const MessageInReading& m) {
  if (m.kind() == MessageKind::Chief) return true;
  return !tagOf(m.kind()).anonymous && !fromThemselves(v, m);
}

void blankBodyArea(DoorOutput& out) {
  for (int row = FIRST_BODY_ROW; row <= LAST_BODY_ROW; ++row) {
    out.moveCursor(BODY_COLUMN, row);
    out.printText(std::string(BODY_WIDTH, ' '));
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
      door_.output().setForeground(1);
      door_.output().setBackground(0);
      door_.output().clearRows(1, TITLE_ROW, PROMPT_ROW);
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
    writePlayerRecord(s_, s_.visit, s_.visit.player);
    open_ = false;
    door_.output().clearRows(1, TITLE_ROW, PROMPT_ROW);
    door_.output().moveCursor(1, 15);
    commandPrompt(door_, PromptStyle::Money, PromptKeys::Bare);
  }

 private:
  // Columns 3 to 79; a sender's name too long for them is cut at the frame.
  void drawTitleBar(const MessageInReading& m) {
    bool named = namesSender(s_.visit, m);
    Text date = harmless(m.header().date);
    int room = TITLE_WIDTH - 1 - static_cast<int>(date.size());
    Text name = harmless(m.header().senderName);
    if (visibleWidth(name) > room) name = cutToWidth(name, room);
    int width = static_cast<int>(date.size());
    if (named) width += visibleWidth(name) + 1;
    int left = 38 - width / 2;
    door_.output().printColor("`1");
    door_.output().moveCursor(3, TITLE_ROW);
    left = std::max(left, 0);
    door_.output().printColor(run(left, '\xDC'));
    if (named) door_.output().printColor("`!" + name + " ");
    door_.output().printColor("`!" + date + "`1");
    door_.output().printColor(run(TITLE_WIDTH - width - left, '\xDC'));
  }

  void drawFrame() {
    for (int row = FIRST_BODY_ROW; row <= LAST_BODY_ROW; ++row) {
      door_.output().moveCursor(3, row);
      door_.output().printText("\xDB");
      door_.output().moveCursor(79, row);
      door_.output().printText("\xDB");
    }
  }

  // The bottom bar for what follows; returns the column its prompt waits at.
  int drawBottomBar(bool moreLines, bool moreMessages) {
    door_.output().moveCursor(3, PROMPT_ROW);
    int column = 41;
    if (moreLines) {
      door_.output().printColor("`1" + bar(28) + "`%<`$ENTER`%> `$To Continue`1" + bar(30));
      column = 34;
    } else if (moreMessages) {
      door_.output().printColor("`1" + bar(26) + "`%<`$ENTER`%> `$For Next Message`1" + bar(27));
      column = 32;
    } else {
      door_.output().printColor("`1" + bar(35) + "`%<`$ENTER`%>`1" + bar(35));
    }
    door_.output().moveCursor(column, PROMPT_ROW);
    return column;
  }

  void showPages(const MessageInReading& m) {
    bool reply = offersReply(s_.visit, m);
    auto count = static_cast<int32_t>(m.shown.size());
    int32_t last = 0;
    do {
      int32_t counter = last == 0 ? 1 : last;
      if (counter + PAGE_LINES >= count && reply) {
        door_.output().moveCursor(BODY_COLUMN, TITLE_ROW);
        door_.output().printColor("`9[`!R`9]`3eply`1");
      }
      bool firstPage = last == 0;
      door_.output().moveCursor(BODY_COLUMN, FIRST_BODY_ROW);
      door_.output().printColor("`!");
      int32_t pageEnd = std::min(last + PAGE_LINES, count);
      for (int32_t i = last + 1; i <= pageEnd; ++i) {
        int row = door_.screen().cursorRow();
        door_.output().printColor(
            cutToWidth(harmless(m.shown[static_cast<std::size_t>(i - 1)]), BODY_WIDTH));
        door_.output().moveCursor(BODY_COLUMN, row + 1);
      }
      last = pageEnd;
      bool moreLines = last < count;
      int column = drawBottomBar(moreLines, m.moreMessages());
      if (firstPage) answerStep(m, column);
      char key = waitForEnterOrReply();
      if (!moreLines && reply && key != KEY_ENTER) writeReply(m);
      if (moreLines) {
        blankBodyArea(door_.output());
        door_.output().moveCursor(BODY_COLUMN, FIRST_BODY_ROW);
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
    door_.output().moveCursor(65, TITLE_ROW);
    door_.output().printColor("`!ESC To Save");
    blankBodyArea(door_.output());
    door_.output().moveCursor(65, PROMPT_ROW);
    door_.output().printColor("`@/A To Abort");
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
    const Visit& v = s_.visit;
    if (send && recipient >= 0 && recipient <= MAX_PLAYER_NUMBER &&
        appendMessage(s_, recipient,
                      composeMessage("MESSAGE", v.todayDate, v.player.alias.text(), v.playerIndex,
                                     MessageFields{lines, {}, {}}))) {
      door_.output().moveCursor(4, PROMPT_ROW);
      door_.output().printColor("`LMessage Sent`1");
    } else {
      door_.output().moveCursor(65, PROMPT_ROW);
      door_.output().printColor("`MAborted`1\xDF\xDF\xDF\xDF");
    }
    door_.output().moveCursor(41, PROMPT_ROW);
    waitForEnter();
    door_.output().printColor("`1");
  }

  Session& s_;
  Door& door_;
  bool open_ = false;
};

// Takes the oldest message with its effect on a copy of the visitor's record, and makes the copy
// the record once the message is out of the file: taking the message and saving its effect are
// one journalled step, so a reader that is killed applies each message at most once.
std::optional<Reading> takeAndApply(Console& console, Visit& v, MessageInReading& m) {
  int own = v.playerIndex;
  Reading reading;
  PlayerRecord withEffect;
  std::optional<TakenMessage> taken = takeOldestMessage(console, own, [&](const TakenMessage& t) {
    m.taken = t;
    m.scrambled = t.body.scrambled;
    withEffect = v.player;
    reading = readMessage(withEffect, m);
    return RecordChange{v.player, withEffect};
  });
  if (!taken) return std::nullopt;
  v.player = withEffect;
  writePlayerRecord(console, v, v.player);
  deleteJournal(console, own);
  return reading;
}

// "the TRANSFER from Keller"
std::string messageNamed(const TakenMessage& m) {
  const MessageTag* tag = tagOfLine(m.header.tag);
  std::string word = tag != nullptr ? std::string(tag->word) : harmless(m.header.tag).str();
  return "the " + word + " from " + stripColorCodes(harmless(m.header.senderName)).str();
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// A journal that is no file is moved out of the way; anything odd in the place of the message
// file or its work copy keeps the messages waiting for the rest of the visit, named once.
bool messageFilesUsable(Console& console, Visit& v) {
  if (v.messagesOff) return false;
  int own = v.playerIndex;
  if (std::optional<OddFile> odd = oddFile(journalName(own), Links::Refused, false)) {
    std::optional<std::string> aside = setJournalAside(console, own);
    if (aside) {
      console.showNotice(odd->path + " is " + odd->what + ": moved out of the reader's way, to " +
                         *aside + ".");
    } else {
      console.showNotice(oddFileNotice(*odd, "no messages are read this visit"));
      v.messagesOff = true;
    }
  }
  if (std::optional<OddFile> odd = oddMessageFile(console, own)) {
    console.showNotice(oddFileNotice(*odd, "no messages are read this visit"));
    v.messagesOff = true;
  }
  return !v.messagesOff;
}

}  // namespace

void readMessages(Session& s) {
  if (!messageFilesUsable(s, s.visit) || !messageFileExists(s.visit.playerIndex)) return;
  // The record on the disk is the one each message's journal finds: a journal tells whether its
  // effect was saved by the fields it changed, so those must not differ there already.
  writePlayerRecord(s, s.visit, s.visit.player);
  ChatHeld chat(s.door);  // no inactivity exit and no sysop chat while the reader runs
  MessageWindow window(s);
  for (;;) {
    MessageInReading m;
    std::optional<Reading> reading = takeAndApply(s, s.visit, m);
    if (!reading || reading->endReader) break;
    if (reading->show) window.show(m);
    if (!m.moreMessages()) break;
    if (window.open()) blankBodyArea(s.door.output());
  }
  // A last message that was not shown leaves the window to close here.
  if (window.open()) window.close();
}

void finishInterruptedReading(Console& console, Visit& v) {
  int own = v.playerIndex;
  if (!messageFilesUsable(console, v) || !journalExists(own)) return;
  std::string name = journalName(own);
  std::optional<MessageJournal> journal = readJournal(console, own);
  if (!journal) {
    // Whether its message was applied cannot be told: it is not applied again.
    std::optional<std::string> aside = setJournalAside(console, own);
    console.showNotice(name + " is damaged: its message is not applied again; the journal is " +
                       (aside ? "kept as " + *aside + "." : "left as it is."));
    return;
  }
  if (workCopyExists(own)) {
    // The message was not cut: it waits in the file. The journal goes first, so a work copy
    // left by a failed delete is a leftover like any other.
    deleteJournal(console, own);
    deleteWorkCopy(console, own);
    return;
  }
  JournalRecovery recovery = recoverRecord(*journal, v.player);
  if (recovery.outcome == JournalOutcome::NotSaved) {
    v.player = recovery.record;
    writePlayerRecord(console, v, v.player);
  } else if (recovery.outcome == JournalOutcome::ChangedSince) {
    console.showNotice(name + ": " + messageNamed(journal->message) + " is not applied again: " +
                       joined(recovery.fields) + " changed since it was read.");
  }
  deleteJournal(console, own);
}

}  // namespace cdy
