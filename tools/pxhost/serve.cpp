// pxhost serve: the host as a tiny telnet BBS on a loopback port. Each caller gets the next
// free node, chooses a player and plays the academy through a door started as Linux BBS
// software starts one: the caller's socket handed over as an inherited descriptor, the node's
// control file saying so. Callers are served at the same time, one process each.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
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

#include "data/player_claim.h"
#include "loopback_address.h"
#include "pxhost.h"
#include "telnet_caller.h"

namespace pxhost {
namespace {

// The descriptor the door finds the caller's socket on.
constexpr int CALLER_DESCRIPTOR = 3;
constexpr int MINUTES_LEFT = 60;

// One line of the server's log, after the time it is written at.
void log(const std::string& line) {
  std::printf("%s %s\n", localTimeStamp().c_str(), line.c_str());
}

std::string nodeText(int node) { return "node " + std::to_string(node) + ": "; }

// The control file of the nodes this server plays, beside (never over) the sysop's own: the
// doors are started with the name insertion "/MH", so node 3 reads PXH.3 (QAH.0 for the test
// set) and PX.3 stays as the sysop wrote it.
constexpr const char* NAME_INSERT = "H";
std::string serveControlFileName(bool test, int node) {
  return insertedControlFileName(NAME_INSERT, test, node);
}

volatile std::sig_atomic_t stopFlag = 0;
extern "C" void onStop(int) { stopFlag = 1; }

constexpr AddressOption LISTEN = {"--listen", "127.0.0.1:2323", 0, "are served"};

std::string addressText(const sockaddr_storage& address) {
  char host[INET6_ADDRSTRLEN] = "?";
  uint16_t port = 0;
  if (address.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
    port = ntohs(v4->sin_port);
    return std::string(host) + ":" + std::to_string(port);
  }
  const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
  inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
  port = ntohs(v6->sin6_port);
  return "[" + std::string(host) + "]:" + std::to_string(port);
}

int openListener(const LoopbackAddress& l, std::string& bound) {
  int fd = ::socket(l.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&l.address), l.size) != 0 ||
      ::listen(fd, 16) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  sockaddr_storage actual{};
  socklen_t size = sizeof actual;
  getsockname(fd, reinterpret_cast<sockaddr*>(&actual), &size);
  bound = addressText(actual);
  return fd;
}

void catchStopSignals() {
  struct sigaction stop {};
  stop.sa_handler = onStop;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGINT, &stop, nullptr);  // no restart: the accept wait returns at once
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGHUP, &stop, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

std::vector<std::string> aliasesIn(const fs::path& dir, bool test) {
  std::vector<std::string> aliases;
  int count = playerCountIn(dir, test);
  for (int i = 0; i < count; ++i) {
    std::optional<cdy::PlayerRecord> player = loadPlayer(dir, test, i);
    aliases.push_back(player ? player->alias.text().str() : "?");
  }
  return aliases;
}

// The door on the caller's socket: the socket as descriptor 3, nothing on standard input, and
// its standard output (the notices of a door that cannot start) to the server's log.
pid_t startDoor(const fs::path& dir, int socket, int notices,
                const std::vector<std::string>& args) {
  pid_t child = fork();
  if (child != 0) return child;
  int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);  // the door keeps only its copy
  if (chdir(dir.c_str()) != 0 || nothing < 0) _exit(127);
  dup2(nothing, STDIN_FILENO);
  dup2(notices, STDOUT_FILENO);
  dup2(notices, STDERR_FILENO);  // the sysop's notices of a door without a screen
  if (socket == CALLER_DESCRIPTOR) {
    fcntl(socket, F_SETFD, 0);
  } else {
    dup2(socket, CALLER_DESCRIPTOR);
  }
  std::string program = moduleBesideMe().string();
  std::vector<std::string> copy = args;
  std::vector<char*> argv{program.data()};
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  std::fprintf(stderr, "pxhost: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
  _exit(127);
}

// A door's notice line comes with its own time and node ("2026-12-25 01:02:03 node 1: "); the
// log gives both already.
std::string withoutItsOwnStamp(const std::string& line, int node) {
  std::string own = " " + nodeText(node);
  std::size_t at = line.find(own);
  return at == 19 ? line.substr(at + own.size()) : line;
}

// Copies what the door writes on its standard output and error to the log as it comes, each
// line under the node.
void logNotices(int notices, int node) {
  std::string pending;
  char buffer[512];
  for (;;) {
    ssize_t n = ::read(notices, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) log(nodeText(node) + "door: " + withoutItsOwnStamp(line, node));
    }
  }
}

