// The caller's bytes gathered into few writes: on a connection that keeps every write as one
// message, the texts of a small screen leave together when the door is about to wait; of a
// larger one the first rows (or the screen's clear) leave at once and the rest in buffer-sized
// writes, larger ones past the first.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/input.h"
#include "door/output.h"
#include "serial/handed_over_line.h"
#include "support/fakes.h"

namespace cdy {
namespace {

// Every write of the door as the message it made.
std::vector<std::string> writesReceived(int fd) {
  std::vector<std::string> writes;
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 0) > 0) {
    char buffer[65536];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    writes.emplace_back(buffer, static_cast<std::size_t>(n));
  }
  return writes;
}

struct CallerOutput : ::testing::Test {
  int fds[2] = {-1, -1};
  testing::DoorFixture fx;
  Door door{fx.ports()};
  std::unique_ptr<HandedOverLine> line;

  void SetUp() override {
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
    DoorConfig config;
    config.fossilDriver = true;
    config.connection = Connection::Descriptor;
    config.descriptor = fds[0];
    line = std::make_unique<HandedOverLine>(config);
    ASSERT_TRUE(line->openPort(1)) << line->openError();
    fx.wire(door);
    door.useLine(line.get());
    door.timer().setChecks(false);
  }
  void TearDown() override {
    line->closePort(1);
    ::close(fds[1]);
  }
};

TEST_F(CallerOutput, TextsLeaveTogetherBeforeAKeyWait) {
  door.output().setForeground(14);
  door.output().printLine("Cadet Status");
  door.output().printColor("`3Rank: `%Recruit");
  EXPECT_TRUE(writesReceived(fds[1]).empty());  // nothing is written while the game draws
  ::send(fds[1], "q", 1, 0);
  EXPECT_EQ(readKey(door), 'q');
  EXPECT_EQ(
      writesReceived(fds[1]),
      std::vector<std::string>{"\x1B[1;33mCadet Status\r\n\x1B[0;36mRank: \x1B[1;37mRecruit"});
}

// A screen's first rows leave as soon as they are made, the rest in buffer-sized writes.
TEST_F(CallerOutput, TheFirstPartLeavesAheadAndAFullBufferAtOnce) {
  std::string row(78, '=');
  for (int i = 0; i < 40; ++i) door.output().printLine(row);  // 3200 bytes
  door.output().flushCaller();
  std::vector<std::string> writes = writesReceived(fds[1]);
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].size(), 7 * 80u);  // the first line end at or past FIRST_PART_BYTES
  EXPECT_GE(writes[1].size(), TRANSMIT_BUFFER - 80);
  EXPECT_EQ(writes[0].size() + writes[1].size() + writes[2].size(), 3200u);
}

// A screen that begins with a clear answers a key: the clear (and what little came before it)
// leaves at once, before the rest is made; the rest follows in buffer-sized writes as ever.
TEST_F(CallerOutput, AScreensClearLeavesAtOnceAsItsFirstPart) {
  door.output().setBackground(1);
  door.output().clearScreen();
  EXPECT_EQ(writesReceived(fds[1]), std::vector<std::string>{"\x1B[44m\x1B[2J"});
  std::string row(78, '=');
  for (int i = 0; i < 40; ++i) door.output().printLine(row);  // 3200 bytes
  door.output().flushCaller();
  std::vector<std::size_t> sizes;
  for (const std::string& write : writesReceived(fds[1])) sizes.push_back(write.size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{TRANSMIT_BUFFER, 3200 - TRANSMIT_BUFFER}));
  // After the wait the next screen's clear leaves at once again.
  door.output().clearScreen();
  EXPECT_EQ(writesReceived(fds[1]), std::vector<std::string>{"\x1B[2J"});
}

// Past its first full buffer an output is a long one and goes in bulk writes, which cost the system
// less per byte; the next screen's first rows leave in small writes again.
TEST_F(CallerOutput, ALongOutputGoesInBulkWritesAfterItsFirstFullBuffer) {
  std::string row(78, '=');
  auto sizesOfScreen = [&](int rows) {
    for (int i = 0; i < rows; ++i) door.output().printLine(row);
    door.output().flushCaller();
    std::vector<std::size_t> sizes;
    for (const std::string& write : writesReceived(fds[1])) sizes.push_back(write.size());
    return sizes;
  };
  std::vector<std::size_t> expected = {7 * 80u, TRANSMIT_BUFFER, BULK_TRANSMIT_BUFFER,
                                       BULK_TRANSMIT_BUFFER, 12000 - 7 * 80u - 2048 - 2 * 4096};
  EXPECT_EQ(sizesOfScreen(150), expected);  // 12000 bytes
  EXPECT_EQ(sizesOfScreen(40), (std::vector<std::size_t>{7 * 80u, TRANSMIT_BUFFER, 592}));
}

}  // namespace
}  // namespace cdy
