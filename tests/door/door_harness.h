#pragma once
// A door with a caller on a fake line, a scripted clock at 10:00:00 that started the call, an
// hour left and a visitor whose alias and money the prompts show.

#include <gtest/gtest.h>

#include <string>

#include "base/ending.h"
#include "data/player_record.h"
#include "door/door.h"
#include "support/fakes.h"

namespace cdy::testing {

class DoorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.wire(door);
    door.timer().give(60);
    door.timer().begin(fx.clock.now);
    door.timer().noteActivity(fx.clock.now.minuteOfDay());
    door.statusLine().setColors(14, 1);
    player.alias = "Rookie";
    player.userName = "John Doe";
    player.pocketMoney = 12345;
    door.identifyNode(Text("2"), 2);
  }

  // Runs `body`, which must end the program; returns the exit code (-1 when it did not end).
  template <typename F>
  int endingOf(F&& body) {
    try {
      body();
    } catch (const ProgramEnd& end) {
      return end.exitCode;
    }
    return -1;
  }

  std::string row(int r) const { return door.screen().rowText(r); }
  DoorFixture fx;
  PlayerRecord player;
  Door door{fx.ports(), CallerTexts{[this] { return player.alias.text(); },
                                    [this] { return player.pocketMoney; },
                                    [this] { return player.userName.text(); }}};
};

}  // namespace cdy::testing
