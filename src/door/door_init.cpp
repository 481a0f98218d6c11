#include "door/door_init.h"

#include <chrono>
#include <memory>
#include <optional>

#include "base/hangup.h"
#include "door/caller_keys.h"
#include "door/caller_probe.h"
#include "door/control_file.h"
#include "door/door_config.h"
#include "door/input.h"
#include "door/output.h"
#include "door/status_line.h"
#include "serial/handed_over_line.h"
#include "serial/tty_line.h"

namespace cdy {
namespace {

constexpr std::chrono::milliseconds OPEN_FAILURE_WAIT{3000};
constexpr std::chrono::milliseconds UNUSED_CONNECTION_WAIT{2000};
constexpr uint8_t GRAPHICS_ANSI = 3;
constexpr uint8_t GRAPHICS_RIP = 5;
constexpr uint8_t TRUE_DOS_FIVE = 5;
constexpr uint8_t PLAIN_DOS_IDLE = 6;

constexpr const char* FOSSIL_FAILED_1 = "Fossil was not initialized properly!";
constexpr const char* FOSSIL_FAILED_2 =
    "Check the connection the control file names (STDIO, DESCRIPTOR or CONNECT).";
constexpr const char* DIGI_FAILED = "DigiDriver was not initialized properly!";

void consoleLine(Console& console, std::string_view text) { console.showNotice(text); }

// The connection the BBS handed over before a multiport board's port before the tty driver.
std::unique_ptr<DescriptorLine> chooseLine(const DoorConfig& config) {
  if (config.fossilDriver) return std::make_unique<HandedOverLine>(config);
  return std::make_unique<TtyLine>(config.portDevice);
}

[[noreturn]] void reportOpenFailure(Door& door, const std::string& reason) {
  consoleLine(door, "");
  if (door.config().fossilDriver) {
    consoleLine(door, FOSSIL_FAILED_1);
    consoleLine(door, FOSSIL_FAILED_2);
  } else if (door.config().digiDriver) {
    consoleLine(door, DIGI_FAILED);
  }
  if (!reason.empty()) consoleLine(door, reason);
  if (!door.config().fossilDriver) {
    // A tty device: which key names it, and the keys of the connections a BBS opens itself.
    consoleLine(door, "DEVICE" + std::to_string(door.config().commPort) +
                          " names this tty; a caller the BBS hands over needs FOSSIL and STDIO.");
  }
  door.output().paint();
  door.clock().delay(OPEN_FAILURE_WAIT);
  endProgram(0);
}

void resetScreen(LocalScreen& screen) {
  screen.setWindowBottom(STATUS_ROW - 1);
  screen.setForeground(7);
  screen.setBackground(0);
  screen.clearWindow();
}

// The settings the rest of the door layer reads from its own state.
void takeSettings(Door& door) {
  const DoorConfig& config = door.config();
  door.statusLine().setColors(config.statusFg, config.statusBg);
  door.output().takeLocalSettings(config.localColor, config.localScreenOff);
  door.timer().setChecks(config.timeChecks);
}

// The caller's line: opened, set to its speed; the program ends when it cannot be opened.
void openLine(Door& door) {
  std::unique_ptr<DescriptorLine> line = chooseLine(door.config());
  line->useClock(door.clock());
  // A send that waits for a caller who takes nothing watches the time limits as a key wait does.
  line->setPatience([&door] { return withinTimeLimits(door); });
  bool opened = line->openPort(door.config().commPort);
  std::string reason = line->openError();
  if (opened) line->setSpeed(door.config().lockedBaud);
  auto* handedOver = dynamic_cast<HandedOverLine*>(line.get());
  bool onStandardIo = handedOver != nullptr && handedOver->onStandardIo();
  door.adoptLine(std::move(line));
  door.notePortOpen(opened);
  if (!opened) reportOpenFailure(door, reason);
  if (onStandardIo) {
    // The process's terminal is the caller's: nothing of the sysop's may reach it, and its keys
    // are the caller's.
    door.loseSysopScreen();
    door.output().paintWith(nullptr);
    door.attachKeyboard(nullptr);
  }
}

// The handed-over connection the settings name, as the sysop wrote it.
std::string connectionSetting(const DoorConfig& config) {
  switch (config.connection) {
    case Connection::Descriptor:
      return "DESCRIPTOR " + std::to_string(config.descriptor);
    case Connection::ConnectBack:
      return "CONNECT " + config.connectHost + " " + std::to_string(config.connectPort);
    case Connection::StandardIo:
      break;
  }
  return "STDIO";
}

// A local visit opens no line: a connection setting for one is named and the sysop told why it
// is not used, long enough to be read before the title screen.
void noticeUnusedConnection(Door& door) {
  if (!door.config().fossilDriver) return;
  std::string why =
      door.config().commPort == 0 ? "port 0 plays locally" : "this run mode plays locally";
  consoleLine(door, "The connection setting " + connectionSetting(door.config()) +
                        " is ignored: " + why + ".");
  door.output().paint();
  door.clock().delay(UNUSED_CONNECTION_WAIT);
}

// The control file's lines the door does not know, each named on the sysop's console, long
// enough to be read before the title screen; the visit goes on.
void showWarnings(Clock& clock, Console& console, const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) console.showNotice(warning);
  if (!warnings.empty()) clock.delay(UNUSED_CONNECTION_WAIT);
}

// The caller's character set as the settings and the probe say, and the caller's ESC wait from
// the line's round trip.
void takeCallerCharset(Door& door, const CallerProbe& probe) {
  door.callerKeys().setEscapeWait(callerEscapeWait(probe.roundTrip));
  bool utf8 = door.config().charset == Charset::Utf8 ||
              (door.config().charset == Charset::Auto && probe.utf8.value_or(false));
  DoorOutput& out = door.output();
  out.setCallerUtf8(utf8 && !out.localOnly());
  door.callerKeys().takeUtf8(out.callerUtf8());
}

}  // namespace

