#include "door/input.h"

#include <optional>

#include "base/keys.h"
#include "door/carrier_lost.h"
#include "door/key_poll.h"

namespace cdy {
namespace {

constexpr int16_t RELEASE_PASS = 99;
constexpr int MINUTES_PER_KEY = 5;
constexpr int16_t CHECK_PASS = 1;
constexpr int16_t LAST_PASS = 100;

bool isPrintableKey(uint8_t key) {
  switch (key) {
    case 8:   // backspace
    case 9:   // tab
    case 13:  // enter
    case 22:  // Ctrl-V
    case 23:  // Ctrl-W
    case 24:  // Ctrl-X
    case 25:  // Ctrl-Y
      return true;
    default:
      return key >= 32 && key <= 126;
  }
}

// Idle time is given up at the 100th pass of a wait and every 101 passes after it. With time
// checks the counter wraps at 100, so that is the pass numbered 99; without them the counter runs
// on unwrapped, and the same pace is kept by counting modulo 101 (an idle wait here would
// otherwise keep a whole core busy).
bool idlePassDue(const KeyInput& in, bool timeChecks) {
  if (timeChecks) return in.passes() == RELEASE_PASS;
  return static_cast<uint16_t>(in.passes()) % (LAST_PASS + 1) == RELEASE_PASS;
}

// The event of a key: Ctrl-C asks for the screen again, from either keyboard.
KeyEvent eventOf(char key, KeyFrom from) {
  if (key == REDRAW_KEY) return KeyEvent{KeyEvent::Kind::Repaint, key, from};
  return KeyEvent{KeyEvent::Kind::Key, key, from};
}

// What a pass found, acted on: a lost carrier ends the visit, a sysop key does what it does (and
// may type a key or ask for a repaint); nothing when the pass brought no key.
std::optional<KeyEvent> eventOf(Door& door, const KeyPass& pass) {
  switch (pass.found) {
    case KeyPass::Found::CarrierLost:
      exitCarrierLost(door);
    case KeyPass::Found::SysopKey:
      if (char key = handleSysopKey(door, pass.sysopKey); key != 0)
        return eventOf(key, KeyFrom::Sysop);
      return std::nullopt;
    case KeyPass::Found::Key:
      if (pass.key != 0) return eventOf(pass.key, pass.from);
      return std::nullopt;
    case KeyPass::Found::Nothing:
      break;
  }
  return std::nullopt;
}

}  // namespace

char handleSysopKey(Door& door, int key) {
  const SysopActions& sysop = door.sysopActions();
  switch (key) {
    case 1:
      sysop.toggleHelp();
      return 0;
    case 2:
      return sysop.chat() ? REDRAW_KEY : 0;
    case 7:
      sysop.changeMinutes(MINUTES_PER_KEY);
      return 0;
    case 8:
      sysop.changeMinutes(-MINUTES_PER_KEY);
      return 0;
    case 10:
      sysop.eject();
      return 0;
    case SYSOP_KEY_UP:
      return 'H';
    case SYSOP_KEY_DOWN:
      return 'P';
    default:
      return 0;
  }
}

KeyEvent waitKey(Door& door) {
  // What the game wrote before it waits goes out at once: to the caller first (the line is the
  // slower way), then to the sysop's screen.
  door.output().flushCaller();
  door.output().paint();
  KeyInput& in = door.input();
  in.resetPasses();
  in.noteFromCaller(false);
  std::optional<KeyEvent> event;
  while (!event) {
    KeyPass pass = pollKeys(door, in.context());
    in.noteFromCaller(pass.found == KeyPass::Found::Key && pass.from == KeyFrom::Caller);
    event = eventOf(door, pass);
    if (!event && idlePassDue(in, door.timer().checks())) {
      releaseTimeSlice(door);
    }
    // Without time checks the counter is never wrapped and runs on through its 16-bit range.
    in.countPass();
    if (door.timer().checks()) {
      if (in.passes() == CHECK_PASS) checkTime(door);
      if (in.passes() > LAST_PASS) in.resetPasses();
    }
  }
  return *event;
}

void releaseTimeSlice(Door& door) {
  door.output().paint();
  door.output().flushCaller();
  for (const auto& work : door.takeIdleWork()) work();
  if (door.idler()) door.idler()->releaseTimeSlice();
}

char readLocalKey(Door& door) {
  std::optional<KeyEvent> event =
      eventOf(door, pollLocalKeyboard(door.keyboard(), door.input().context()));
  return event ? event->key : 0;
}

KeyEvent readKeyEvent(Door& door, RedrawContext context) {
  enterScreen(door, context);
  for (;;) {
    KeyEvent event = waitKey(door);
    if (event.key != KEY_CTRL_N && event.key != KEY_CTRL_A) return event;
  }
}

char readKey(Door& door) { return readKeyEvent(door, door.input().context()).key; }

char readKey(Door& door, RedrawContext context) { return readKeyEvent(door, context).key; }

void enterScreen(Door& door, RedrawContext context) { door.input().enter(context); }

char readPrintableKey(Door& door) {
  char key = readKey(door);
  return isPrintableKey(static_cast<uint8_t>(key)) ? key : '.';
}

// The DOS multitaskers (DESQview, Windows, OS/2, the Windows NT DOS box) and the DOS idle call
// have no place here: the time slice is given up through the Idler (a bounded wait on the input
// sources) whatever this value is, so the environment is always recorded as 0, plain DOS.
uint8_t detectMultitasker() { return 0; }

}  // namespace cdy
