// Whole visits as the processes see them: cdy started as the host starts it, on a data directory
// pxhost makes, the sysop's terminal a pseudo-terminal of 80x25. Run by hand:
//   build/default/bench_visit_process [visits, default 5]
// Measured, medians over the visits:
// - peak resident memory of a local visit (to the menu, the status screen, quit);
// - key -> first byte: "V" typed at the menu until the first byte of the status screen arrives,
//   on the sysop's terminal in a local visit and at the caller in a remote one;
// - writes per full status screen at the caller: the caller is a SOCK_SEQPACKET socket handed over
//   as descriptor 3, so each write of the door arrives as one message.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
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

struct Visit {
  pid_t pid = -1;
  int terminal = -1;  // the sysop's terminal
  int caller = -1;    // the caller's end of the connection, remote visits only
  std::string seen;   // what the watched side received so far
  rusage usage{};

  // A local visit, or a remote one with the caller on descriptor 3.
  Visit(const fs::path& dir, bool remote) {
    int pair[2] = {-1, -1};
    if (remote && socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0) std::exit(1);
    std::ofstream(dir / "PX.1") << (remote ? "DESCRIPTOR 3\r\n" : "");
    winsize size{25, 80, 0, 0};
    pid = forkpty(&terminal, nullptr, nullptr, &size);
    if (pid == 0) {
      if (remote) dup2(pair[0], 3);
      if (chdir(dir.c_str()) != 0) _exit(126);
      execl(CADETRY_CDY_PATH, CADETRY_CDY_PATH, "1", "0", "0", "4", "3", "60", remote ? "1" : "0",
            "0", "0", "0", "0", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (remote) {
      close(pair[0]);
      caller = pair[1];
    }
  }
  ~Visit() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    close(terminal);
    if (caller >= 0) close(caller);
  }
  int watched() const { return caller >= 0 ? caller : terminal; }
  void type(const char* key) {
    if (write(watched(), key, 1) != 1) std::exit(1);
  }

  // Reads what comes for up to `wait`; the sysop's terminal is drained all along. The number of
  // reads (writes of the door, on the caller's socket) that brought something.
  int readFor(std::chrono::milliseconds wait, Steady::time_point* firstAt = nullptr,
              const char* until = nullptr) {
    int reads = 0;
    auto deadline = Steady::now() + wait;
    while (Steady::now() < deadline) {
      if (until && seen.find(until) != std::string::npos) break;
      pollfd p[2] = {{terminal, POLLIN, 0}, {caller, POLLIN, 0}};
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count());
      if (poll(p, caller >= 0 ? 2 : 1, std::max(left, 0)) <= 0) continue;
      char buffer[65536];
      for (int i = 0; i < 2; ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
        ssize_t n = read(p[i].fd, buffer, sizeof buffer);
        if (n <= 0) return reads;
        if (p[i].fd != watched()) continue;
        if (reads++ == 0 && firstAt) *firstAt = Steady::now();
        seen.append(buffer, static_cast<std::size_t>(n));
      }
    }
    return reads;
  }
  // Reads until the window has been quiet for `quiet`.
  int readUntilQuiet(std::chrono::milliseconds quiet, Steady::time_point* firstAt = nullptr) {
    int reads = 0;
    for (int got = readFor(quiet, firstAt); got > 0; got = readFor(quiet)) reads += got;
    return reads;
  }
  bool reachMenu() {
    readFor(30s, nullptr, "Command");
    return seen.find("Command") != std::string::npos;
  }
  // Quits at the menu; the peak resident set in B, or -1.
  long quit() {
    type("Q");
    int status = 0;
    auto deadline = Steady::now() + 20s;
    while (Steady::now() < deadline) {
      readFor(50ms);
      if (wait4(pid, &status, WNOHANG, &usage) == pid) {
        pid = -1;
        return usage.ru_maxrss;
      }
    }
    return -1;
  }
};

struct Figures {
  std::vector<double> peakKb, keyMs, writes;
};

void oneVisit(const fs::path& dir, bool remote, Figures& f) {
  Visit visit(dir, remote);
  if (!visit.reachMenu()) {
    std::fprintf(stderr, "the menu did not come\n");
    std::exit(1);
  }
  visit.readUntilQuiet(300ms);
  visit.seen.clear();
  auto typed = Steady::now();
  Steady::time_point first{};
  visit.type("V");
  int writes = visit.readUntilQuiet(500ms, &first);  // the status screen, up to its key wait
  f.keyMs.push_back(std::chrono::duration<double, std::milli>(first - typed).count());
  f.writes.push_back(writes);
  for (int i = 0; i < 5 && (visit.seen.clear(), true); ++i) {  // back to the menu
    visit.type(" ");
    visit.readUntilQuiet(300ms);
    if (visit.seen.find("Command") != std::string::npos) break;
  }
  f.peakKb.push_back(static_cast<double>(visit.quit()));
}

}  // namespace

int main(int argc, char** argv) {
  int visits = argc > 1 ? std::atoi(argv[1]) : 5;
  fs::path dir = makeDirectory();
  Figures local, remote;
  for (int i = 0; i < visits; ++i) {
    oneVisit(dir, false, local);
    oneVisit(dir, true, remote);
  }
  std::printf("peak resident memory, local visit:  %6.2f MB (median of %d)\n",
              median(local.peakKb) / 1024, visits);
  std::printf("peak resident memory, remote visit: %6.2f MB\n", median(remote.peakKb) / 1024);
  std::printf("key -> first byte, local:  %7.2f ms (median)\n", median(local.keyMs));
  std::printf("key -> first byte, remote: %7.2f ms (median)\n", median(remote.keyMs));
  std::printf("writes per full status screen at the caller: %.0f (median)\n",
              median(remote.writes));
  fs::remove_all(dir);
  return 0;
}
