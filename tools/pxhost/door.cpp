// pxhost door: the host started by a BBS as its door, with the BBS's drop file. It finds the BBS
// user's player (or enrolls one), writes the node's control file of its own for the line the BBS
// has the caller on and starts the academy visit as the host does, handing the BBS's hang-up
// signals on to it. Nothing but the door's bytes reaches the caller's line: pxhost's own lines
// go to standard error, each after the time and the node.

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/ascii.h"
#include "base/color_text.h"
#include "base/cp437.h"
#include "base/ending.h"
#include "data/player_claim.h"
#include "data/player_file.h"
#include "drop_file.h"
#include "loopback_address.h"
#include "pxhost.h"
#include "tool_console.h"

namespace pxhost {
namespace {

// The control file of the nodes pxhost door plays: the door is started with "/MD", so node 3
// reads PXD.3 and the sysop's PX.3 stays as the sysop wrote it.
constexpr const char* NAME_INSERT = "D";
constexpr int RIP_GRAPHICS = 5;
constexpr int ANSI_GRAPHICS = 3;

// One line on standard error, after the time and the node.
void note(const std::optional<int>& node, const std::string& line) {
  std::string nodeText = node ? "node " + std::to_string(*node) : std::string("node ?");
  std::fprintf(stderr, "%s pxhost door %s: %s\n", localTimeStamp().c_str(), nodeText.c_str(),
               line.c_str());
}

// Where pxhost's few lines for the caller go, as the door will speak with them.
struct CallerChannel {
  int fd = -1;          // -1: no caller to tell (a serial line is the door's own business)
  bool telnet = false;  // IAC bytes doubled
  bool utf8 = false;    // the caller's terminal shows UTF-8
};

void tellCaller(const CallerChannel& caller, std::string_view cp437Line) {
  if (caller.fd < 0) return;
  std::string text = caller.utf8 ? cdy::cp437ToUtf8(cp437Line) : std::string(cp437Line);
  std::string bytes;
  for (char c : text) {
    bytes += c;
    if (caller.telnet && c == '\xFF') bytes += c;
  }
  bytes += "\r\n";
  for (std::size_t at = 0; at < bytes.size();) {
    ssize_t n = ::send(caller.fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) n = ::write(caller.fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the caller has gone: nothing more to tell
    at += static_cast<std::size_t>(n);
  }
}

constexpr AddressOption CONNECT = {"--connect", "127.0.0.1:5000", 1, "are called"};

// The BBS's loopback port, connected; -1 with a reason when it is not.
int connectBack(const std::string& text, std::string& error) {
  std::optional<LoopbackAddress> to = parseLoopbackAddress(CONNECT, text, error);
  if (!to) return -1;
  int fd = ::socket(to->address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&to->address), to->size) == 0) return fd;
  error = "--connect " + text + ": " + std::strerror(errno);
  if (fd >= 0) ::close(fd);
  return -1;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The BBS user's player: the real name matched to a player's name, else the alias to a player's
// alias without its colour codes; both without regard to case or outer blanks.
std::optional<int> playerOf(const DropFile& d, const std::vector<cdy::PlayerRecord>& players) {
  auto find = [&](auto&& matches) -> std::optional<int> {
    for (std::size_t i = 0; i < players.size(); ++i)
      if (matches(players[i])) return static_cast<int>(i);
    return std::nullopt;
  };
  if (!d.realName.empty()) {
    if (auto byName = find([&](const cdy::PlayerRecord& p) {
          return cdy::sameIgnoringCase(trimmed(p.userName.text().view()), d.realName);
        }))
      return byName;
  }
  if (d.alias.empty()) return std::nullopt;
  std::string alias = cdy::stripColorCodes(d.alias).str();
  return find([&](const cdy::PlayerRecord& p) {
    return cdy::sameIgnoringCase(trimmed(cdy::stripColorCodes(p.alias.text().view()).view()),
                                 trimmed(alias));
  });
}

// What a host gives a new recruit: a patrolman with full health, the service .38 and a shirt
// (weapon and gear 0), a little money in the pocket and the bank, empty pockets, no PIN and no
// partner, and the usual 40 hours.
cdy::PlayerRecord recruitFor(const DropFile& d) {
  cdy::PlayerRecord p;
  p.userName = d.realName.empty() ? d.alias : d.realName;
  p.alias = d.alias.empty() ? d.realName : d.alias;
  p.rank = 1;
  p.sex = 1;
  p.health = 100;
  p.selfEsteem = 10;
  p.pocketMoney = 100;
  p.bankedMoney = 500;
  p.pocketItems.fill(cdy::EMPTY_POCKET);
  p.hoursAllowed = 40;
  p.weight = 170;
  p.standing = 50;
  return p;
}

// The line the door is given and the control file form that names it.
struct DoorLine {
  CallerChannel caller;
  ControlForm form = ControlForm::Local;
  int descriptor = -1;  // the caller's descriptor the door takes, for the descriptor forms
  int port = 0;         // cdy's port parameter: 0 local, the COM port, 1 for a handed-over line
  bool ownControlFile = true;
};

std::optional<DoorLine> lineFor(const DoorOptions& o, const DropFile* d, std::string& error) {
  DoorLine line;
  line.caller.utf8 = o.charset == "UTF8";
  if (o.stdio) {
    line.caller.fd = STDOUT_FILENO;
    line.form = ControlForm::StandardIo;
    line.port = 1;
    return line;
  }
  if (!o.connect.empty()) {
    int fd = connectBack(o.connect, error);
    if (fd < 0) return std::nullopt;
    line.caller.fd = fd;
    line.form = ControlForm::Descriptor;
    line.descriptor = fd;
    line.port = 1;
    return line;
  }
  if (d == nullptr) return line;
  switch (d->line) {
    case CallerLine::Telnet:
      if (d->handle < 0 || ::fcntl(d->handle, F_GETFD) < 0) {
        error = "the drop file's line handle " + std::to_string(d->handle) +
                " is no descriptor this process has (use --stdio or --connect, or run the door "
                "so that it inherits the caller's socket)";
        return std::nullopt;
      }
      line.caller = {d->handle, true, line.caller.utf8};
      line.form = ControlForm::TelnetDescriptor;
      line.descriptor = d->handle;
      line.port = 1;
      return line;
    case CallerLine::Serial:
      // The sysop's own control file names the port's device.
      line.port = d->comPort;
      line.ownControlFile = false;
      return line;
    case CallerLine::Local:
      line.caller.fd = STDOUT_FILENO;
      return line;
  }
  return line;
}

// Every descriptor but the standard three and the caller's is closed: the BBS's other sockets
// and files are not the door's.
void closeInherited(int keep) {
  std::vector<int> open;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd", ignored)) {
    int fd = std::atoi(entry.path().filename().c_str());
    if (fd > STDERR_FILENO && fd != keep) open.push_back(fd);
  }
  for (int fd : open) ::close(fd);
}

volatile std::sig_atomic_t doorProcess = 0;
extern "C" void handOn(int signal) {
  if (doorProcess > 0) ::kill(static_cast<pid_t>(doorProcess), signal);
}

void handSignalsOn() {
  struct sigaction on {};
  on.sa_handler = handOn;
  sigemptyset(&on.sa_mask);
  on.sa_flags = SA_RESTART;
  for (int s : {SIGHUP, SIGTERM, SIGINT}) sigaction(s, &on, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

int runDoor(const fs::path& dir, const std::vector<std::string>& args, int keep) {
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0) _exit(127);
    closeInherited(keep);
    if (keep >= 0) ::fcntl(keep, F_SETFD, 0);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int s : {SIGHUP, SIGTERM, SIGINT, SIGPIPE}) sigaction(s, &standard, nullptr);
    std::string program = moduleBesideMe().string();
    std::vector<std::string> copy = args;
    std::vector<char*> argv{program.data()};
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    std::fprintf(stderr, "pxhost door: cannot start %s: %s\n", program.c_str(),
                 std::strerror(errno));
    _exit(127);
  }
  doorProcess = child;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  doorProcess = 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string shown(std::string_view cp437) { return cdy::cp437ToUtf8(cp437); }

}  // namespace

