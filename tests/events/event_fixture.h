#pragma once
// A visit for one training event: the door wired to the fakes, a fresh data directory, and keys
// handed out one per wait. Each time the event waits for a key, the local screen is kept, so a
// test reads what stood on screen at every prompt.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/ending.h"
#include "centred_text.h"
#include "door/local_screen.h"
#include "support/endings.h"
#include "support/fakes.h"
#include "support/fresh_data_directory.h"
#include "visit/session.h"

namespace cdy::testing {

// The pause prompt with its lead-in of blanks.
inline std::string pausePrompt(int leadIn) { return std::string(2 + leadIn, ' ') + "<10-4>"; }

class EventTest : public ::testing::Test {
 protected:
  DoorFixture fakes;
  Session s{fakes.ports()};
  std::vector<LocalScreen> prompts;  // the local screen at each wait for a key

  void SetUp() override {
    fakes.wire(s.door);
    s.door.timer().setChecks(false);
    auto& player = s.visit.player;
    player.alias = "Rookie";
    player.health = 100;
    player.selfEsteem = 20;
    player.experienceHours = 50;
    player.standing = 10;
    player.crimeSceneAnswer = 3;
    s.visit.academy = AcademyRecord::newRecord();
    startAtCommandPrompt();
    fakes.idler.onIdle = [this] { nextKey(); };
    dataDir_.emplace();
  }

  void TearDown() override {
    dataDir_.reset();
    EXPECT_TRUE(keys_.empty()) << keys_.size() << " keys left unread";
    EXPECT_TRUE(fakes.random.draws.empty()) << fakes.random.draws.size() << " draws left";
  }

  // Events start with the cursor after the menu's command prompt on row 15.
  void startAtCommandPrompt() {
    prompts.clear();
    s.door.screen().moveCursor(40, 15);
  }

  // Keys the caller presses, one at each wait.
  void press(std::string_view keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
  void draws(std::initializer_list<int> d) { fakes.random.script(d); }

  const LocalScreen& screenAt(std::size_t prompt) {
    static const LocalScreen empty;
    EXPECT_LT(prompt, prompts.size()) << "the event waited for fewer keys";
    return prompt < prompts.size() ? prompts[prompt] : empty;
  }
  std::string rowAt(std::size_t prompt, int row) { return screenAt(prompt).rowText(row); }
  std::string row(int row) { return s.door.screen().rowText(row); }

  static std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

 private:
  void nextKey() {
    prompts.push_back(s.door.screen());
    if (keys_.empty()) {
      ADD_FAILURE() << "the event waits for a key nobody pressed";
      endProgram(0);
    }
    fakes.port.type(std::string(1, keys_.front()));
    keys_.pop_front();
  }

  std::deque<char> keys_;
  std::optional<FreshDataDirectory> dataDir_;  // the current directory from SetUp to TearDown
};

}  // namespace cdy::testing
