// The message files between real processes: writers appending while the owner reads, and an
// owner killed at every step of removing a message.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "data/message_file.h"
#include "data/shared_file.h"
#include "door/door.h"
#include "support/child_process.h"
#include "support/fakes.h"
#include "support/fresh_data_directory.h"
#include "support/messages.h"

namespace cdy {
namespace {

using testing::FreshDataDirectory;

constexpr int OWNER = 12;

// Free lines are used from index 1. A message without free lines gives an empty string, which the
// callers' comparisons then report as a wrong line.
std::string bodyLineOf(const TakenMessage& m) {
  return m.body.freeLineCount > 0 ? m.body.freeLines[1].str() : std::string();
}

// Reads every message of the owner's file until it is gone.
std::vector<std::string> readAll(Console& owner) {
  // Lines are collected in the order the messages are taken, oldest first, so callers can compare
  // the order as well as the content.
  std::vector<std::string> read;
  while (std::optional<TakenMessage> m = takeOldestMessage(owner, OWNER))
    read.push_back(bodyLineOf(*m));
  return read;
}

// Asks without blocking: waitpid gives 0 while the child runs, so the answer is false. Once it
// gives the pid the child has been reaped, and the caller must not ask about that pid again. A
// child that ended badly fails the test but still counts as ended, so the polling loop can finish.
bool exited(pid_t pid) {
  int status = 0;
  pid_t got = ::waitpid(pid, &status, WNOHANG);
  if (got == pid) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  return got == pid;
}

TEST(MessageProcesses, EightWritersAndTheReaderAtOnceLoseNothingAndReadNothingTwice) {
  constexpr int WRITERS = 8;
  constexpr int EACH = 100;
  FreshDataDirectory dir;
  std::vector<pid_t> writers;
  for (int w = 0; w < WRITERS; ++w) {
    writers.push_back(testing::startChild([w] {
      Door node{DoorPorts{&systemClock()}};  // real time: the other processes hold the locks
      for (int i = 0; i < EACH; ++i) {
        Text line = std::to_string(w) + " " + std::to_string(i);
        if (!appendMessage(node, OWNER,
                           composeMessage("MESSAGE", "3/5/97", "", w, {{line}, {}, {}})))
          std::_Exit(3);
      }
    }));
    ASSERT_GT(writers.back(), 0);
  }
  Door owner{DoorPorts{&systemClock()}};
  std::vector<std::string> read;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  std::size_t running = writers.size();
  std::vector<bool> done(writers.size(), false);
  while (running > 0 && std::chrono::steady_clock::now() < deadline) {
    for (const std::string& line : readAll(owner)) read.push_back(line);
    for (std::size_t i = 0; i < writers.size(); ++i) {
      if (!done[i] && exited(writers[i])) {
        done[i] = true;
        --running;
      }
    }
  }
  ASSERT_EQ(running, 0u) << "the writers did not finish in time";
  for (const std::string& line : readAll(owner)) read.push_back(line);

  std::map<int, std::vector<int>> byWriter;
  for (const std::string& line : read) {
    std::size_t blank = line.find(' ');
    ASSERT_NE(blank, std::string::npos) << line;
    byWriter[std::stoi(line.substr(0, blank))].push_back(std::stoi(line.substr(blank + 1)));
  }
  EXPECT_EQ(read.size(), static_cast<std::size_t>(WRITERS * EACH));
  for (int w = 0; w < WRITERS; ++w) {
    std::vector<int> expected;
    for (int i = 0; i < EACH; ++i) expected.push_back(i);
    EXPECT_EQ(byWriter[w], expected) << "writer " << w;
  }
  EXPECT_TRUE(dir.names().empty());
}

// The system calls of one take, counted; at call `killAt` the process kills itself.
void killAtCall(int killAt) {
  // Static, so that the lambdas can use both without capturing them and they outlive this
  // function.
  static int calls = 0;
  static int target = 0;
  calls = 0;
  target = killAt;
  // The table is copied before its entries are replaced, and captured by value because this local
  // ends with the function. A wrapper that went through systemCalls() would call itself.
  SystemCalls os = defaultSystemCalls();
  auto step = [] {
    // SIGKILL cannot be caught, so no destructor runs and lock files stay as they were. As the
    // step comes before the real call, that call has not happened yet when the process dies.
    if (++calls == target) ::raise(SIGKILL);
  };
  systemCalls().open = [os, step](const char* path, int flags, mode_t mode) {
    step();
    return os.open(path, flags, mode);
  };
  systemCalls().read = [os, step](int fd, void* buffer, std::size_t count) {
    step();
    return os.read(fd, buffer, count);
  };
  systemCalls().write = [os, step](int fd, const void* buffer, std::size_t count) {
    step();
    return os.write(fd, buffer, count);
  };
  systemCalls().fsync = [os, step](int fd) {
    step();
    return os.fsync(fd);
  };
  systemCalls().unlink = [os, step](const char* path) {
    step();
    return os.unlink(path);
  };
  systemCalls().rename = [os, step](const char* from, const char* to) {
    step();
    int result = os.rename(from, to);
    step();  // the new file in place, the locks not yet released
    return result;
  };
}

TEST(MessageProcesses, AReaderKilledAtAnyStepOfTheRewriteLeavesEveryUnreadMessage) {
  std::vector<std::string> lines = {"one", "two", "three"};
  std::string file;
  for (const std::string& line : lines)
    file += testing::messageText("MESSAGE", "1/2/97", "Keller", "7", {Text(line)});
  bool finished = false;
  int kills = 0;
  for (int killAt = 1; !finished && killAt < 100; ++killAt) {
    SCOPED_TRACE("killed at system call " + std::to_string(killAt));
    FreshDataDirectory dir;
    FreshDataDirectory::write("OLM.12", file);
    pid_t pid = testing::startChild([killAt] {
      killAtCall(killAt);
      Door owner{DoorPorts{&systemClock()}};
      takeOldestMessage(owner, OWNER);
    });
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    finished = WIFEXITED(status);
    if (finished) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    // The next visit reads what was not read, the lock files left by the killed node broken
    // after their wait.
    testing::DoorFixture fakes;
    Door next{fakes.ports()};
    fakes.wire(next, false);
    std::vector<std::string> rest = readAll(next);
    std::vector<std::string> unread(lines.begin() + (rest.size() == lines.size() ? 0 : 1),
                                    lines.end());
    EXPECT_EQ(rest, unread);
    if (finished) {
      EXPECT_EQ(rest.size(), 2u);
    } else {
      ++kills;
    }
    EXPECT_TRUE(dir.names().empty());
  }
  EXPECT_TRUE(finished);
  // Locks, open, read, the work copy's open, write and flush, both sides of the rename and the
  // locks' release.
  EXPECT_GE(kills, 10);
}

}  // namespace
}  // namespace cdy
