#pragma once
// A program run on a pseudo-terminal of 80x25, driven by keys the way a sysop types them. What it
// paints is kept; waits look for text in it, or for the program to wait for a key, with generous
// timeouts, since the machine may be busy.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/process_state.h"
#include "support/waits.h"

namespace cdy::e2e {

// The sysop's terminal as the test sees it: 80x25 cells of UTF-8 glyphs, fed the painter's bytes
// (cursor positions, cursor forward, erase, renditions, text).
class TerminalModel {
 public:
  TerminalModel();
  void feed(std::string_view bytes);
  std::string row(int row) const;  // 1-based; trailing blanks removed
  std::string text() const;        // rows 1 to 24 joined with line ends (the status row left out)
  bool shows(std::string_view text) const;  // somewhere on rows 1 to 24

 private:
  void put(std::string glyph);
  void control(char final, const std::string& parameters);

  std::vector<std::vector<std::string>> cells_;
  int column_ = 1;
  int row_ = 1;
  std::string pending_;  // an escape sequence or UTF-8 character not yet complete
};

class PtySession {
 public:
  PtySession(const std::vector<std::string>& argv, const std::filesystem::path& workingDirectory);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Waits until `text` shows in the output painted after the last match (blanks and escape
  // sequences are ignored on both sides, since a paint skips the cells that did not change).
  // True when it came in time.
  bool waitFor(std::string_view text, std::chrono::milliseconds timeout = testing::GENEROUS_WAIT);
  // Types the keys one at a time, as typed: each once the program has taken the one before.
  void type(std::string_view keys);
  // Waits for the program to end; its exit status, or -1 when it did not end in time.
  int waitForExit(std::chrono::milliseconds timeout = testing::GENEROUS_WAIT);

  // Waits until the program has taken every key typed and waits for the next one, and reads
  // all it painted before it began to wait: the screen then shows what it asks. False when it
  // ended or did not come to wait in time.
  bool waitForKeyWait(std::chrono::milliseconds timeout = testing::GENEROUS_WAIT);
  // Waits until the program (pxhost's cdy, or the program started) is seen doing `activity`,
  // and reads all it wrote before; false when it ended or did not come to it in time.
  bool waitForActivity(testing::Activity activity,
                       std::chrono::milliseconds timeout = testing::GENEROUS_WAIT);
  // Reads until the screen (rows 1 to 24) shows `text`; false when it did not come in time.
  bool waitForScreen(std::string_view text,
                     std::chrono::milliseconds timeout = testing::GENEROUS_WAIT);
  const TerminalModel& screen() const { return screen_; }

  // The process the started program started in turn (pxhost's cdy); -1 when there is none.
  pid_t grandchild() const;

  // Everything painted so far, escape sequences removed.
  std::string plainOutput() const;
  const std::string& rawOutput() const { return raw_; }

 private:
  bool readSome(std::chrono::milliseconds timeout);
  void readWaiting();
  bool ended();
  bool keysTaken() const;
  bool waitForProgram(const std::function<bool()>& state, std::chrono::milliseconds timeout);
  pid_t program();
  testing::Activity activity();  // the program's; a failure once when the kernel will not tell

  int master_ = -1;
  int slave_ = -1;  // the test's own handle on the terminal, to see whether typed keys were read
  pid_t child_ = -1;
  pid_t program_ = -1;  // the process reading the terminal, once known to be the grandchild
  int status_ = -1;
  bool activityHidden_ = false;
  std::string raw_;
  TerminalModel screen_;
  std::size_t searchFrom_ = 0;  // in the squeezed output
};

// Driving a visit by what the screen asks. play() types `command` at the menu and answers the
// event until the menu waits again: pauses get a blank, choices the next of `choices` (then Q),
// an inspection the key that ends its preparation. reachMenu() waits for the menu's first prompt
// and answers whatever comes before the menu waits for a command (an inspection may be called
// at any pass of the menu).
void play(PtySession& visit, const std::string& command, const std::string& choices);
void reachMenu(PtySession& visit);

// The squeezed form waits compare: escape sequences and whitespace removed.
std::string squeeze(std::string_view text);

}  // namespace cdy::e2e
