#pragma once
// The door layer's state: everything the caller and the sysop see and type goes through one Door.
// It owns the local screen model and reaches the caller, the clock, the random generator and the
// local keyboard through interfaces, so tests plug in fakes.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/console.h"
#include "base/keys.h"
#include "base/random.h"
#include "base/text.h"
#include "door/door_config.h"
#include "door/key_contexts.h"
#include "door/keyboard.h"
#include "door/local_ansi.h"
#include "door/local_screen.h"
#include "door/output.h"
#include "door/status_line.h"
#include "door/terminal_keyboard.h"
#include "door/visit_timer.h"
#include "serial/transport.h"

namespace cdy {

struct CallerTexts {
  std::function<Text()> alias;
  std::function<int32_t()> pocketMoney;
  std::function<Text()> userName;
};

// The key input's state between key waits: the last key a prompt took, the screen in progress
// (its context), whether the last key came from the caller, a chat (or the reader) holding the
// wait, the wait's pass count and the environment it idles in.
class KeyInput {
 public:
  char lastKey() const { return lastKey_; }
  void keep(char key) { lastKey_ = key; }
  RedrawContext context() const { return static_cast<RedrawContext>(context_); }
  void enter(uint8_t context) { context_ = context; }
  bool fromCaller() const { return fromCaller_; }
  void noteFromCaller(bool fromCaller) { fromCaller_ = fromCaller; }
  uint8_t chat() const { return chat_; }
  void holdChat(bool held) { chat_ = held ? 1 : 0; }
  int16_t passes() const { return passes_; }
  void resetPasses() { passes_ = 0; }
  void countPass() { passes_ = static_cast<int16_t>(passes_ + 1); }
  uint8_t multitasker() const { return multitasker_; }
  void setMultitasker(uint8_t environment) { multitasker_ = environment; }

 private:
  char lastKey_ = 0;
  uint8_t context_ = NO_REDRAW_CONTEXT;  // a RedrawContext
  bool fromCaller_ = false;
  uint8_t chat_ = 0;
  int16_t passes_ = 0;
  uint8_t multitasker_ = 0;
};

// What the sysop's function keys do. The door wires them to its sysop's keys when it is made; the
// key wait only calls them, so it knows nothing of the chat, the eject or the status line.
struct SysopActions {
  std::function<void()> toggleHelp;        // F1: the status line's reminder of the keys
  std::function<bool()> chat;              // F2: true when a chat was held (the screen is restored)
  std::function<void(int)> changeMinutes;  // F7, F8: minutes more or less
  std::function<void()> eject;             // F10: the caller goes back to the BBS; the program ends
};

// What a door reaches the world through. The clock and the random generator are given by whoever
// runs the door (the program its system's, a test its scripted ones): no door falls back on the
// machine's time unasked, and a door given none reads no time. No line: no caller on it. No
// keyboard: no keys. No idler: no idling.
struct DoorPorts {
  Clock* clock = nullptr;
  Random* random = nullptr;
  Transport* line = nullptr;
  LocalKeyboard* keyboard = nullptr;
  Idler* idler = nullptr;
};

class Door final : public Console {
 public:
  explicit Door(DoorPorts ports = {}, CallerTexts callerTexts = {});
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  // The console: a notice goes to the local screen as plain text and is painted at once; a wait
  // goes by the door's clock, after what the caller is to see has been written out.
  void showNotice(std::string_view text) override;
  // The same notice (on standard error too, when the sysop asked for them there), left for the
  // next paint to show: for the way out, whose last paint (or any wait on the way) brings the
  // sysop's screen up to date anyway.
  void writeNotice(std::string_view text);
  void wait(std::chrono::microseconds duration) override;
  Instant steadyNow() override;
  void flush() override;
  // From SHOWN_AFTER on, the status line's clock goes on and the caller counts as awake; a wait
  // that has lasted BUSY_AFTER tells the caller why nothing happens (unless the program is
  // leaving) and, with notices on standard error, the sysop which file it is.
  void waitForOtherNode(std::string_view file, std::chrono::microseconds duration,
                        std::chrono::microseconds waited) override;
  static constexpr std::chrono::seconds BUSY_AFTER{5};
  static constexpr std::chrono::milliseconds SHOWN_AFTER{100};

