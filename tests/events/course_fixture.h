#pragma once
// A visit on the obstacle course: the academy's record times are out of reach unless a test
// sets them, so no run saves anything by accident.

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
};

}  // namespace cdy::testing
