#include "door/door_init.h"

#include <chrono>
#include <memory>
#include <optional>

#include "base/hangup.h"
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
constexpr std::chrono::milliseconds RIP_ANSWER_WAIT{222};
constexpr std::chrono::milliseconds RIP_POLL_WAIT{2};
constexpr int RIP_LAST_POLL = 666;
constexpr int RIP_MOST_BYTES = 13;
constexpr int RIP_RELEASE_EVERY = 50;
constexpr uint8_t GRAPHICS_ANSI = 3;
constexpr uint8_t GRAPHICS_RIP = 5;
constexpr uint8_t TRUE_DOS_FIVE = 5;
constexpr uint8_t PLAIN_DOS_IDLE = 6;

constexpr const char* FOSSIL_FAILED_1 = "Fossil was not initialized properly!";
constexpr const char* FOSSIL_FAILED_2 =
    "Check the connection the control file names (STDIO, DESCRIPTOR or CONNECT).";
constexpr const char* DIGI_FAILED = "DigiDriver was not initialized properly!";
constexpr std::string_view RIP_HIDE = "\x1B[0;30m\x0D\x0A";
constexpr std::string_view RIP_QUERY = "\x1B[!";

void consoleLine(Door& door, std::string_view text) { door.showNotice(text); }

// The connection the BBS handed over before a multiport board's port before the tty driver.
std::unique_ptr<DescriptorLine> chooseLine(const DoorConfig& config) {
  if (config.fossilDriver) return std::make_unique<HandedOverLine>(config);
  return std::make_unique<TtyLine>(config.portDevice);
}

[[noreturn]] void reportOpenFailure(Door& door, const std::string& reason) {
  consoleLine(door, "");
  if (door.config.fossilDriver) {
    consoleLine(door, FOSSIL_FAILED_1);
    consoleLine(door, FOSSIL_FAILED_2);
  } else if (door.config.digiDriver) {
    consoleLine(door, DIGI_FAILED);
  }
  if (!reason.empty()) consoleLine(door, reason);
  if (!door.config.fossilDriver) {
    // A tty device: which key names it, and the keys of the connections a BBS opens itself.
    consoleLine(door, "DEVICE" + std::to_string(door.config.commPort) +
                          " names this tty; a caller the BBS hands over needs FOSSIL and STDIO.");
  }
  if (door.paint) door.paint();
  door.clock->delay(OPEN_FAILURE_WAIT);
  endProgram(0);
}

void resetScreen(Door& door) {
  door.screen.setWindowBottom(STATUS_ROW - 1);
  door.screen.setForeground(7);
  door.screen.setBackground(0);
  door.screen.clearWindow();
}

// The settings the rest of the door layer reads from its own state.
void takeSettings(Door& door) {
  const DoorConfig& config = door.config;
  door.status.statusFg = config.statusFg;
  door.status.statusBg = config.statusBg;
  door.out.localColor = config.localColor;
  door.out.localScreenOff = config.localScreenOff;
  door.time.timeChecks = config.timeChecks;
}

// The caller's line: opened, set to its speed; the program ends when it cannot be opened.
void openLine(Door& door) {
  std::unique_ptr<DescriptorLine> line = chooseLine(door.config);
  line->useClock(*door.clock);
  // A send that waits for a caller who takes nothing watches the time limits as a key wait does.
  line->setPatience([&door] { return withinTimeLimits(door); });
  bool opened = line->openPort(door.config.commPort);
  std::string reason = line->openError();
  if (opened) line->setSpeed(door.config.lockedBaud);
  auto* handedOver = dynamic_cast<HandedOverLine*>(line.get());
  bool onStandardIo = handedOver != nullptr && handedOver->onStandardIo();
  door.port = line.get();
  door.line = std::move(line);
  door.portOpen = opened;
  if (!opened) reportOpenFailure(door, reason);
  if (onStandardIo) {
    // The process's terminal is the caller's: nothing of the sysop's may reach it, and its keys
    // are the caller's.
    door.console = false;
    door.paint = nullptr;
    door.keyboard = &door.noKeyboard;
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
  if (!door.config.fossilDriver) return;
  std::string why =
      door.config.commPort == 0 ? "port 0 plays locally" : "this run mode plays locally";
  consoleLine(door, "The connection setting " + connectionSetting(door.config) +
                        " is ignored: " + why + ".");
  if (door.paint) door.paint();
  door.clock->delay(UNUSED_CONNECTION_WAIT);
}

// The control file's lines the door does not know, each named on the sysop's console, long
// enough to be read before the title screen; the visit goes on.
void showWarnings(Door& door, const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) door.showNotice(warning);
  if (!warnings.empty()) door.clock->delay(UNUSED_CONNECTION_WAIT);
}

