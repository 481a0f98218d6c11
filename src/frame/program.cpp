#include "frame/program.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/cp437.h"
#include "base/ending.h"
#include "base/hangup.h"
#include "base/random.h"
#include "door/local_console.h"
#include "door/renderer.h"
#include "frame/exit_procedure.h"
#include "frame/startup.h"
#include "visit/session.h"

namespace cdy {
namespace {

// The generator's seed: the time of day in hundredths of a second, as the clock gives it.
uint32_t clockSeed(Clock& clock) {
  TimeOfDay t = clock.timeOfDay();
  return static_cast<uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths);
}

// A caller on a nonzero port (whatever the run mode that plays locally) may be on this process's
// standard input/output: until the door layer knows, nothing meant for the sysop goes there.
bool callerMayBeOnStandardIo(const Visit& v) {
  return textToNumber(commandParameter(v, PARAM_COMM_PORT)) != 0 &&
         commandParameter(v, PARAM_RUN_MODE) != "1";
}

// The console notices written before the door layer is up (a missing player file, a control file
// that cannot be used, a line that cannot be opened) as plain lines on standard output. Each line
// is shown as soon as it is complete, and its bells ring, so a notice that stays on screen for a
// few seconds is read while it waits; what is left is shown when the program ends.
class EarlyNotices {
 public:
  // Lines above the cursor are complete.
  void showCompleteLines(const LocalScreen& screen) { show(screen, screen.cursorRow() - 1); }
  void showRest(const LocalScreen& screen) {
    int last = 0;
    for (int row = 1; row <= LocalScreen::ROWS; ++row) {
      if (!screen.rowText(row).empty()) last = row;
    }
    show(screen, last);
  }

 private:
  void show(const LocalScreen& screen, int lastRow) {
    std::string text(static_cast<std::size_t>(std::max(0, screen.bellCount() - bellsRung)), '\a');
    bellsRung = screen.bellCount();
    for (; shownRows < lastRow; ++shownRows)
      text += cp437ToUtf8(screen.rowText(shownRows + 1)) + "\n";
    if (!text.empty()) writeAll(STDOUT_FILENO, text);
  }

  int shownRows = 0;
  int bellsRung = 0;
};

// The sysop's terminal, taken over once the door layer is up: raw keys, the local screen
// painted whenever the program waits, idle waits in poll(). When the caller's connection is this
// process's own terminal there is no sysop's terminal: only the idle waits are set up.
struct SysopTerminal {
  std::optional<LocalConsole> console;
  std::optional<PollIdler> idler;
  EarlyNotices notices;
  bool doorUp = false;

  // Before the door layer is up, a visit with a caller may have it on standard input/output:
  // the notices then go to standard error alone, as lines of a log, never to the caller.
  void showNoticesAsWritten(Session& s) {
    s.door.sendNoticesToStandardError(callerMayBeOnStandardIo(s.visit));
    if (s.door.noticesToStandardError()) return;
    s.door.output().paintWith([this, &s] { notices.showCompleteLines(s.door.screen()); });
  }
  void takeOver(Session& s) {
    doorUp = true;
    s.door.whenIdle(prepareProgramEnd);
    s.door.output().paintWith(nullptr);
    s.door.sendNoticesToStandardError(!s.door.sysopScreen());
    if (s.door.sysopScreen()) {
      console.emplace(STDIN_FILENO, STDOUT_FILENO, s.door.clock());
      console->attach(s.door);
    } else {
      idler.emplace(s.door);
      s.door.useIdler(&*idler);
    }
  }
  // After the exit procedures: the last paint, then the terminal as it was found.
  void release(Session& s) {
    if (!doorUp && !s.door.noticesToStandardError()) notices.showRest(s.door.screen());
    if (console) console->release(s.door);
    if (idler) s.door.useIdler(nullptr);
  }
};

// A run-time error before the module's exit procedure is installed reaches no log: like any
// error no exit procedure reported, it is named on the console by the run-time system's own line.
void showUnreportedError(Console& console, const ProgramEnd& ending) {
  console.showNotice("Runtime error " + std::to_string(ending.exitCode) + " at " +
                     hex4(ending.address.segment).str() + ":" + hex4(ending.address.offset).str() +
                     ".");
}

}  // namespace

int runProgram(int argc, char** argv) {
  SystemClock clock;
  SeededRandom random(clockSeed(clock));
  Session session(DoorPorts{&clock, &random});
  for (int i = 1; i < argc; ++i) session.visit.args.emplace_back(argv[i]);
  SysopTerminal terminal;
  terminal.showNoticesAsWritten(session);
  installHangupHandlers();

  // A visit that runs to its end ends as one ended with code 0, without raising the ending: the
  // throw costs more than the rest of the way out.
  ProgramEnd ending{0, false, {}};
  try {
    runVisit(session, [&] { terminal.takeOver(session); });
  } catch (const ProgramEnd& raised) {
    ending = raised;
  }
  int exitCode = session.exits.run(ending);
  if (ending.runtimeError && !terminal.doorUp) showUnreportedError(session.door, ending);
  terminal.release(session);
  return exitCode;
}

}  // namespace cdy
