#pragma once
// Key input and time keeping: one polling loop reads the caller and the local keyboard, tests the
// carrier on every pass and runs the time checks (status clock, inactivity, time limit).

#include <cstdint>
#include <string_view>

#include "door/carrier_lost.h"
#include "door/door.h"
#include "door/key_poll.h"
#include "door/visit_timer.h"

namespace cdy {

// What one key wait brought: a key typed on the keyboard `from`, or a request to draw the screen
// in progress again (after the sysop's chat, or Ctrl-C typed on either keyboard).
struct KeyEvent {
  enum class Kind : uint8_t { Key, Repaint };
  Kind kind = Kind::Key;
  char key = 0;
  KeyFrom from = KeyFrom::Caller;
  bool repaint() const { return kind == Kind::Repaint; }
};
// The next key with `context` the screen in progress (key_contexts.h): the sysop keys it allows
// and the arrows' letters. Ctrl-N is taken as Ctrl-A, which is never a key.
KeyEvent readKeyEvent(Door& door, RedrawContext context);

// The next key in the screen in progress; a repaint request comes as REDRAW_KEY.
char readKey(Door& door);
// A key, with `context` the screen in progress (key_contexts.h): the sysop keys it allows, and
// how the screen is restored after a chat.
char readKey(Door& door, RedrawContext context);
// `context` is the screen in progress from now until a key wait's first key ends it: the sysop
// keys it allows and how a chat's repaint restores it.
void enterScreen(Door& door, RedrawContext context);
// The local keyboard's key for the polling loop: an ordinary key as it is, an extended key as
// its sysop key's result in the screen in progress (key_contexts.h); 0 for none.
char readLocalKey(Door& door);
char readPrintableKey(Door& door);

// While one lives, the key wait counts as in a chat: the inactivity exit and the sysop's chat
// key are kept away, however its scope is left (the message reader holds one).
class ChatHeld {
 public:
  explicit ChatHeld(Door& door) : door_(door) { door_.input().holdChat(true); }
  ~ChatHeld() { door_.input().holdChat(false); }
  ChatHeld(const ChatHeld&) = delete;
  ChatHeld& operator=(const ChatHeld&) = delete;

 private:
  Door& door_;
};
void checkTime(Door& door);
// The status line's clock brought up to date, ending nothing (a wait for another node).
void showTimeLeft(Door& door);
// Whether the visit may still wait, as checkTime would judge it now, without acting on it: the
// time limit not reached and the caller not asleep (always, with the time checks off).
bool withinTimeLimits(Door& door);
uint8_t detectMultitasker();

// The time slice given up, after the sysop's screen is painted and the caller's bytes written.
void releaseTimeSlice(Door& door);

// Acts on sysop key `key` (key_contexts.h numbers it) through the door's sysop actions; returns
// the key the wait gets: the redraw key after a chat, "H" and "P" for the arrows, 0 for none. F10
// ends the program.
char handleSysopKey(Door& door, int key);

// Inside the layer.
KeyEvent waitKey(Door& door);

}  // namespace cdy
