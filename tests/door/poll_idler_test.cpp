#include "door/poll_idler.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "door/pty.h"
#include "door/terminal_keyboard.h"
#include "support/waits.h"

namespace cdy {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A line whose wait descriptor is the read end of a pipe.
class PipeLine final : public Transport {
 public:
  int fds[2] = {-1, -1};
  PipeLine() {
    if (pipe(fds) != 0) fds[0] = fds[1] = -1;
  }
  ~PipeLine() override {
    close(fds[0]);
    close(fds[1]);
  }
  bool openPort(int) override { return true; }
  void setSpeed(int32_t) override {}
  void sendByte(uint8_t) override {}
  bool byteWaiting() override { return false; }
  uint8_t receiveByte() override { return 0; }
  bool carrierPresent() override { return true; }
  void drainOutput() override {}
  void closePort(int) override {}
  int waitDescriptor() const override { return fds[0]; }
  void waitEnded(short revents) override { told = revents; }
  short told = -1;  // what the last wait told
};

Clock::duration timeOf(Idler& idler) {
  auto start = Clock::now();
  idler.releaseTimeSlice();
  return Clock::now() - start;
}

// A wait that must end early is given a limit far beyond anything a busy machine adds, so that
// "early" needs no tight bound.
constexpr auto LONG_LIMIT = 2 * testing::GENEROUS_WAIT;

TEST(PollIdler, WaitsABoundedTimeWithoutInput) {
  Door door;  // no line, no keyboard: a plain pause
  PollIdler idler(door, 40ms);
  auto waited = timeOf(idler);
  EXPECT_GE(waited, 35ms);
  EXPECT_LT(waited, testing::GENEROUS_WAIT);
}

TEST(PollIdler, ReturnsAtOnceWhenInputWaitsAndLeavesItThere) {
  cdy::testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.makeRaw();
  TerminalKeyboard keyboard(pty.slave);
  PipeLine line;
  Door door;
  door.attachKeyboard(&keyboard);
  door.useLine(&line);
  PollIdler idler(door, LONG_LIMIT);

  pty.type("k");
  EXPECT_LT(timeOf(idler), testing::GENEROUS_WAIT);
  EXPECT_LT(timeOf(idler), testing::GENEROUS_WAIT);  // still there: the idler read nothing
  EXPECT_EQ(line.told, 0);                           // the line is told its wait saw nothing there
  ASSERT_TRUE(keyboard.keyPressed());
  EXPECT_EQ(keyboard.readKey(), 'k');

  ASSERT_EQ(write(line.fds[1], "x", 1), 1);
  EXPECT_LT(timeOf(idler), testing::GENEROUS_WAIT);
  EXPECT_EQ(line.told, POLLIN);
}

TEST(PollIdler, SignalEndsTheWaitEarly) {
  struct sigaction action {};
  struct sigaction former {};
  action.sa_handler = [](int) {};
  sigemptyset(&action.sa_mask);
  sigaction(SIGUSR1, &action, &former);
  Door door;
  PollIdler idler(door, LONG_LIMIT);
  pthread_t self = pthread_self();
  auto waited = testing::whileSignalling([self] { pthread_kill(self, SIGUSR1); },
                                         [&] { return timeOf(idler); });
  sigaction(SIGUSR1, &former, nullptr);
  EXPECT_LT(waited, testing::GENEROUS_WAIT);
}

}  // namespace
}  // namespace cdy
