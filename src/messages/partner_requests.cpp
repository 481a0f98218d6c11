#include "messages/partner_requests.h"

#include <array>
#include <string>
#include <vector>

#include "base/color_text.h"
#include "base/file_names.h"
#include "data/message_file.h"
#include "data/newspaper.h"
#include "door/input.h"
#include "door/output.h"
#include "door/prompts.h"
#include "messages/field_sums.h"

namespace cdy {
namespace {

constexpr int QUESTION_COLUMN = 38;
constexpr int QUESTION_ROW = 21;
constexpr int NOTICE_COLUMN = 4;
constexpr int NOTICE_ROW = 23;
constexpr uint8_t COUNTED_PARTNERSHIPS = 2;  // answers past this many change no points

void deleteRequestMarker(std::string_view prefix, int playerNumber) {
  deleteIfExists(std::string(prefix) + std::to_string(playerNumber));
}

// Fills the requester's entry with the visitor as partner; returns the news items of the
// entries filled. The table is every node's: the visitor's name goes in without control bytes.
std::vector<Text> enterPartnership(PartnerTable& table, const Text& requester,
                                   const PlayerRecord& p) {
  std::vector<Text> news;
  Text alias = harmless(p.alias.text());
  for (PartnerEntry& e : table.entries) {
    if (e.requesterName.text() == requester) {
      e.partnerName = alias.view();
      e.marks[2] = p.rank;
      e.marks[3] = p.playerNumber;
      news.push_back("`*`!" + e.requesterName.text() + " `3and `!" + e.partnerName.text() +
                     " `3have become partners");
    }
    if (e.partnerName.text() == alias) break;
  }
  return news;
}

void clearRequest(PartnerTable& table, const Text& requester) {
  for (PartnerEntry& e : table.entries) {
    if (e.requesterName.text() != requester) continue;
    e.requesterName = "";
    e.partnerName = "";
    e.marks.fill(PartnerTable::CLEARED);
    return;
  }
}

// The requester is told the answer: a message of the tag alone, from the visitor's record.
void tellRequester(Console& console, const Visit& v, std::string_view tagWord,
                   const MessageInReading& m) {
  const PlayerRecord& p = v.player;
  // An answer that cannot be delivered is named for the sysop; the visitor's own choice stands.
  (void)appendMessage(console, m.partnerRequester,
                      composeMessage(tagWord, v.todayDate, p.alias.text(), p.playerNumber, {}));
}

void accept(Session& s, const MessageInReading& m) {
  PlayerRecord& p = s.visit.player;
  if (p.partnerCount < COUNTED_PARTNERSHIPS) {
    ++p.partnerCount;
    p.standing = addWithinRange(p.standing, 3);
  }
  const Text& requester = m.header().senderName;
  s.door.output().printColor(" `!" + harmless(requester) + " `3will be gleefully notified!");
  p.partnerName = harmless(requester).view();
  p.partnerNumber = m.partnerRequester;
  tellRequester(s, s.visit, "ACCPART", m);
  std::vector<Text> news;
  updatePartnerTable(s, [&](PartnerTable& t) { news = enterPartnership(t, requester, p); });
  for (const Text& item : news) postNews(s, item.view());
}

void reject(Session& s, const MessageInReading& m) {
  PlayerRecord& p = s.visit.player;
  if (p.partnerCount < COUNTED_PARTNERSHIPS) {
    ++p.partnerCount;
    p.standing = addWithinRange(p.standing, -1);
  }
  const Text& requester = m.header().senderName;
  s.door.output().printColor(" `!" + harmless(requester) + " `3will be reluctantly notified!");
  clearPartner(p);
  tellRequester(s, s.visit, "REJPART", m);
  updatePartnerTable(s, [&](PartnerTable& t) { clearRequest(t, requester); });
}

void answerRequest(Session& s, const MessageInReading& m) {
  s.door.output().moveCursor(QUESTION_COLUMN, QUESTION_ROW);
  char key = readHotkey(s.door, "AR");
  // The table is read before anything of the answer is written: a table that cannot be used
  // ends the visit with the requester and the visitor still agreeing.
  (void)readPartnerTable(s);
  s.door.output().moveCursor(NOTICE_COLUMN, NOTICE_ROW);
  if (key == 'A') {
    accept(s, m);
  } else {
    reject(s, m);
  }
  deleteRequestMarker("PartReq.", m.partnerRequester);
}

}  // namespace

void clearPartner(PlayerRecord& p) {
  p.partnerName = "";
  p.partnerNumber = NO_PARTNER;
  p.partnerLink = NO_PARTNER;
}

void takePartnerAnswer(PlayerRecord& p, const MessageInReading& m) {
  if (m.kind() == MessageKind::AcceptedPartner) {
    p.partnerName = harmless(m.header().senderName).view();
    p.partnerNumber = m.partnerRequester;
  } else if (m.kind() == MessageKind::RejectedPartner) {
    clearPartner(p);
  }
}

void answerPartnerMessage(Session& s, const MessageInReading& m, int promptColumn) {
  switch (m.kind()) {
    case MessageKind::Partner:
      answerRequest(s, m);
      break;
    case MessageKind::AcceptedPartner:
    case MessageKind::RejectedPartner:
      break;  // the answer was taken into the record as the message was read
    default:
      return;
  }
  deleteRequestMarker("PARTREQ.", s.visit.playerIndex);
  s.door.output().moveCursor(promptColumn, PROMPT_ROW);
}

}  // namespace cdy
