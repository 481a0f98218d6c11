/*
 * Runs a program on a pseudo-terminal of its own, types keys to it and keeps what it paints in two
 * forms: the raw bytes, which waitFor searches once squeezed, and a grid of cells, which
 * waitForScreen and play look at. readSome and readWaiting append to both, so the two never drift
 * apart. The waits loop over the same steps: test the condition, see whether the child has ended,
 * check the deadline, read a little more. play and reachMenu sit on top and choose each key from
 * the prompt on the screen, so they need the program to be waiting for a key first.
 */
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

namespace cdy::e2e {
namespace {

// Drops CSI and other escape sequences.
std::string withoutEscapes(std::string_view text) {
  // A sequence cut off at the end of the text is swallowed whole. That does no harm to waitFor,
  // which squeezes all of the raw output again after each read and so sees the sequence complete
  // later.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\x1B') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '[') {
      // Steps past the bracket before scanning, because '[' is 0x5B and would itself pass for the
      // final byte.
      i += 2;
      while (i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7E)) ++i;
    } else if (i + 1 < text.size() && text[i + 1] == ']') {
      while (i < text.size() && text[i] != '\x07') ++i;
    } else {
      ++i;
    }
  }
  return out;
}

}  // namespace

// "Your Command [Q]" becomes "YourCommand[Q]", whether the gaps were painted as blanks or jumped
// over with cursor moves.
std::string squeeze(std::string_view text) {
  std::string out;
  for (char c : withoutEscapes(text)) {
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') out.push_back(c);
  }
  return out;
}

// argv must not be empty, and its first element is the path to execute, since execv does not
// search PATH. A child that cannot change directory exits with 126, one that cannot execute with
// 127, and waitForExit reports these like any other exit code.
PtySession::PtySession(const std::vector<std::string>& argv,
                       const std::filesystem::path& workingDirectory) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ == 0) {
    if (chdir(workingDirectory.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm", 1);
    std::vector<char*> args;
    // execv wants writable, null-terminated pointers. They point into this copy, so it must not
    // change once args is being filled.
    std::vector<std::string> copy = argv;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  // O_NOCTTY keeps the child's terminal from becoming the test's own controlling terminal. If the
  // open fails, slave_ stays -1 and keysTaken can no longer hold typing back.
  if (master_ >= 0) {
    char name[128] = {};
    if (ptsname_r(master_, name, sizeof name) == 0)
      slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
}

PtySession::~PtySession() {
  // A negative status_ means the child has not been reaped. After reaping, its pid may belong to
  // another process and must not be signalled.
  if (child_ > 0 && status_ < 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

bool PtySession::readSome(std::chrono::milliseconds timeout) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) {
    // The terminal's other side is closed: nothing more will come, but the wait goes on until
    // the child is seen to end.
    std::this_thread::sleep_for(std::min(timeout, std::chrono::milliseconds(10)));
    return false;
  }
  // A read may end in the middle of an escape sequence or a character; the screen model holds the
  // incomplete part until the next feed.
  raw_.append(buffer, static_cast<std::size_t>(n));
  screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  return true;
}

void PtySession::readWaiting() {
  std::string bytes = testing::waitingBytes(master_);
  raw_ += bytes;
  screen_.feed(bytes);
}

// The child can be reaped only once, so the status is kept and later calls answer from it. Wait
// statuses are not negative, which leaves -1 free to mean still running.
bool PtySession::ended() {
  if (status_ < 0) {
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) status_ = status;
  }
  return status_ >= 0;
}

bool PtySession::keysTaken() const {
  if (slave_ < 0) return true;
  // A poll moves typed keys still on their way into the terminal's queue; then the queue tells.
  pollfd p{slave_, POLLIN, 0};
  poll(&p, 1, 0);
  int waiting = 0;
  // A failed ioctl counts as keys still waiting.
  return ioctl(slave_, FIONREAD, &waiting) == 0 && waiting == 0;
}

pid_t PtySession::program() {
  // Looked up again on each call until a grandchild exists, then remembered. Until then the
  // started program itself is the one observed.
  if (program_ <= 0) program_ = grandchild();
  return program_ > 0 ? program_ : child_;
}

bool PtySession::waitFor(std::string_view text, std::chrono::milliseconds timeout) {
  std::string needle = squeeze(text);
  auto found = [&] {
    // searchFrom_ moves past each match, so waiting twice for the same text needs it painted
    // twice. With "abPIN" squeezed and "PIN" wanted, the match is at 2 and the next search starts
    // at 5. A failed search leaves the position alone.
    std::size_t at = squeeze(raw_).find(needle, searchFrom_);
    if (at == std::string::npos) return false;
    searchFrom_ = at + needle.size();
    return true;
  };
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!found()) {
    if (ended()) {
      readWaiting();  // all the program wrote before it ended is there to be read
      return found();
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Short reads, so that the end of the child is noticed well before a long deadline.
    readSome(std::min(left, std::chrono::milliseconds(100)));
  }
  return true;
}

void PtySession::type(std::string_view keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) {
      // The result is ignored: if the wait times out, the key is sent anyway. Nothing waits after
      // the last key; that is left to waitForKeyWait.
      testing::waitUntil([&] {
        readSome(std::chrono::milliseconds(0));  // a full terminal must not hold the program up
        return keysTaken() || ended();
      });
    }
    (void)!write(master_, &keys[i], 1);
  }
}

