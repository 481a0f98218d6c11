// A visit of a caller whose terminal shows UTF-8, in this process on a socket: the caller's
// terminal is an independent emulator (libvterm) that answers the start-up probe itself, so the
// door finds the character set as it would with a real terminal. At every key wait from the
// first menu on, the caller's screen must equal the local screen cell for cell: glyphs, colours,
// blinking, on the menu, an inspection, the status screen, the ATM and a chat with a typed "é"
// each way.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "base/ending.h"
#include "door/keyboard.h"
#include "frame/startup.h"
#include "serial/line_support.h"
#include "support/caller_terminal.h"
#include "support/fakes.h"
#include "support/fresh_data_directory.h"

namespace cdy {
namespace {

using namespace std::chrono_literals;
using testing::CallerTerminal;
using testing::DoorFixture;
using testing::FreshDataDirectory;
using testing::SocketPair;

constexpr uint8_t SCAN_F2 = 0x3C;  // the sysop's chat key
constexpr int CHAT_ROW = 20;

// One step of the visit: keys the caller types (UTF-8, as the terminal sends them) or the sysop
// types (CP437 bytes and scan codes, as the local keyboard gives them), once the screen shows
// `when`.
struct Step {
  const char* when;
  std::string callerKeys;
  std::string sysopKeys;
  bool noteChat = false;  // the chat's first row of both screens kept before the keys
};

class Utf8Caller : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string init =
        std::string(CADETRY_PXHOST_PATH) + " init " + dir.path().string() + " >/dev/null";
    ASSERT_EQ(std::system(init.c_str()), 0);
    ASSERT_EQ(::fcntl(line.caller, F_SETFL, O_NONBLOCK), 0);
  }

  // What the door sent, drawn by the caller's terminal, and what the terminal answers sent back.
  void pump() {
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(line.caller, buffer, sizeof buffer);
      if (n <= 0) break;
      terminal.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    testing::writeAll(line.caller, terminal.takeAnswers());
  }

  bool localShows(std::string_view text) const {
    for (int row = 1; row <= 24; ++row)
      if (s.door.screen().rowText(row).find(text) != std::string::npos) return true;
    return false;
  }

  std::string localScreen() const {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += s.door.screen().rowText(row) + "\n";
    return text;
  }

  // At a key wait: the screens compared, then the next step's keys once its screen shows.
  void atKeyWait() {
    if (++idles > 20000) {
      ADD_FAILURE() << "the visit waits for keys no step gives; the local screen:\n"
                    << localScreen();
      endProgram(0);
    }
    pump();
    if (!comparing && localShows("Your Command")) comparing = true;
    if (comparing) {
      ++comparisons;
      std::string difference = terminal.differenceFrom(s.door.screen());
      if (!difference.empty() && differences.size() < 3) differences.push_back(difference);
    }
    if (steps.empty()) return;
    if (localShows("<10-4>")) {
      testing::writeAll(line.caller, " ");  // a pause on the way
      return;
    }
    if (!localShows(steps.front().when)) return;
    if (steps.front().noteChat) {
      localChat = s.door.screen().rowText(CHAT_ROW);
      callerChat = terminal.row(CHAT_ROW);
    }
    testing::writeAll(line.caller, steps.front().callerKeys);
    for (char key : steps.front().sysopKeys) f.keyboard.keys.push_back(static_cast<uint8_t>(key));
    steps.pop_front();
  }

  // The visit of player 0 (Keller, PIN 4711) on node 1, its caller on port 1.
  int play(const std::string& charset) {
    FreshDataDirectory::write("PX.1", "DESCRIPTOR " + std::to_string(line.door) + "\r\nCHARSET " +
                                          charset + "\r\nSTATUS OFF\r\n");
    f.wire(s.door, /*remote=*/false);
    f.clock.set(21, 7, 30);
    f.clock.onWait = [this](std::chrono::milliseconds) {
      pump();
      return 1ms;
    };
    f.idler.onIdle = [this] { atKeyWait(); };
    s.visit.args = {"1", "0", "0", "4", "3", "60", "1", "0", "0", "0", "0"};
    try {
      runVisit(s);
      endProgram(0);
    } catch (const ProgramEnd& end) {
      int code = s.exits.run(end);
      pump();
      return code;
    }
  }

  FreshDataDirectory dir;
  SocketPair line;
  CallerTerminal terminal;
  DoorFixture f;
  Session s{f.ports()};
  std::deque<Step> steps;
  bool comparing = false;
  int comparisons = 0;
  int idles = 0;
  std::string localChat;
  std::string callerChat;
  std::vector<std::string> differences;
};

// The visit's keys: an inspection's preparation left at once, the status screen, the ATM of the
// visitor's own account, a chat with "é" typed by the sysop and then by the caller, quit.
std::deque<Step> visitSteps() {
  return {
      {"Which Item Would You Like To Improve", "Q", ""},
      {"Your Command", "V", ""},
      {"<ANY KEY>", " ", ""},
      {"Your Command", "A", ""},
      {"Enter PIN # :", "4711\r", ""},
      {"[Q] Quit", "Q", ""},
      {"Your Command", "", std::string(1, '\0') + static_cast<char>(SCAN_F2)},
      {"The MAYOR wants to chat", "", "\x82 "},
      {"\xAF\x82", "\xC3\xA9", ""},
      {"\xAF\x82 \x82", "\x1B", "", true},
      {"Your Command", "Q", ""},
  };
}

// The inspection is called at the first pass of the menu: an inspection day, the match, the
// nine conditions, the esteem the failed inspection costs.
constexpr std::initializer_list<int> DRAWS = {3, 4, 4, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0};

TEST_F(Utf8Caller, SeesWhatTheLocalScreenShows) {
  f.random.script(DRAWS);
  steps = visitSteps();
  EXPECT_EQ(play("AUTO"), 0);
  EXPECT_TRUE(s.door.output().callerUtf8());  // the terminal's own answer to the probe
  EXPECT_TRUE(steps.empty()) << steps.size() << " steps not reached";
  EXPECT_GT(comparisons, 8);
  for (const std::string& difference : differences) ADD_FAILURE() << difference;
  // The sysop's "é" reached the caller as "é", the caller's reached the chat as CP437's 82h.
  EXPECT_EQ(localChat, "\xAF\x82 \x82");
  EXPECT_EQ(callerChat, "\u00BB\u00E9 \u00E9");
}

// The comparison sees what a CP437 stream does to a UTF-8 terminal: every box and block lost.
TEST_F(Utf8Caller, ACp437StreamIsWhatSuchATerminalCannotShow) {
  f.random.script(DRAWS);
  steps = visitSteps();
  steps.erase(steps.begin() + 6, steps.end() - 1);  // no chat: a CP437 "é" never comes
  EXPECT_EQ(play("CP437"), 0);
  EXPECT_FALSE(s.door.output().callerUtf8());
  EXPECT_FALSE(differences.empty());
}

}  // namespace
}  // namespace cdy
