#include "door/key_poll.h"

#include "base/hangup.h"
#include "door/caller_keys.h"

namespace cdy {
namespace {

// The caller's line: the carrier (a hangup signal counts as its loss, in local mode too, where it
// means the sysop's terminal has gone) and a key the caller typed. A local visit has no line: the
// end of the sysop's terminal (end of input, hang-up, a read error) is its carrier loss, since no
// key can come any more.
KeyPass pollCaller(Door& door) {
  KeyPass lost{KeyPass::Found::CarrierLost};
  if (hangupSignalled()) return lost;
  if (door.output().localOnly()) return door.keyboard().gone() ? lost : KeyPass{};
  if (!door.line().carrierPresent()) return lost;
  char key = takeCallerKey(door);
  if (key == 0) return KeyPass{};
  return KeyPass{KeyPass::Found::Key, key, KeyFrom::Caller};
}

}  // namespace

KeyPass pollLocalKeyboard(LocalKeyboard& keyboard, RedrawContext context) {
  uint8_t key = keyboard.readKey();
  if (key != 0) return KeyPass{KeyPass::Found::Key, static_cast<char>(key), KeyFrom::Sysop};
  if (!keyboard.keyPressed()) return KeyPass{};
  int sysopKey = sysopKeyOf(keyboard.readKey(), context);
  if (sysopKey == 0) return KeyPass{};
  return KeyPass{KeyPass::Found::SysopKey, 0, KeyFrom::Sysop, sysopKey};
}

KeyPass pollKeys(Door& door, RedrawContext context) {
  KeyPass pass = pollCaller(door);
  if (pass.found == KeyPass::Found::CarrierLost) return pass;
  if (door.keyboard().keyPressed()) pass = pollLocalKeyboard(door.keyboard(), context);
  return pass;
}

}  // namespace cdy