  // The door's parts, each owning its state.
  LocalScreen& screen() { return screen_; }
  const LocalScreen& screen() const { return screen_; }
  DoorOutput& output() { return output_; }
  KeyInput& input() { return input_; }
  const KeyInput& input() const { return input_; }
  VisitTimer& timer() { return timer_; }
  StatusLine& statusLine() { return statusLine_; }
  DoorConfig& config() { return config_; }
  const DoorConfig& config() const { return config_; }
  // The caller's bytes on their way to keys (escape sequences, the lone ESC).
  KeyDecoder& callerKeys() { return callerKeys_; }
  const SysopActions& sysopActions() const { return sysopActions_; }
  // What the door shows of the visitor, asked for whenever it is shown: the command prompt's
  // alias and pocket money, the status line's user name. Unset, nothing is shown.
  const CallerTexts& caller() const { return caller_; }

  // The ports. The line and the keyboard are never missing: without one, a line with no caller
  // and a keyboard with no keys.
  Clock& clock() { return *clock_; }
  Random& random() { return *random_; }
  Transport& line() const { return *port_; }
  LocalKeyboard& keyboard() const { return *keyboard_; }
  Idler* idler() { return idler_; }
  // A line set up by whoever runs the door, kept by them (none: no caller).
  void useLine(Transport* line) { port_ = line ? line : &noCaller_; }
  // The line door initialisation opened; the door keeps it until it ends.
  void adoptLine(std::unique_ptr<Transport> line) {
    ownLine_ = std::move(line);
    port_ = ownLine_ ? ownLine_.get() : &noCaller_;
  }
  // The sysop's keyboard and the idle waits, once the sysop's terminal is taken over (none:
  // no keys, no idling).
  void attachKeyboard(LocalKeyboard* keyboard) { keyboard_ = keyboard ? keyboard : &noKeyboard_; }
  bool keyboardIs(const LocalKeyboard& keyboard) const { return keyboard_ == &keyboard; }
  bool hasKeyboard() const { return keyboard_ != &noKeyboard_; }
  // Whether door initialisation opened a line of its own.
  bool ownsLine() const { return ownLine_ != nullptr; }
  void useIdler(Idler* idler) { idler_ = idler; }
  // Work that can wait for idle time: run once, at the next release of the time slice.
  void whenIdle(std::function<void()> work) { idleWork_.push_back(std::move(work)); }
  std::vector<std::function<void()>> takeIdleWork() { return std::exchange(idleWork_, {}); }

  // The node the door runs on: command-line parameter 1 (at most 3 characters) and its value.
  void identifyNode(Text text, uint8_t number) {
    nodeText_ = std::move(text);
    nodeNumber_ = number;
  }
  const Text& nodeText() const { return nodeText_; }
  uint8_t nodeNumber() const { return nodeNumber_; }
  uint8_t graphicsMode() const { return graphicsMode_; }
  void setGraphicsMode(uint8_t mode) { graphicsMode_ = mode; }
  bool portOpen() const { return portOpen_; }
  void notePortOpen(bool open) { portOpen_ = open; }
  // False when the caller's connection is this process's own terminal (standard input/output):
  // there is no separate sysop's terminal, so the local screen is not painted and the local
  // keyboard is not read.
  bool sysopScreen() const { return sysopScreen_; }
  void loseSysopScreen() { sysopScreen_ = false; }
  // The sysop has no screen of this program's to read (the caller is, or may be, on standard
  // input/output): every notice also goes to standard error as one line with the time and the
  // node, for the BBS's log of the door.
  bool noticesToStandardError() const { return noticesToStandardError_; }
  void sendNoticesToStandardError(bool on) { noticesToStandardError_ = on; }
  // The program is ending: its exit procedures save the records, for a caller who may be gone.
  bool leaving() const { return leaving_; }
  void beginLeaving() { leaving_ = true; }

 private:
  NoCaller noCaller_;
  NoKeyboard noKeyboard_;
  Clock* clock_;
  Random* random_;
  Transport* port_;
  LocalKeyboard* keyboard_;
  Idler* idler_;
  std::unique_ptr<Transport> ownLine_;
  std::vector<std::function<void()>> idleWork_;

  LocalScreen screen_;
  KeyInput input_;
  VisitTimer timer_;
  StatusLine statusLine_;
  DoorConfig config_;
  KeyDecoder callerKeys_{KeySource::Caller};
  CallerTexts caller_;
  DoorOutput output_{screen_, port_, statusLine_};
  SysopActions sysopActions_;

  Text nodeText_;
  uint8_t nodeNumber_ = 0;
  uint8_t graphicsMode_ = 3;
  bool portOpen_ = false;
  bool sysopScreen_ = true;
  bool noticesToStandardError_ = false;
  bool leaving_ = false;
};

}  // namespace cdy