int PtySession::waitForExit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!ended()) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    readSome(std::chrono::milliseconds(50));
  }
  readWaiting();
  // A death by signal is reported the way shells do it: SIGKILL, number 9, gives 137.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

bool PtySession::waitForKeyWait(std::chrono::milliseconds timeout) {
  // The keys must have been read first: a wait seen after that is the wait for the next key,
  // and the program paints the screen before each wait.
  return waitForProgram(
      [this] { return keysTaken() && activity() == testing::Activity::WaitingForInput; }, timeout);
}

bool PtySession::waitForActivity(testing::Activity wanted, std::chrono::milliseconds timeout) {
  return waitForProgram([&] { return activity() == wanted; }, timeout);
}

testing::Activity PtySession::activity() {
  pid_t pid = program();
  testing::Activity now = testing::activityOf(pid);
  // The flag limits this to one failure per session and also makes waitForProgram give up instead
  // of running to its deadline.
  if (now == testing::Activity::Unknown && !activityHidden_) {
    activityHidden_ = true;
    ADD_FAILURE() << "cannot see what process " << pid << " waits in: /proc/" << pid
                  << "/syscall is not readable here";
  }
  return now;
}

bool PtySession::waitForProgram(const std::function<bool()>& state,
                                std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (state()) {
      readWaiting();
      return true;
    }
    if (ended() || activityHidden_ || std::chrono::steady_clock::now() > deadline) {
      readWaiting();
      return false;
    }
    readSome(std::chrono::milliseconds(1));  // meanwhile, so a full terminal never stalls it
  }
}

pid_t PtySession::grandchild() const { return testing::firstChildOf(child_); }

bool PtySession::waitForScreen(std::string_view text, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // Unlike waitFor, this keeps no position: text already on the screen matches at once, and blanks
  // must match exactly.
  while (!screen_.shows(text)) {
    if (ended()) {
      readWaiting();
      return screen_.shows(text);
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    readSome(std::chrono::milliseconds(100));
  }
  return true;
}

TerminalModel::TerminalModel() : cells_(25, std::vector<std::string>(80, " ")) {}

void TerminalModel::put(std::string glyph) {
  // Column 81 means the last cell was just filled. The wrap is put off until another glyph comes,
  // so a full row does not move the cursor down by itself. On row 25 nothing scrolls and the row
  // is overwritten from its start.
  if (column_ > 80) {
    column_ = 1;
    if (row_ < 25) ++row_;
  }
  cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] =
      std::move(glyph);
  ++column_;
}

void TerminalModel::control(char final, const std::string& parameters) {
  std::vector<int> numbers;
  std::string current;
  // The added semicolon closes the last number: "12;40" gives 12 and 40. An empty parameter
  // becomes 0, and a '?' is skipped.
  for (char c : parameters + ";") {
    if (c == ';') {
      numbers.push_back(current.empty() ? 0 : std::atoi(current.c_str()));
      current.clear();
    } else if (c >= '0' && c <= '9') {
      current.push_back(c);
    }
  }
  auto number = [&](std::size_t i, int fallback) {
    // Zero counts as not given, so a bare 'H' goes to row 1, column 1.
    return i < numbers.size() && numbers[i] > 0 ? numbers[i] : fallback;
  };
  switch (final) {
    case 'H':  // cursor position
    case 'f':
      row_ = std::clamp(number(0, 1), 1, 25);
      column_ = std::clamp(number(1, 1), 1, 80);
      break;
    case 'C':  // cursor forward
      column_ = std::min(column_ + number(0, 1), 81);
      break;
    case 'J':  // erase the screen
      if (number(0, 0) == 2) {
        for (auto& r : cells_) std::fill(r.begin(), r.end(), " ");
      }
      break;
    case 'K':  // erase to the end of the line
      for (int c = column_; c <= 80; ++c) {
        cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(c - 1)] = " ";
      }
      break;
    default:  // renditions, cursor visibility: nothing to keep
      break;
  }
}

