#include "frame/program.h"

#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/ending.h"
#include "base/random.h"
#include "door/cp437.h"
#include "door/hangup.h"
#include "door/local_console.h"
#include "door/renderer.h"
#include "frame/session.h"
#include "frame/startup.h"

namespace cdy {
namespace {

// The generator's seed: the time of day in hundredths of a second, as the clock gives it.
uint32_t clockSeed(Clock& clock) {
  TimeOfDay t = clock.timeOfDay();
  return static_cast<uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths);
}

// The console notices of a visit that ended before the door layer came up (a player file that
// is missing or does not hold the player), as plain lines.
void printEarlyNotices(const LocalScreen& screen) {
  int last = 0;
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    if (!screen.rowText(row).empty()) last = row;
  }
  std::string text;
  for (int row = 1; row <= last; ++row) text += cp437ToUtf8(screen.rowText(row)) + "\n";
  writeAll(STDOUT_FILENO, text);
}

// The sysop's terminal, taken over once the door layer is up: raw keys, the local screen
// painted whenever the program waits, idle waits in poll(). When the caller's connection is this
// process's own terminal there is no sysop's terminal: only the idle waits are set up.
struct SysopTerminal {
  std::optional<LocalConsole> console;
  std::optional<PollIdler> idler;
  bool doorUp = false;

  void takeOver(Session& s) {
    doorUp = true;
    if (s.door.console) {
      console.emplace(STDIN_FILENO, STDOUT_FILENO);
      console->attach(s.door);
    } else {
      idler.emplace(s.door);
      s.door.idler = &*idler;
    }
  }
  // After the exit procedures: the last paint, then the terminal as it was found.
  void release(Session& s) {
    if (!doorUp) printEarlyNotices(s.door.screen);
    if (console) console->release(s.door);
    if (idler) s.door.idler = nullptr;
  }
};

}  // namespace

int runProgram(int argc, char** argv) {
  SystemClock clock;
  SeededRandom random(clockSeed(clock));
  Session session;
  session.door.clock = &clock;
  session.door.random = &random;
  for (int i = 1; i < argc; ++i) session.visit.args.emplace_back(argv[i]);
  SysopTerminal terminal;
  installHangupHandlers();

  int exitCode = 0;
  try {
    runVisit(session, [&] { terminal.takeOver(session); });
    endProgram(0);
  } catch (const ProgramEnd& ending) {
    exitCode = session.exits.run(ending);
  }
  terminal.release(session);
  return exitCode;
}

}  // namespace cdy
