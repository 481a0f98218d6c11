// The tag table's effects: what each kind of message changes in the reader's record and the lines
// it shows. Amounts stop at their fields' ranges instead of wrapping.

#include "messages/message_effects.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/color_text.h"
#include "data/message_body.h"
#include "data/message_file.h"
#include "messages/field_sums.h"
#include "messages/flirts.h"
#include "messages/partner_requests.h"

namespace cdy {
namespace {

constexpr int FIRST_POCKET_ITEM = 0;
constexpr int LAST_POCKET_ITEM = 60;
constexpr int MAX_PLAYER_NUMBER = 255;

constexpr std::string_view ACCEPT_OR_REJECT = "`3Do you Accept or Reject : (`!A`3/`!R`3) : ";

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

}  // namespace

Reading readMessage(PlayerRecord& p, MessageInReading& m) {
  const MessageBody& body = m.taken.body;
  // A body that is not what its tag gives (none read from a message file, only one from
  // somewhere else) has no effect and is not shown: its fields are not there to be read.
  if (!bodyFitsItsKind(body)) return {};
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

}  // namespace cdy
