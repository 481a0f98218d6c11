#pragma once
// Fakes for the door layer's seams: a caller's line that records every byte and drops the carrier
// on cue, a scripted clock, scripted random draws (checked in their order) and scripted local keys.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/random.h"
#include "door/door.h"
#include "door/keyboard.h"
#include "serial/transport.h"

namespace cdy::testing {

class FakeTransport final : public Transport {
 public:
  std::string sent;              // every byte sent, in order
  std::deque<uint8_t> incoming;  // bytes the caller "types"
  bool carrier = true;
  // When >= 0: the carrier drops after this many more carrier checks.
  int carrierChecksLeft = -1;
  bool opened = false;
  bool closed = false;
  bool drained = false;
  int32_t speed = -1;
  int flushes = 0;
  std::function<void()> onFlush;  // what happens meanwhile, when set

  void type(std::string_view keys) {
    for (char c : keys) incoming.push_back(static_cast<uint8_t>(c));
  }
  // Takes what was sent so far, leaving the record empty.
  std::string take() { return std::exchange(sent, {}); }

  bool openPort(int) override { return opened = true; }
  void setSpeed(int32_t bps) override { speed = bps; }
  void sendByte(uint8_t byte) override { sent.push_back(static_cast<char>(byte)); }
  bool byteWaiting() override { return !incoming.empty(); }
  uint8_t receiveByte() override {
    uint8_t b = incoming.front();
    incoming.pop_front();
    return b;
  }
  bool carrierPresent() override {
    if (carrierChecksLeft == 0) carrier = false;
    if (carrierChecksLeft > 0) --carrierChecksLeft;
    return carrier;
  }
  void drainOutput() override { drained = true; }
  void closePort(int) override { closed = true; }
  void flush() override {
    ++flushes;
    if (onFlush) onFlush();
  }
};

// The time of day, the date and the steady time as the test sets them; every delay moves the
// time on by its length at once. Each reading of the steady time is `steadyStep` after the one
// before (the time of day stays), so a throttle lets the next look through and a deadline
// comes, as with a real clock, without the test having to move it.
class ScriptedClock final : public Clock {
 public:
  TimeOfDay now{10, 0, 0, 0};
  CalendarDate today{1997, 3, 5};
  std::chrono::microseconds delayed{0};  // total of all delays asked for
  Instant steady{std::chrono::hours(1)};
  std::chrono::microseconds steadyStep{1000};

  void set(int hour, int minute, int second) { now = TimeOfDay{hour, minute, second, 0}; }
  void advance(std::chrono::microseconds d) {
    steady += d;
    partialMs_ += d.count();
    long ms = partialMs_ / 1000;
    partialMs_ %= 1000;
    long total =
        ((now.hour * 60L + now.minute) * 60 + now.second) * 1000 + now.hundredths * 10 + ms;
    total %= 24L * 3600 * 1000;
    now.hundredths = static_cast<int>(total % 1000 / 10);
    total /= 1000;
    now.second = static_cast<int>(total % 60);
    now.minute = static_cast<int>(total / 60 % 60);
    now.hour = static_cast<int>(total / 3600);
  }
  void advanceMs(long ms) { advance(std::chrono::milliseconds(ms)); }
  void advanceSeconds(long s) { advanceMs(s * 1000); }

  TimeOfDay timeOfDay() override { return now; }
  CalendarDate date() override { return today; }
  void delay(std::chrono::microseconds d) override {
    delayed += d;
    advance(d);
  }
  Instant steadyNow() override { return steady += steadyStep; }
  // A wait for a descriptor lasts its whole limit, unless `onWait` says how long it lasted (and
  // makes something arrive); it reports `waitSees` as what it saw (nothing, unless set).
  std::chrono::microseconds waited{0};  // total of all descriptor waits
  std::function<std::chrono::milliseconds(std::chrono::milliseconds limit)> onWait;
  short waitSees = 0;
  short waitFor(int, short, std::chrono::milliseconds limit) override {
    std::chrono::milliseconds lasted = onWait ? onWait(limit) : limit;
    waited += lasted;
    advance(lasted);
    return waitSees;
  }

 private:
  long partialMs_ = 0;  // microseconds not yet a whole millisecond of the time of day
};

// Draws handed out in order. A draw out of the asked range, or one more than scripted, fails the
// test; `asked` records every n in the order asked.
class ScriptedRandom final : public Random {
 public:
  std::deque<int> draws;
  std::vector<int> asked;

  explicit ScriptedRandom(std::initializer_list<int> d = {}) : draws(d) {}
  void script(std::initializer_list<int> d) { draws.insert(draws.end(), d.begin(), d.end()); }

  int draw(int n) override {
    asked.push_back(n);
    if (draws.empty()) {
      ADD_FAILURE() << "unscripted draw Random(" << n << ")";
      return 0;
    }
    int v = draws.front();
    draws.pop_front();
    EXPECT_TRUE(v >= 0 && v < n) << "scripted draw " << v << " out of Random(" << n << ")";
    return v;
  }
};

class ScriptedKeyboard final : public LocalKeyboard {
 public:
  std::deque<uint8_t> keys;
  void type(std::string_view k) {
    for (char c : k) keys.push_back(static_cast<uint8_t>(c));
  }
  void extended(uint8_t scanCode) {
    keys.push_back(0);
    keys.push_back(scanCode);
  }
  bool keyPressed() override { return !keys.empty(); }
  uint8_t readKey() override {
    uint8_t b = keys.front();
    keys.pop_front();
    return b;
  }
};

// Each idle wait runs `onIdle` (by default it moves the clock on by `stepMs`), so a test of a wait
// with no keys makes time pass instead of spinning.
class ScriptedIdler final : public Idler {
 public:
  explicit ScriptedIdler(ScriptedClock& clock) : clock_(clock) {}
  long stepMs = 0;
  int calls = 0;
  std::function<void()> onIdle;
  void releaseTimeSlice() override {
    ++calls;
    if (onIdle) onIdle();
    clock_.advanceMs(stepMs);
  }

 private:
  ScriptedClock& clock_;
};

// The fakes a door is made with (`Door door{fixture.ports()}`); `wire` then puts a caller on the
// fake line (`localOnly` off) or plays locally.
struct DoorFixture {
  FakeTransport port;
  ScriptedClock clock;
  ScriptedRandom random;
  ScriptedKeyboard keyboard;
  ScriptedIdler idler{clock};

  DoorPorts ports() { return DoorPorts{&clock, &random, &port, &keyboard, &idler}; }
  void wire(Door& door, bool remote = true) { door.output().setLocalOnly(!remote); }
};

}  // namespace cdy::testing