void initDoor(Door& door, ExitChain& exits, std::string_view controlFileName,
              const DoorStart& start) {
  installHangupHandlers();
  // The caller counts as active from the door's start.
  door.timer().noteActivity(door.clock().timeOfDay().minuteOfDay());
  door.notePortOpen(false);
  resetScreen(door.screen());
  door.statusLine().setColors(7, 1);
  exits.install([&door](ProgramEnd&) { doorExitProcedure(door); });
  door.statusLine().requestRedraw();

  door.config().commPort = start.commPort;
  std::vector<std::string> warnings = readDoorConfig(door, controlFileName, start.arguments);
  takeSettings(door);
  door.output().setLocalOnly(door.config().commPort == 0 || start.forceLocal);

  resetScreen(door.screen());
  door.output().reset();
  showWarnings(door.clock(), door, warnings);
  if (door.output().localOnly()) noticeUnusedConnection(door);
  door.timer().begin(door.clock().timeOfDay());

  if (!door.output().localOnly()) openLine(door);

  door.setGraphicsMode(start.graphicsMode);
  if (door.config().ripLocal && door.output().localOnly()) door.setGraphicsMode(GRAPHICS_RIP);
  CallerProbe probe;
  if (door.graphicsMode() != GRAPHICS_RIP) {
    probe = detectRip(door, door.config().charset == Charset::Auto);
    if (probe.rip) door.setGraphicsMode(GRAPHICS_RIP);
  }
  takeCallerCharset(door, probe);
  if (door.graphicsMode() == GRAPHICS_ANSI) {
    door.output().setForeground(door.statusLine().foreground());
    door.output().setBackground(door.statusLine().background());
  }

  door.timer().clearAdjustment();
  door.input().resetPasses();
  door.input().setMultitasker(start.multitasker);
  if (!door.config().keepDosIdle && door.input().multitasker() == TRUE_DOS_FIVE)
    door.input().setMultitasker(PLAIN_DOS_IDLE);

  if (start.statusColors) {
    door.statusLine().setColors(start.statusColors->foreground, start.statusColors->background);
  }
  if (start.minutesLeft) door.timer().give(*start.minutesLeft);
}

void doorExitProcedure(Door& door) {
  if (!door.output().localOnly()) {
    if (door.portOpen()) door.line().drainOutput();
    if (!door.config().xfossil) door.line().closePort(door.config().commPort);
    door.notePortOpen(false);
  }
  // The local terminal's mode is the terminal layer's to restore; the cursor is shown again.
  door.screen().showCursor();
}

}  // namespace cdy
