#include "messages/partner_requests.h"

#include <array>
#include <string>
#include <vector>

#include "base/color_text.h"
#include "base/file_names.h"
#include "data/shared_file.h"
#include "door/input.h"
#include "door/output.h"
#include "messages/field_sums.h"
#include "messages/message_file.h"
#include "messages/newspaper.h"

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
// entries filled.
std::vector<Text> enterPartnership(PartnerTable& table, const Text& requester,
                                   const PlayerRecord& p) {
  std::vector<Text> news;
  for (PartnerEntry& e : table.entries) {
    if (e.requesterName.text() == requester) {
      e.partnerName = p.alias.text().view();
      e.marks[2] = p.rank;
      e.marks[3] = p.playerNumber;
      news.push_back("`*`!" + e.requesterName.text() + " `3and `!" + e.partnerName.text() +
                     " `3have become partners");
    }
    if (e.partnerName.text() == p.alias.text()) break;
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

void accept(Session& s, const MessageInReading& m) {
  PlayerRecord& p = s.visit.player;
  if (p.partnerCount < COUNTED_PARTNERSHIPS) {
    ++p.partnerCount;
    p.standing = addWithinRange(p.standing, 3);
  }
  printColor(s.door, " `!" + harmless(m.senderName) + " `3will be gleefully notified!");
  p.partnerName = m.senderName.view();
  p.partnerNumber = m.partnerRequester;
  appendPartnerAnswer(s, "ACCPART", m.partnerRequester);
  std::vector<Text> news;
  updatePartnerTable(s, [&](PartnerTable& t) { news = enterPartnership(t, m.senderName, p); });
  for (const Text& item : news) postNews(s, item.view());
}

void reject(Session& s, const MessageInReading& m) {
  PlayerRecord& p = s.visit.player;
  if (p.partnerCount < COUNTED_PARTNERSHIPS) {
    ++p.partnerCount;
    p.standing = addWithinRange(p.standing, -1);
  }
  printColor(s.door, " `!" + harmless(m.senderName) + " `3will be reluctantly notified!");
  clearPartner(p);
  appendPartnerAnswer(s, "REJPART", m.partnerRequester);
  updatePartnerTable(s, [&](PartnerTable& t) { clearRequest(t, m.senderName); });
}

void answerRequest(Session& s, const MessageInReading& m) {
  moveCursor(s.door, QUESTION_COLUMN, QUESTION_ROW);
  char key = readHotkey(s.door, "AR");
  moveCursor(s.door, NOTICE_COLUMN, NOTICE_ROW);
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

void updatePartnerTable(Session& s, const std::function<void(PartnerTable&)>& change) {
  SharedFile f(s, PARTNER_TABLE_NAME, true);
  f.open(OpenMode::Existing, "nf");
  std::array<uint8_t, PartnerTable::SIZE> bytes{};
  f.readRecord(PartnerTable::SIZE, 0, bytes);
  PartnerTable table = PartnerTable::decode(bytes);
  change(table);
  table.encode(bytes);
  f.writeRecord(PartnerTable::SIZE, 0, bytes);
  f.close();
}

void answerPartnerMessage(Session& s, const MessageInReading& m, int promptColumn) {
  PlayerRecord& p = s.visit.player;
  switch (m.kind) {
    case MessageKind::Partner:
      answerRequest(s, m);
      break;
    case MessageKind::AcceptedPartner:
      p.partnerName = m.senderName.view();
      p.partnerNumber = m.partnerRequester;
      break;
    case MessageKind::RejectedPartner:
      clearPartner(p);
      break;
    default:
      return;
  }
  deleteRequestMarker("PARTREQ.", s.visit.playerIndex);
  moveCursor(s.door, promptColumn, PROMPT_ROW);
}

}  // namespace cdy
