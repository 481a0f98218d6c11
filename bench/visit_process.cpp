// Whole visits as the processes see them: cdy started as the host starts it, on a data directory
// pxhost makes. Run by hand:
//   build/default/bench_visit_process [visits, default 7]
// ($CDY names another cdy to measure, such as an older build; $CDY_BESIDE a second one, measured
// in the same run, visit by visit in turn with the first, the two taking turns to go first.)
// The connection forms, interleaved visit by visit:
// - local: no caller, the sysop's terminal a pseudo-terminal of 80x25 (what is watched);
// - socket: the caller on a SOCK_SEQPACKET socket handed over as descriptor 3 (each write of the
//   door arrives as one message), the sysop's terminal a pseudo-terminal beside it;
// - stdio: the caller on a socket that is the door's standard input and output, no sysop's
//   terminal (as a BBS starts a door on the caller's socket);
// - bbs: the caller on a TCP connection over the loopback handed over as descriptor 3, the
//   door's own terminal (the sysop's screen) a pseudo-terminal: the form a BBS runs a door in.
// Medians over the visits of each:
// - start-up: the process started until the menu's prompt arrives, with a caller's terminal that
//   answers the cursor position request, and one that answers nothing;
// - key -> first byte: "V" typed at the menu until the first byte of the status screen arrives
//   (15 times in each visit);
// - whole screen: the same key until the status screen's last byte ("<ANY KEY>");
// - an echo's round trip on the same kind of connection, measured beside the visit (once after
//   each of its keys): the floor under key -> first byte, and how far above it the visit's key
//   came; and, for comparison, the same echo measured alone just before the visit, back to back
//   (on a pty it comes out lower in some runs and higher in others);
// - writes per whole status screen at the caller (socket form; a TCP stream keeps no writes);
// - exit: Q typed at the menu, and (remote forms) the caller hanging up, until the process is
//   gone (its pidfd polled beside the connections, so the moment it ends is seen at once), and
//   the floor under it, measured before each visit: the least a program takes to end
//   (bench_end_floor, linked as cdy is, ends at the first byte it reads), and how far above it
//   the visit's Q came; likewise under a hang-up, the floor program seeing the end of its input;
// - the processor time of the whole visit (start-up, the status screens, the exit) and its peak
//   resident memory.

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "data/academy_record.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;
using namespace std::chrono_literals;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double msSince(Steady::time_point from, Steady::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// A data directory of pxhost's with today's academy records already inspected, so the menu is
// reached without an inspection.
fs::path makeDirectory() {
  char pattern[] = "/tmp/cadetry-bench-XXXXXX";
  fs::path dir = mkdtemp(pattern);
  std::string command = std::string(CADETRY_PXHOST_PATH) + " init " + dir.string() + " >/dev/null";
  if (std::system(command.c_str()) != 0) std::exit(1);
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  cdy::AcademyRecord today = cdy::AcademyRecord::newRecord();
  today.visitDate = std::to_string(tm.tm_mon + 1) + "/" + std::to_string(tm.tm_mday) + "/" +
                    (tm.tm_year % 100 < 10 ? "0" : "") + std::to_string(tm.tm_year % 100);
  today.inspectionDone = 1;
  std::vector<uint8_t> bytes(150 * cdy::AcademyRecord::SIZE);
  for (std::size_t i = 0; i < 150; ++i)
    today.encode(cdy::MutableByteSpan(bytes).subspan(i * cdy::AcademyRecord::SIZE,
                                                     cdy::AcademyRecord::SIZE));
  std::ofstream(dir / "cdy.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return dir;
}

enum class Form { Local, Socket, Stdio, Bbs };
constexpr Form FORMS[] = {Form::Local, Form::Socket, Form::Stdio, Form::Bbs};

// A TCP connection over the loopback: [0] the door's end (accepted), [1] the caller's.
bool tcpPair(int pair[2]) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return false;
  pair[1] = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(pair[1], reinterpret_cast<sockaddr*>(&address), length) != 0) return false;
  pair[0] = accept4(listener, nullptr, nullptr, 0);
  close(listener);
  int on = 1;
  setsockopt(pair[1], IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // a key goes at once
  return pair[0] >= 0;
}

int pidfdOf(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// The cdy measured: the one built beside this benchmark, or the one $CDY names (to measure another
// build side by side); and $CDY_BESIDE, a second measured in the same run.
const char* program() {
  const char* other = std::getenv("CDY");
  return other != nullptr && *other != '\0' ? other : CADETRY_CDY_PATH;
}
std::vector<std::string> programs() {
  std::vector<std::string> all = {program()};
  if (const char* beside = std::getenv("CDY_BESIDE"); beside != nullptr && *beside != '\0')
    all.emplace_back(beside);
  return all;
}

struct Visit {
  pid_t pid = -1;
  int terminal = -1;    // the sysop's terminal; none for stdio
  int caller = -1;      // the caller's end of the connection, remote visits only
  bool answers = true;  // the caller's terminal answers the cursor position request
  std::string seen;     // what the watched side received so far
  int ended = -1;       // the process's pidfd: readable once it has ended
  Steady::time_point started;
  rusage usage{};

  Visit(const fs::path& dir, const std::string& cdy, Form form, bool answering)
      : answers(answering) {
    int pair[2] = {-1, -1};
    if (form == Form::Bbs && !tcpPair(pair)) std::exit(1);
    if (form != Form::Local && form != Form::Bbs &&
        socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0)
      std::exit(1);
    std::ofstream(dir / "PX.1") << (form == Form::Socket || form == Form::Bbs ? "DESCRIPTOR 3\r\n"
                                    : form == Form::Stdio                     ? "STDIO\r\n"
                                                                              : "");
    started = Steady::now();
    if (form == Form::Stdio) {
      pid = fork();
    } else {
      winsize size{25, 80, 0, 0};
      pid = forkpty(&terminal, nullptr, nullptr, &size);
    }
    if (pid == 0) {
      if (form != Form::Local) close(pair[1]);  // the caller's end is the caller's alone
      if (form == Form::Socket || form == Form::Bbs) dup2(pair[0], 3);
      if (form == Form::Stdio) {
        dup2(pair[0], 0);
        dup2(pair[0], 1);
        int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, 2);
      }
      if (form != Form::Local && pair[0] != 3 && pair[0] > 2) close(pair[0]);
      if (chdir(dir.c_str()) != 0) _exit(126);
      execl(cdy.c_str(), cdy.c_str(), "1", "0", "0", "4", "3", "60",
            form == Form::Local ? "0" : "1", "0", "0", "0", "0", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (form != Form::Local) {
      close(pair[0]);
      caller = pair[1];
    }
    ended = pidfdOf(pid);
  }
  ~Visit() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (terminal >= 0) close(terminal);
    if (caller >= 0) close(caller);
    if (ended >= 0) close(ended);
  }
  int watched() const { return caller >= 0 ? caller : terminal; }
  void type(const char* key) {
    if (write(watched(), key, 1) != 1) std::exit(1);
  }

  // Reads what comes for up to `wait`, or until `until` has come; the sysop's terminal is drained
  // all along, and the caller's terminal answers the position request when it answers. The
  // number of reads (writes of the door, on the caller's socket) that brought something; the
  // times of the first and the last.
  int readFor(std::chrono::milliseconds wait, const char* until = nullptr,
              Steady::time_point* firstAt = nullptr, Steady::time_point* lastAt = nullptr,
              bool untilEnded = false) {
    int reads = 0;
    auto deadline = Steady::now() + wait;
    while (Steady::now() < deadline) {
      if (until && seen.find(until) != std::string::npos) break;
      pollfd p[3] = {
          {terminal, POLLIN, 0}, {caller, POLLIN, 0}, {untilEnded ? ended : -1, POLLIN, 0}};
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count());
      if (poll(p, 3, std::max(left, 0)) <= 0) continue;
      if (p[2].revents & POLLIN) return reads;
      char buffer[65536];
      for (const pollfd& one : {p[0], p[1]}) {
        if (one.fd < 0 || !(one.revents & (POLLIN | POLLHUP))) continue;
        ssize_t n = read(one.fd, buffer, sizeof buffer);
        if (n <= 0) return reads;
        if (one.fd != watched()) continue;
        auto now = Steady::now();
        if (reads++ == 0 && firstAt) *firstAt = now;
        if (lastAt) *lastAt = now;
        std::string_view got(buffer, static_cast<std::size_t>(n));
        if (answers && caller >= 0 && got.find("\x1B[6n") != std::string_view::npos) {
          if (write(caller, "\x1B[3;1R", 6) != 6) std::exit(1);
        }
        seen.append(got);
      }
    }
    return reads;
  }
  // Reads until the output has been quiet for `quiet`.
  void readUntilQuiet(std::chrono::milliseconds quiet) {
    while (readFor(quiet) > 0) {
    }
  }
  // The time from the start to the menu's prompt; -1 when it did not come.
  double reachMenu() {
    readFor(30s, "Command");
    if (seen.find("Command") == std::string::npos) return -1;
    return msSince(started, Steady::now());
  }
  // Waits for the process to end; the time from `from` to its end, or -1.
  double reap(Steady::time_point from) {
    int status = 0;
    auto deadline = Steady::now() + 20s;
    while (Steady::now() < deadline) {
      if (wait4(pid, &status, WNOHANG, &usage) == pid) {
        double took = msSince(from, Steady::now());
        pid = -1;
        return took;
      }
      readFor(100ms, nullptr, nullptr, nullptr, /*untilEnded=*/true);
    }
    return -1;
  }
};

struct Figures {
  std::vector<double> startMs, silentStartMs, keyMs, screenMs, writes, quitMs, hangupMs, peakKb,
      cpuMs;
  // The floors, measured on the same kind of connection (the echo beside the visit and alone
  // before it, the ends before it), and what the door took above them visit by visit (its key's
  // median less the echo beside it, its Q and hang-up less their ends).
  std::vector<double> echoMs, echoAloneMs, endMs, keyAboveEchoMs, quitAboveEndMs, hangupEndMs,
      hangupAboveEndMs;
};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

// The status screen from the menu and back; the key's figures.
void statusScreen(Visit& visit, Figures& f) {
  visit.readUntilQuiet(50ms);
  visit.seen.clear();
  Steady::time_point first{}, last{};
  auto typed = Steady::now();
  visit.type("V");
  int writes = visit.readFor(10s, "ANY KEY", &first, &last);
  visit.readUntilQuiet(100ms);
  f.keyMs.push_back(msSince(typed, first));
  f.screenMs.push_back(msSince(typed, last));
  f.writes.push_back(writes);
  visit.seen.clear();
  visit.type(" ");
  visit.readFor(10s, "Command");
  visit.readUntilQuiet(50ms);
}

// The status screen is opened this often in each visit: the key's figures are medians over all.
constexpr int STATUS_ROUNDS = 15;

// The floor under "key -> first byte": a child that only echoes each byte back, on a
// pseudo-terminal in raw mode (the local form) or a socket (the caller's forms), measured the
// same way. It lives beside the visit and is asked once after each of the door's keys, so the two
// are measured in the same conditions: after the same busy round and the same quiet, at the same
// moments of a shared machine's load. What a key costs above it is the door's own work.
class Echo {
 public:
  explicit Echo(Form form);
  ~Echo();
  Echo(const Echo&) = delete;
  Echo& operator=(const Echo&) = delete;
  // One round trip after 50 ms of quiet, as long as the door's idle wait: the same wake-up.
  void sample();
  std::vector<double> took;

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
};

// How the floor program is made to end: by a byte, or by its caller hanging up.
enum class Ending { Byte, HangUp };
double endFloor(Form form, int samples, Ending ending = Ending::Byte);

void oneVisit(const fs::path& dir, const std::string& cdy, Form form, Figures& f) {
  double end = endFloor(form, 3);
  f.endMs.push_back(end);
  {
    Echo alone(form);
    for (int i = 0; i < STATUS_ROUNDS; ++i) alone.sample();
    f.echoAloneMs.push_back(median(alone.took));
  }
  {
    Echo echo(form);
    Visit visit(dir, cdy, form, true);
    double start = visit.reachMenu();
    if (start < 0) fail("the menu did not come");
    f.startMs.push_back(start);
    Figures keys;
    for (int round = 0; round < STATUS_ROUNDS; ++round) {
      statusScreen(visit, keys);
      echo.sample();
    }
    f.keyMs.insert(f.keyMs.end(), keys.keyMs.begin(), keys.keyMs.end());
    f.screenMs.insert(f.screenMs.end(), keys.screenMs.begin(), keys.screenMs.end());
    f.writes.insert(f.writes.end(), keys.writes.begin(), keys.writes.end());
    f.echoMs.push_back(median(echo.took));
    f.keyAboveEchoMs.push_back(median(keys.keyMs) - f.echoMs.back());
    auto typed = Steady::now();
    visit.type("Q");
    f.quitMs.push_back(visit.reap(typed));
    f.quitAboveEndMs.push_back(f.quitMs.back() - end);
    f.peakKb.push_back(static_cast<double>(visit.usage.ru_maxrss));
    auto ms = [](timeval t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    f.cpuMs.push_back(ms(visit.usage.ru_utime) + ms(visit.usage.ru_stime));
  }
  if (form == Form::Local) return;
  double hangupEnd = endFloor(form, 3, Ending::HangUp);
  f.hangupEndMs.push_back(hangupEnd);
  Visit silent(dir, cdy, form, false);
  double start = silent.reachMenu();
  if (start < 0) fail("the menu did not come to a silent terminal");
  f.silentStartMs.push_back(start);
  silent.readUntilQuiet(200ms);
  auto gone = Steady::now();
  close(silent.caller);
  silent.caller = -1;
  f.hangupMs.push_back(silent.reap(gone));
  f.hangupAboveEndMs.push_back(f.hangupMs.back() - hangupEnd);
}

// A child on the kind of connection `form` speaks: a pseudo-terminal in raw mode (local) or a
// socket (the caller's forms). In the parent, `fd` is the other end; in the child, the descriptors
// it reads and writes.
struct ConnectedChild {
  pid_t pid = -1;
  int fd = -1;
  int in = -1;
  int out = -1;
};
ConnectedChild forkOnConnection(Form form) {
  ConnectedChild c;
  int pair[2] = {-1, -1};
  if (form == Form::Local) {
    winsize size{25, 80, 0, 0};
    c.pid = forkpty(&c.fd, nullptr, nullptr, &size);
  } else {
    if (form == Form::Bbs ? !tcpPair(pair) : socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0)
      std::exit(1);
    c.pid = fork();
    c.fd = pair[1];
  }
  if (c.pid == 0) {
    if (form != Form::Local) close(pair[1]);  // the other end is the parent's alone
    c.in = form == Form::Local ? 0 : pair[0];
    c.out = form == Form::Local ? 1 : pair[0];
    if (form == Form::Local) {
      termios raw{};
      tcgetattr(0, &raw);
      cfmakeraw(&raw);
      tcsetattr(0, TCSANOW, &raw);
    }
  } else if (form != Form::Local) {
    close(pair[0]);
  }
  return c;
}

Echo::Echo(Form form) {
  ConnectedChild child = forkOnConnection(form);
  if (child.pid == 0) {
    char byte = 0;
    while (read(child.in, &byte, 1) == 1)
      if (write(child.out, &byte, 1) != 1) break;
    _exit(0);
  }
  pid_ = child.pid;
  fd_ = child.fd;
  fcntl(fd_, F_SETFD, FD_CLOEXEC);  // not the door's to hold
}

Echo::~Echo() {
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  close(fd_);
}

void Echo::sample() {
  std::this_thread::sleep_for(50ms);
  auto sent = Steady::now();
  if (write(fd_, "V", 1) != 1) return;
  pollfd p{fd_, POLLIN, 0};
  poll(&p, 1, 1000);
  char buffer[16];
  if (read(fd_, buffer, sizeof buffer) <= 0) return;
  took.push_back(msSince(sent, Steady::now()));
}

// The floor under "Q -> process gone": a program that ends at the first byte it reads, started
// on the same kind of connection, its end seen through its pidfd. It is a program of its own,
// linked as cdy is: a process forked from this benchmark would take the benchmark's larger
// address space down with it. What the door takes above it is its own exit's work and its own
// memory's. Under a hang-up the floor program's read sees the end of the input instead.
double endFloor(Form form, int samples, Ending ending) {
  std::vector<double> took;
  for (int i = 0; i < samples; ++i) {
    ConnectedChild child = forkOnConnection(form);
    if (child.pid == 0) {
      if (child.in != 0) dup2(child.in, 0);
      execl(CADETRY_END_FLOOR_PATH, CADETRY_END_FLOOR_PATH, static_cast<char*>(nullptr));
      _exit(127);
    }
    int fd = child.fd;
    int ended = pidfdOf(child.pid);
    std::this_thread::sleep_for(50ms);
    auto sent = Steady::now();
    if (ending == Ending::HangUp) {
      close(fd);
      fd = -1;
    } else if (write(fd, "Q", 1) != 1) {
      break;
    }
    pollfd p{ended, POLLIN, 0};
    poll(&p, 1, 1000);
    took.push_back(msSince(sent, Steady::now()));
    int status = 0;
    waitpid(child.pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
      fail(CADETRY_END_FLOOR_PATH " did not start");
    close(ended);
    if (fd >= 0) close(fd);
  }
  return median(took);
}

}  // namespace

int main(int argc, char** argv) {
  int visits = argc > 1 ? std::atoi(argv[1]) : 7;
  fs::path dir = makeDirectory();
  std::vector<std::string> cdys = programs();
  std::map<std::string, std::map<Form, Figures>> figures;
  // Two builds take turns going first, so that neither always runs on a warmer machine.
  for (int i = 0; i < visits; ++i)
    for (Form form : FORMS)
      for (std::size_t k = 0; k < cdys.size(); ++k) {
        const std::string& cdy = cdys[i % 2 ? cdys.size() - 1 - k : k];
        oneVisit(dir, cdy, form, figures[cdy][form]);
      }
  for (const std::string& cdy : cdys) {
    std::printf("%s\nmedians of %d visits each          local   socket    stdio      bbs\n",
                cdy.c_str(), visits);
    auto row = [&](const char* name, std::vector<double> Figures::*field, double scale = 1) {
      std::printf("%-34s", name);
      for (Form form : FORMS) {
        const std::vector<double>& v = figures[cdy][form].*field;
        if (v.empty() || (field == &Figures::writes && form == Form::Bbs))
          std::printf("        -");
        else
          std::printf(" %8.2f", median(v) * scale);
      }
      std::printf("\n");
    };
    row("start-up to menu, answering (ms)", &Figures::startMs);
    row("start-up to menu, silent (ms)", &Figures::silentStartMs);
    row("key -> first byte (ms)", &Figures::keyMs);
    row("  an echo's round trip", &Figures::echoMs);
    row("  the same, alone before the visit", &Figures::echoAloneMs);
    row("  above the echo, visit by visit", &Figures::keyAboveEchoMs);
    row("key -> whole status screen (ms)", &Figures::screenMs);
    row("writes per status screen", &Figures::writes);
    row("Q -> process gone (ms)", &Figures::quitMs);
    row("  the least a program takes to end", &Figures::endMs);
    row("  above it, visit by visit", &Figures::quitAboveEndMs);
    row("hang-up -> process gone (ms)", &Figures::hangupMs);
    row("  the least, at a hang-up", &Figures::hangupEndMs);
    row("  above it, visit by visit", &Figures::hangupAboveEndMs);
    row("processor time per visit (ms)", &Figures::cpuMs);
    row("peak resident memory (MB)", &Figures::peakKb, 1.0 / 1024);
  }
  fs::remove_all(dir);
  return 0;
}
