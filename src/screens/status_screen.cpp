// The status screen (the player's record in a lattice frame) and the best-times board below it.

#include "screens/status_screen.h"

#include <string>

namespace cdy {

namespace {

constexpr std::size_t HOLDER_WIDTH = 18;

// A time as the board reads it: its digits d1..d4. A stored time below 1000 is led by zeros so
// the board never reads past its text.
Text fourDigits(int value) {
  std::string digits = std::to_string(value);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return Text(digits);
}

// Removes colour codes: each walk deletes every backtick with the character after it, and walks
// are repeated while a backtick is left.
Text withoutColorCodes(Text name) {
  while (name.find('`') != std::string::npos) {
    for (std::size_t i = 0; i < name.size();) {
      if (name[i] == '`') {
        name.erase(i, 2);
      } else {
        ++i;
      }
    }
  }
  return name;
}

// A holder's name as the board shows it: its first 17 characters and a blank.
Text boardHolderName(const Text& holderName) {
  Text name = withoutColorCodes(holderName);
  while (name.size() < HOLDER_WIDTH) name += ' ';
  name.truncate(HOLDER_WIDTH);
  name.setByte(HOLDER_WIDTH - 1, ' ');
  return name;
}

}  // namespace

void prepareBestTimes(Session& s) {
  Visit& v = s.visit;
  v.boardTexts.barricadeBest = fourDigits(v.academy.barricadeBest);
  for (std::size_t e = 0; e < v.bestTimes.entries.size(); ++e) {
    BestTime& entry = v.bestTimes.entries[e];
    v.boardTexts.recordTimes[e] = fourDigits(entry.time);
    entry.holderName = boardHolderName(entry.holderName);
  }
}

}  // namespace cdy
