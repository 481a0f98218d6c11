/*
 * Holds the wording of the flirts and carries out the recipient's choice to accept or reject one.
 * Accepting raises standing and draws a random reward, which is checked against the work-hour
 * ceiling before it is applied; rejecting only lowers standing. Both paths end by sending the
 * flirter a FLIRT ANSWER message with the action number and the result. The action number ties it
 * together: it picks the texts, sizes the reward and travels in the answer, so it must be a valid
 * index before any of this runs.
 */
#include "messages/flirts.h"

#include "base/color_text.h"
#include "data/message_file.h"
#include "door/input.h"
#include "door/output.h"
#include "door/prompts.h"
#include "messages/field_sums.h"

namespace cdy {

// Messages carry the index into this list, not the name, so reordering the entries changes the
// meaning of flirts still waiting to be read.
const std::array<std::string_view, FLIRT_ACTION_COUNT> FLIRT_ACTION_NAMES = {
    "Subtle Smile",
    "Make Small Talk",
    "Wink",
    "Warm Hug",
    "Send A Love Letter",
    "Kiss On The Cheek",
    "Send Flowers",
    "Soft Kiss On The Lips",
    "Hot Passionate Kiss",
    "Make Out",
    "Glare Scornfully",
    "Stick Your Tongue Out",
    "Trash Talk Them",
    "Send Yak droppings",
    "Send A Dear John Letter",
    "Send A Get Ill Card",
    "Send Dead Flowers",
    "Send A Cow Pie",
    "Put A Horse Head In Their Bed",
    "Nuke em'",
};

// Runs parallel to the names above: index 2 is "Wink" there and "has winked at you!" here.
const std::array<std::string_view, FLIRT_ACTION_COUNT> FLIRT_RECEIVED_TEXTS = {
    "has smiled at you!",
    "wants to have small talk with you!",
    "has winked at you!",
    "wants to give you a big hug!",
    "has written you a Love Letter!",
    "has kissed you on the Cheek!",
    "has sent you some flowers!",
    "has given you a soft kiss on the Lips!",
    "has given you a Hot Passionate Kiss!",
    "wants to make out with you!",
    "has given you a scornful glare!",
    "stuck their tongue out at you!",
    "has talked trash about you!",
    "sent you some Yak Droppings!",
    "sent you a dear John Letter",
    "sent you a get ill card!",
    "sent you some dead flowers!",
    "sent you a Cow Pie!",
    "wants to put a horse head in your bed!",
    "wants to nuke you big time!!!",
};

namespace {

constexpr int QUESTION_COLUMN = 38;
constexpr int QUESTION_ROW = 21;
constexpr int NOTICE_COLUMN = 4;
constexpr int NOTICE_ROW = 23;
// Must match the number of Outcome values, since the draw is used directly as an Outcome.
constexpr int REWARD_OUTCOMES = 6;

enum Outcome { ESTEEM, HEALTH_TWICE, HEALTH_THRICE, ONE_HOUR, TWO_HOURS, EXPERIENCE };

// Work hours past the host's ceiling are not given: the outcome becomes health instead.
int withinCeiling(int outcome, const PlayerRecord& p, int32_t ceiling) {
  // With 8 hours allowed, 1 bonus hour and a ceiling of 10, ONE_HOUR reaches 10 and stands, while
  // TWO_HOURS would reach 11 and turns into HEALTH_TWICE.
  auto allowed = static_cast<int16_t>(p.hoursAllowed + p.bonusHours);
  if (outcome == ONE_HOUR && int32_t{allowed} + 1 > ceiling) return HEALTH_TWICE;
  if (outcome == TWO_HOURS && int32_t{allowed} + 2 > ceiling) return HEALTH_TWICE;
  return outcome;
}

Text number(int32_t n) { return formatNumber(n); }

// Applies the outcome for action number + 1 = k and returns its text.
Text reward(PlayerRecord& p, int outcome, int k) {
  // Rewards grow with the action's place in the list, except the flat work hours: action 7 gives k
  // = 8, so 8 esteem, 16% or 24% health, or 8 hours of experience.
  switch (outcome) {
    case ESTEEM:
      p.selfEsteem = addWithinRange(p.selfEsteem, k);
      return "`3You gain `!" + number(k) + " `3esteem!";
    case HEALTH_TWICE:
      p.health = addWithinRange(p.health, 2 * k);
      return "`3You gain `!" + number(2 * k) + "% `3health!";
    case HEALTH_THRICE:
      p.health = addWithinRange(p.health, 3 * k);
      return "`3You gain `!" + number(3 * k) + "% `3health!";
    case ONE_HOUR:
      p.bonusHours = addWithinRange(p.bonusHours, 1);
      return "`3You gain `!1 `3hour of work!";
    case TWO_HOURS:
      p.bonusHours = addWithinRange(p.bonusHours, 2);
      return "`3You gain `!2 `3hours of work!";
    default:
      p.experienceHours = addWithinRange(p.experienceHours, k);
      return "`3You gain `!" + number(k) + " `3hours experience!";
  }
}

// The flirter is told the answer: the flirt's action and the result, 0 accepted or 1 rejected.
void answer(Console& console, const Visit& v, const MessageInReading& m, int32_t result) {
  // The sender number was clamped to 16 bits when read, so 70000 arrives as 32767 and is dropped
  // here instead of wrapping to another player's number.
  if (m.flirtSender < 0 || m.flirtSender > UINT8_MAX) return;  // no such player to tell
  // An answer that cannot be delivered is named for the sysop; the visitor's own choice stands.
  (void)appendMessage(console, m.flirtSender,
                      composeMessage("FLIRT ANSWER", v.todayDate, v.player.alias.text(),
                                     static_cast<uint8_t>(v.playerIndex),
                                     MessageFields{{}, {m.flirtAction, result}, {}}));
}

}  // namespace

// Action 2 reads "request of a Wink", action 1 "request to Make Small Talk". The case numbers
// follow the order of FLIRT_ACTION_NAMES and must change with it.
std::string_view flirtAnswerConnector(int action) {
  switch (action) {
    case 0:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
      return "of a `!";
    default:
      return "to `!";
  }
}

void answerFlirt(Session& s, const MessageInReading& m, int promptColumn) {
  Door& door = s.door;
  PlayerRecord& p = s.visit.player;
  door.output().moveCursor(QUESTION_COLUMN, QUESTION_ROW);
  char key = readHotkey(door, "AR");
  door.output().moveCursor(NOTICE_COLUMN, NOTICE_ROW);
  if (key == 'A') {
    p.standing = addWithinRange(p.standing, 1);
    door.output().printColor("`!You feel Great!  ");
    int outcome = door.random().draw(REWARD_OUTCOMES);
    // Has to come before reward(), so that the text shown and the field changed belong to the same
    // outcome.
    outcome = withinCeiling(outcome, p, s.visit.hostSettings.workHoursCeiling);
    door.output().printColor(reward(p, outcome, m.flirtAction + 1));
    answer(s, s.visit, m, 0);
  } else {
    p.standing = addWithinRange(p.standing, -1);
    door.output().printColor("`!" + harmless(m.header().senderName) +
                             "`3 will be disappointed, but notified.");
    answer(s, s.visit, m, 1);
  }
  // The reader waits for its next key right after this, so the cursor must be back at the bar's
  // prompt.
  door.output().moveCursor(promptColumn, PROMPT_ROW);
}

}  // namespace cdy