int doorCommand(const DoorOptions& o) {
  handSignalsOn();
  std::optional<int> node = o.node;
  std::vector<uint8_t> bytes;
  std::error_code missing;
  if (!fs::is_regular_file(o.dropFile, missing)) {
    note(node, o.dropFile.string() + ": no such drop file");
    return 2;
  }
  bytes = readBytes(o.dropFile);
  std::string text(bytes.begin(), bytes.end());
  auto parsed = parseDropFile(o.dropFile.filename().string(), text);
  const DropFile* drop = std::get_if<DropFile>(&parsed);
  if (!node && drop != nullptr) node = drop->node;

  std::string error;
  std::optional<DoorLine> line = lineFor(o, drop, error);
  if (!line) {
    note(node, error);
    return 2;
  }
  if (drop == nullptr) {
    note(node, o.dropFile.string() + ": " + std::get<DropFileError>(parsed).text +
                   "; nothing was written");
    // A telnet line named before the damaged line is still the caller's to be told on.
    std::optional<int> handle = telnetHandleIn(o.dropFile.filename().string(), text);
    if (line->caller.fd < 0 && handle && ::fcntl(*handle, F_GETFD) >= 0)
      line->caller = CallerChannel{*handle, true, line->caller.utf8};
    tellCaller(line->caller,
               "The door cannot start: the BBS's drop file cannot be read. The "
               "sysop has been told.");
    return 2;
  }
  if (!node) node = 1;
  if (*node < 0 || *node > 255) {
    note(node, "a node number is 0 to 255");
    return 2;
  }
  std::string who = shown(drop->realName.empty() ? drop->alias : drop->realName);

  const cdy::FileSet& files = fileSet(false);
  if (!findFile(o.dir, files.playerFile)) {
    note(node, o.dir.string() + " has no " + files.playerFile + " (run pxhost init first)");
    tellCaller(line->caller, "The game is not set up on this BBS yet. The sysop has been told.");
    return 1;
  }
  std::optional<cdy::PlayerChoice> choice;
  {
    std::error_code entered;
    fs::path back = fs::current_path(entered);
    fs::current_path(o.dir, entered);
    ToolConsole console;
    try {
      choice = cdy::findOrEnrolPlayer(
          console, files.playerFile,
          [&](const std::vector<cdy::PlayerRecord>& players) { return playerOf(*drop, players); },
          o.enroll ? std::optional(recruitFor(*drop)) : std::nullopt);
    } catch (const cdy::ProgramEnd& end) {
      note(node, std::string(files.playerFile) + " could not be read (exit code " +
                     std::to_string(end.exitCode) + ")");
      tellCaller(line->caller,
                 "The game's files cannot be read just now. The sysop has been told.");
      return 1;
    }
    fs::current_path(back, entered);
  }
  if (!choice) {
    note(node, who + " has no player" + (o.enroll ? " and the player file is full" : ""));
    tellCaller(line->caller, (o.enroll ? "The game is full: no new player can be enrolled for "
                                       : "There is no player in the game for ") +
                                 (drop->realName.empty() ? drop->alias : drop->realName) +
                                 (o.enroll ? "." : ". Ask the sysop to enroll you."));
    return 0;
  }
  int player = choice->recordNumber;
  if (choice->added) note(node, who + " is enrolled as player " + std::to_string(player));
  if (cdy::playerClaimed(o.dir.string(), files.playerFile, player)) {
    note(node, who + " (player " + std::to_string(player) + ") is on another node; not started");
    tellCaller(line->caller,
               "You are in the academy on another node already. Come back once "
               "that visit has ended.");
    return 0;
  }

  int minutes = std::max(0, drop->minutesLeft);
  if (o.mostMinutes) minutes = std::min(minutes, *o.mostMinutes);
  std::string nodeText = std::to_string(*node);
  std::vector<std::string> args =
      hostCommandLine(o.dir, player, nodeText, "0", minutes, line->port);
  args[4] = std::to_string(drop->emulation == Emulation::Rip ? RIP_GRAPHICS : ANSI_GRAPHICS);
  if (line->ownControlFile) {
    std::string name = insertedControlFileName(NAME_INSERT, false, *node);
    if (!writeControlFile(o.dir, name,
                          controlFileText(line->form, nodeText, line->descriptor, o.charset))) {
      note(node, "cannot write its control file " + name + " in " + o.dir.string());
      tellCaller(line->caller, "The door cannot start on this node. The sysop has been told.");
      return 1;
    }
    args.push_back(std::string("/M") + NAME_INSERT);
  }
  note(node, who + " plays as player " + std::to_string(player) + " for " +
                 std::to_string(minutes) + " minutes");
  int keep = line->form == ControlForm::Descriptor || line->form == ControlForm::TelnetDescriptor
                 ? line->descriptor
                 : -1;
  int code = runDoor(o.dir, args, keep);
  if (code < 0) {
    note(node, std::string("cannot start the door: ") + std::strerror(errno));
    return 1;
  }
  std::optional<cdy::PlayerRecord> after = loadPlayer(o.dir, false, player);
  note(node, "exit code " + std::to_string(code) + ", nextModule " +
                 (after ? std::to_string(after->nextModule) : std::string("unknown")));
  return code;
}

}  // namespace pxhost