void TerminalModel::feed(std::string_view bytes) {
  for (char c : bytes) {
    if (!pending_.empty() && pending_[0] == '\x1B') {
      pending_.push_back(c);
      // Only sequences opened by '[' are followed further; any other ends with its second byte.
      if (pending_.size() == 2 && c != '[') {
        pending_.clear();
      } else if (pending_.size() > 2 && c >= 0x40 && c <= 0x7E) {
        // Cuts off the two opening bytes and the final one: ESC "[5;9H" is six bytes long, and the
        // three from index 2 are "5;9".
        control(c, pending_.substr(2, pending_.size() - 3));
        pending_.clear();
      }
      continue;
    }
    auto byte = static_cast<unsigned char>(c);
    if (!pending_.empty()) {
      pending_.push_back(c);
      auto lead = static_cast<unsigned char>(pending_[0]);
      // The lead byte tells the length of the UTF-8 character: 0xE2 means three bytes, which
      // together fill one cell.
      std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      if (pending_.size() == length) put(std::exchange(pending_, {}));
      continue;
    }
    if (c == '\x1B' || byte >= 0xC0) {
      pending_.push_back(c);
    } else if (c == '\r') {
      column_ = 1;
    } else if (c == '\n') {
      // The column is kept; only a carriage return resets it.
      if (row_ < 25) ++row_;
    } else if (byte >= 0x20 && byte < 0x80) {
      put(std::string(1, c));
    }
  }
}

// The row must be 1 to 25, as the index is not checked.
std::string TerminalModel::row(int row) const {
  std::string out;
  for (const std::string& cell : cells_[static_cast<std::size_t>(row - 1)]) out += cell;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string TerminalModel::text() const {
  std::string out;
  for (int r = 1; r <= 24; ++r) out += row(r) + "\n";
  return out;
}

bool TerminalModel::shows(std::string_view text) const {
  // Rows are joined by line ends, so a phrase that wraps onto the next row is not found.
  return this->text().find(text) != std::string::npos;
}

namespace {

// What the screen asks for once the program waits for a key.
enum class Asks { Pause, Choice, Inspection, Menu, Unknown };

Asks whatTheScreenAsks(const TerminalModel& screen) {
  // The order matters when several of these texts are on the screen together: a pause is answered
  // first, and the menu counts only when nothing above it shows.
  if (screen.shows("<10-4>")) return Asks::Pause;
  if (screen.shows("Which Item Would You Like To Improve") ||
      screen.shows("You Don't Have Any Time To Improve")) {
    return Asks::Inspection;
  }
  if (screen.shows("Your Choice")) return Asks::Choice;
  if (screen.shows("Your Command")) return Asks::Menu;
  return Asks::Unknown;
}

}  // namespace

void play(PtySession& visit, const std::string& command, const std::string& choices) {
  SCOPED_TRACE("command " + command);
  std::size_t nextChoice = 0;
  std::string keys = command;
  for (int step = 0; step < 40; ++step) {
    // With no command, the first step types nothing and judges the screen as it stands, which is
    // how reachMenu uses it.
    if (!keys.empty()) {
      visit.type(keys);
      ASSERT_TRUE(visit.waitForKeyWait()) << visit.screen().text();
    }
    switch (whatTheScreenAsks(visit.screen())) {
      case Asks::Pause:
        keys = " ";
        break;
      case Asks::Inspection:
        keys = "Q";
        break;
      case Asks::Choice:
        // With choices "AB", the first two choice prompts get A and B, and later ones get Q.
        keys = nextChoice < choices.size() ? std::string(1, choices[nextChoice++]) : "Q";
        break;
      case Asks::Menu:
        return;
      case Asks::Unknown:
        FAIL() << "no prompt on the screen:\n" << visit.screen().text();
    }
  }
  FAIL() << "the event did not return to the menu:\n" << visit.screen().text();
}

void reachMenu(PtySession& visit) {
  ASSERT_TRUE(visit.waitForScreen("Your Command")) << visit.screen().text();
  // The prompt text can appear before painting is finished, and play reads the screen at once, so
  // the key wait has to come first.
  ASSERT_TRUE(visit.waitForKeyWait()) << visit.screen().text();
  play(visit, "", "");
}

std::string PtySession::plainOutput() const { return withoutEscapes(raw_); }

}  // namespace cdy::e2e