// A byte from the caller for the RIP probe; none when none came (a NUL byte did come).
std::optional<uint8_t> takeRipByte(Door& door) {
  if (!door.port->byteWaiting()) return std::nullopt;
  door.in.keyFromRemote = true;
  return door.port->receiveByte();
}

}  // namespace

void initDoor(Door& door, ExitChain& exits, std::string_view controlFileName,
              const DoorStart& start) {
  installHangupHandlers();
  door.localAnsi.reset();
  door.portOpen = false;
  resetScreen(door);
  door.status.statusFg = 7;
  door.status.statusBg = 1;
  exits.install([&door](ProgramEnd&) { doorExitProcedure(door); });
  door.status.statusRedrawPending = true;

  door.config.commPort = start.commPort;
  std::vector<std::string> warnings = readDoorConfig(door, controlFileName, start.arguments);
  takeSettings(door);
  door.out.localOnly = door.config.commPort == 0 || start.forceLocal;

  resetScreen(door);
  door.out.localFg = 7;
  door.out.localBg = 0;
  door.out.remoteFg = 7;
  door.out.remoteBg = 0;
  door.out.localAnsi = false;
  showWarnings(door, warnings);
  if (door.out.localOnly) noticeUnusedConnection(door);
  door.time.doorStart = door.clock->timeOfDay();

  if (!door.out.localOnly) openLine(door);

  door.graphicsMode = start.graphicsMode;
  if (door.config.ripLocal && door.out.localOnly) door.graphicsMode = GRAPHICS_RIP;
  if (door.graphicsMode != GRAPHICS_RIP && detectRip(door)) door.graphicsMode = GRAPHICS_RIP;
  if (door.graphicsMode == GRAPHICS_ANSI) {
    setForeground(door, door.status.statusFg);
    setBackground(door, door.status.statusBg);
  }

  door.time.timeAdjust = 0;
  door.time.pollCount = 0;
  door.time.multitasker = start.multitasker;
  if (!door.config.keepDosIdle && door.time.multitasker == TRUE_DOS_FIVE)
    door.time.multitasker = PLAIN_DOS_IDLE;
}

bool detectRip(Door& door) {
  if (door.out.localOnly) return false;
  sendRemote(door, RIP_HIDE);
  consoleLine(door, "");
  consoleLine(door, "Checking for RIP");
  sendRemote(door, RIP_QUERY);
  door.wait(RIP_ANSWER_WAIT);  // the query written out first

  std::string reply;
  int polls = 0;
  int received = 0;
  door.in.keyFromRemote = false;
  do {
    ++polls;
    if (hangupSignalled() || !door.port->carrierPresent()) exitCarrierLost(door);
    std::optional<uint8_t> byte = takeRipByte(door);
    if (byte && *byte != 0) {
      reply.push_back(static_cast<char>(*byte));
      ++received;
    } else if (!byte && polls % RIP_RELEASE_EVERY == 0) {
      releaseTimeSlice(door);
    }
    door.clock->delay(RIP_POLL_WAIT);
  } while (polls <= RIP_LAST_POLL && received <= RIP_MOST_BYTES);

  bool rip = reply.compare(0, 3, "RIP") == 0;
  if (rip) {
    consoleLine(door, "Rip Detected");
    takeRipByte(door);
  }
  printLine(door, "");
  return rip;
}

void doorExitProcedure(Door& door) {
  if (!door.out.localOnly) {
    if (door.portOpen) door.port->drainOutput();
    if (!door.config.xfossil) door.port->closePort(door.config.commPort);
    door.portOpen = false;
  }
  // The local terminal's mode is the terminal layer's to restore; the cursor is shown again.
  door.screen.showCursor();
}

}  // namespace cdy
