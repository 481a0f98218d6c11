#include "door/sysop_keys.h"

#include "base/ending.h"
#include "door/input.h"
#include "door/status_line.h"

namespace cdy {
namespace {

constexpr std::string_view EJECT_TEXT =
    "The SYSOP has terminated the game and is returning you to the BBS!";
constexpr int MINUTES_PER_KEY = 5;
constexpr int CHAT_ENDS_IN = 11;  // the colour the screen below goes on in

char startChat(Door& door) {
  if (door.in.chat() != 0) return 0;
  door.in.holdChat(true);
  sysopChat(door);
  door.in.holdChat(false);
  door.output().setForeground(CHAT_ENDS_IN);
  return REDRAW_KEY;
}

}  // namespace

char handleSysopKey(Door& door, int key) {
  switch (key) {
    case 1:
      door.status.toggle(door.screen, door.output().localScreenOff());
      return 0;
    case 2:
      return startChat(door);
    case 7:
      door.time.adjust(MINUTES_PER_KEY);
      return 0;
    case 8:
      door.time.adjust(-MINUTES_PER_KEY);
      return 0;
    case 10:
      sysopEject(door);
      endProgram(0);
    case SYSOP_KEY_UP:
      return 'H';
    case SYSOP_KEY_DOWN:
      return 'P';
    default:
      return 0;
  }
}

void sysopEject(Door& door) {
  door.output().printLine("");
  door.output().printLine("");
  door.output().setColors(15, 0);
  door.output().printText(EJECT_TEXT);
  releaseTimeSlice(door);
  door.clock->delay(std::chrono::milliseconds(500));
  releaseTimeSlice(door);
}

}  // namespace cdy
