#pragma once
// A visit on the obstacle course: the academy's record times are out of reach unless a test
// sets them, so no run saves anything by accident.

#include <cstdint>
#include <string>
#include <vector>

#include "data/academy_record.h"
#include "event_fixture.h"

namespace cdy::testing {

class CourseTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    s.visit.runMode = "1";
    for (auto& entry : s.visit.bestTimes.entries) {
      entry.time = 1;
      entry.holderName = "Chief";
    }
  }

  // A timed run about to start from esteem 20 and standing 10, the academy's `best` set and the
  // run's draws scripted.
  void startTimedRun(int16_t& best, int bestBefore, const std::vector<int>& drawn) {
    startAtCommandPrompt();
    s.visit.player.selfEsteem = 20;
    s.visit.player.standing = 10;
    best = static_cast<int16_t>(bestBefore);
    for (int d : drawn) fakes.random.draws.push_back(d);
  }

  // Row 22 and the player after a timed run that beat the best for `gain` esteem (0: not beaten).
  void expectBestTimeGain(int gain) {
    const auto& player = s.visit.player;
    if (gain > 0) {
      EXPECT_EQ(row(22), centred("Great job!  You beat your best time and gain " +
                                 std::to_string(gain) + " esteem!"));
      EXPECT_EQ(player.selfEsteem, 20 + gain);
      EXPECT_EQ(player.standing, 11);
    } else {
      EXPECT_EQ(row(22), "");
      EXPECT_EQ(player.selfEsteem, 20);
      EXPECT_EQ(player.standing, 10);
    }
  }
};

}  // namespace cdy::testing