int waitForDoor(pid_t door) {
  int status = 0;
  while (waitpid(door, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One caller's process: the menu, the door, the goodbye. Its exit code is the door's.
int serveCaller(int socket, const fs::path& dir, bool test, int node, int nodes) {
  installCallerSignals();
  std::vector<std::string> aliases = aliasesIn(dir, test);
  std::optional<int> player;
  {
    TelnetCaller caller(socket);
    std::string greeting = "pxhost: the Patrox host stand-in. You are on node " +
                           std::to_string(node) + " of " + std::to_string(nodes) + ".";
    // A player who is in a visit on another node already is not started a second time.
    while ((player = choosePlayer(caller, aliases, greeting)) &&
           cdy::playerClaimed(dir.string(), fileSet(test).playerFile, *player)) {
      greeting = "Player " + std::to_string(*player) + " is in the academy on another node.";
    }
  }
  if (!player) {
    log(nodeText(node) + "the caller left without a visit");
    return 0;
  }
  log(nodeText(node) + "player " + std::to_string(*player) + " goes to the academy");
  std::fflush(stdout);
  // Any nonzero port: the door takes the caller's socket the control file names.
  std::vector<std::string> args =
      hostCommandLine(dir, *player, std::to_string(node), test ? "2" : "0", MINUTES_LEFT, 1);
  args.push_back(std::string("/M") + NAME_INSERT);
  int notices[2];
  if (pipe2(notices, O_CLOEXEC) != 0) return 1;
  pid_t door = startDoor(dir, socket, notices[1], args);
  ::close(notices[1]);
  logNotices(notices[0], node);
  ::close(notices[0]);
  int code = door < 0 ? 1 : waitForDoor(door);
  log(nodeText(node) + "player " + std::to_string(*player) + "'s visit ended, exit code " +
      std::to_string(code));
  // Stopped by the sysop (Ctrl-C), the server hangs up on every caller: they are told so.
  std::string goodbye = hangUpRequested()
                            ? "\x1B[0m\r\nThe host closed the connection.\r\n"
                            : "\x1B[0m\r\nBack at the host; the academy visit ended. Goodbye.\r\n";
  ::send(socket, goodbye.data(), goodbye.size(), MSG_NOSIGNAL | MSG_DONTWAIT);  // if there is room
  return code;
}

struct Node {
  pid_t caller = 0;  // the caller's process while the node is busy
};

// Frees the nodes whose callers have gone.
void reapCallers(std::vector<Node>& nodes) {
  int status = 0;
  pid_t done;
  while ((done = waitpid(-1, &status, WNOHANG)) > 0) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].caller != done) continue;
      nodes[i].caller = 0;
      log(nodeText(static_cast<int>(i) + 1) + "free");
    }
  }
}

void takeCall(int server, int socket, const sockaddr_storage& from, std::vector<Node>& nodes,
              const fs::path& dir, bool test, const std::string& charset) {
  auto free = std::find_if(nodes.begin(), nodes.end(), [](const Node& n) { return n.caller == 0; });
  if (free == nodes.end()) {
    constexpr std::string_view BUSY = "\r\nEvery node is busy; call again in a while.\r\n";
    ::send(socket, BUSY.data(), BUSY.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    log("a caller from " + addressText(from) + " found every node busy");
    return;
  }
  int node = static_cast<int>(free - nodes.begin()) + 1;
  log(nodeText(node) + "a caller from " + addressText(from));
  std::string control = controlFileText(ControlForm::TelnetDescriptor, std::to_string(node),
                                        CALLER_DESCRIPTOR, charset);
  if (!writeControlFile(dir, serveControlFileName(test, node), control)) {
    log(nodeText(node) + "cannot write its control file in " + dir.string());
    return;
  }
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);  // the sysop's Ctrl-C stops the server, which hangs up on the callers
    ::close(server);
    _exit(serveCaller(socket, dir, test, node, static_cast<int>(nodes.size())));
  }
  if (child < 0) {
    std::perror("pxhost: fork");
    return;
  }
  setpgid(child, child);
  free->caller = child;
}

// Stopping: every caller hung up on (the doors end as on a lost carrier, the records saved).
void hangUpOnEveryone(std::vector<Node>& nodes) {
  for (const Node& n : nodes)
    if (n.caller > 0) kill(-n.caller, SIGHUP);
  for (Node& n : nodes) {
    if (n.caller <= 0) continue;
    while (waitpid(n.caller, nullptr, 0) < 0 && errno == EINTR) {
    }
    n.caller = 0;
  }
}

}  // namespace

int serveCommand(const fs::path& dir, bool test, const std::string& listen, int nodeCount,
                 const std::string& charset) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  if (!findFile(dir, fileSet(test).playerFile)) {
    std::fprintf(stderr, "pxhost: %s has no %s (run pxhost init%s first)\n", dir.c_str(),
                 fileSet(test).playerFile, test ? " --test" : "");
    return 1;
  }
  if (nodeCount < 1 || nodeCount > 255) {
    std::fprintf(stderr, "pxhost: --nodes %d: a BBS has 1 to 255 nodes\n", nodeCount);
    return 2;
  }
  std::string error;
  std::optional<LoopbackAddress> address = parseLoopbackAddress(LISTEN, listen, error);
  if (!address) {
    std::fprintf(stderr, "pxhost: %s\n", error.c_str());
    return 2;
  }
  std::string bound;
  int server = openListener(*address, bound);
  if (server < 0) {
    std::fprintf(stderr, "pxhost: cannot listen on %s: %s\n", listen.c_str(), std::strerror(errno));
    return 1;
  }
  catchStopSignals();
  log("pxhost: serving " + dir.string() + " to telnet callers on " + bound + ", nodes 1 to " +
      std::to_string(nodeCount) + " (Ctrl-C stops)");
  std::vector<Node> nodes(static_cast<std::size_t>(nodeCount));
  while (!stopFlag) {
    reapCallers(nodes);
    pollfd p{server, POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    sockaddr_storage from{};
    socklen_t size = sizeof from;
    int call = ::accept4(server, reinterpret_cast<sockaddr*>(&from), &size, SOCK_CLOEXEC);
    if (call < 0) continue;
    takeCall(server, call, from, nodes, dir, test, charset);
    ::close(call);
  }
  ::close(server);
  log("pxhost: stopping; every caller still on is told the host closed the connection");
  hangUpOnEveryone(nodes);
  return 0;
}

}  // namespace pxhost
