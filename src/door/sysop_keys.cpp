/*
 * Wires the sysop's keys to one Door: each action is a closure that holds it by reference, so the
 * Door must outlive the returned SysopActions.
 */
#include "door/sysop_keys.h"

#include "base/ending.h"
#include "door/input.h"
#include "door/status_line.h"

namespace cdy {
namespace {

constexpr std::string_view EJECT_TEXT =
    "The SYSOP has terminated the game and is returning you to the BBS!";
constexpr int CHAT_ENDS_IN = 11;  // the colour the screen below goes on in

bool startChat(Door& door) {
  // The chat reads its keys through this same input, so a start asked for while chat() is nonzero
  // is refused instead of nested.
  if (door.input().chat() != 0) return false;
  door.input().holdChat(true);
  sysopChat(door);
  door.input().holdChat(false);
  door.output().setForeground(CHAT_ENDS_IN);
  return true;
}

}  // namespace

SysopActions sysopActionsOf(Door& door) {
  return SysopActions{
      [&door] { door.statusLine().toggle(door.screen(), door.output().localScreenOff()); },
      [&door] { return startChat(door); },
      [&door](int minutes) { door.timer().adjust(minutes); },
      [&door] {
        sysopEject(door);
        endProgram(0);
      },
  };
}

// Only prints and waits half a second; the eject action calls endProgram once this returns.
void sysopEject(Door& door) {
  door.output().printLine("");
  door.output().printLine("");
  door.output().setColors(15, 0);
  door.output().printText(EJECT_TEXT);
  releaseTimeSlice(door);
  door.clock().delay(std::chrono::milliseconds(500));
  releaseTimeSlice(door);
}

}  // namespace cdy
