#pragma once
// A visit for one event test: the door wired to the fakes with a caller on the line, the cursor on
// the command prompt's row, and a local keyboard that copies the local screen each time a key is
// taken, so a test sees what stood on the screen at a pause before the event clears its rows.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "centred_text.h"
#include "door/keyboard.h"
#include "door/local_screen.h"
#include "support/fakes.h"
#include "visit/session.h"

namespace cdy::testing {

class SnapshotKeyboard final : public LocalKeyboard {
 public:
  explicit SnapshotKeyboard(const LocalScreen& screen) : screen_(screen) {}
  std::deque<uint8_t> keys;
  std::vector<LocalScreen> atKey;  // the screen as each key was taken

  void type(std::string_view k) {
    for (char c : k) keys.push_back(static_cast<uint8_t>(c));
  }
  bool keyPressed() override { return !keys.empty(); }
  uint8_t readKey() override {
    atKey.push_back(screen_);
    uint8_t b = keys.front();
    keys.pop_front();
    return b;
  }

 private:
  const LocalScreen& screen_;
};

struct EventSession {
  static constexpr int ALIAS_WIDTH = 5;
  static constexpr int PROMPT_COLUMN = ALIAS_WIDTH + 42;
  DoorFixture fakes;

  Session s{fakes.ports()};
  SnapshotKeyboard keys{s.door.screen()};

  EventSession() {
    fakes.wire(s.door);
    s.door.attachKeyboard(&keys);
    s.door.timer().setChecks(false);
    s.visit.player.alias = "Smith";
    s.door.screen().moveCursor(PROMPT_COLUMN, 15);
    keys.type("x");
  }

  // A row of the screen as it stood when the first key was taken.
  std::string pausedRow(int row) const {
    return keys.atKey.empty() ? std::string("<no key taken>") : keys.atKey.front().rowText(row);
  }
};

}  // namespace cdy::testing
