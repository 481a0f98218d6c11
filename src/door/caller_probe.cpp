#include "door/caller_probe.h"

#include <string_view>

#include "base/hangup.h"
#include "door/caller_keys.h"
#include "door/input.h"
#include "door/output.h"

namespace cdy {
namespace {

constexpr std::chrono::milliseconds RIP_ANSWER_WAIT{222};
constexpr std::chrono::milliseconds RIP_POLL_WAIT{2};
constexpr int RIP_LAST_POLL = 666;
constexpr int RIP_MOST_BYTES = 13;
constexpr int RIP_RELEASE_EVERY = 50;
// How long the rest of a position report begun at the probe's end is waited for, so none of it
// is left on the line to be read as keys.
constexpr std::chrono::milliseconds REPORT_REST_WAIT{250};

constexpr std::string_view RIP_HIDE = "\x1B[0;30m\x0D\x0A";
constexpr std::string_view RIP_QUERY = "\x1B[!";
constexpr std::string_view POSITION_REQUEST = "\x1B[6n";
// "é" in UTF-8 between two position requests, then the line cleared of it (a CP437 terminal
// shows two characters there).
constexpr std::string_view CHARSET_TEST = "\xC3\xA9\x1B[6n\r\x1B[K";

bool isReportByte(uint8_t b) { return (b >= '0' && b <= '9') || b == ';'; }

// The column of a complete report "ESC [ row ; column R".
std::optional<int> reportColumn(std::string_view report) {
  std::size_t semicolon = report.find(';');
  if (semicolon == std::string_view::npos || semicolon == 2) return std::nullopt;
  std::string_view digits = report.substr(semicolon + 1, report.size() - semicolon - 2);
  if (digits.empty() || digits.size() > 4 || digits.find(';') != std::string_view::npos)
    return std::nullopt;
  int column = 0;
  for (char c : digits) column = column * 10 + (c - '0');
  return column;
}

// A byte from the caller for the probe; none when none came (a NUL byte did come).
std::optional<uint8_t> takeRipByte(KeyInput& in, Transport& port) {
  if (!port.byteWaiting()) return std::nullopt;
  in.noteFromCaller(true);
  return port.receiveByte();
}

struct ProbeRun {
  ProbeAnswers answers;
  std::size_t reportsWanted = 1;

  // The answers say all the probe asks: more than a RIP answer's bytes, or every position report
  // with no RIP answer before it.
  bool answered() const {
    if (answers.reply().size() > static_cast<std::size_t>(RIP_MOST_BYTES)) return true;
    return answers.columns().size() >= reportsWanted && answers.reply().compare(0, 3, "RIP") != 0;
  }
};

// Takes the bytes that have come, one at a time, until the probe is answered; true when a byte
// came.
bool takeWaiting(Door& door, ProbeRun& run) {
  bool came = false;
  while (!run.answered()) {
    std::optional<uint8_t> byte = takeRipByte(door.input(), door.line());
    if (!byte) break;
    came = true;
    run.answers.feed(*byte, door.clock().steadyNow());
  }
  return came;
}

// Waits until `end` for answers, taking them as they come.
void waitForAnswers(Door& door, ProbeRun& run, Instant end) {
  for (;;) {
    door.output().checkCarrier();
    takeWaiting(door, run);
    if (run.answered()) return;
    int left = millisecondsUntil(end, door.clock().steadyNow());
    if (left <= 0) return;
    waitForCaller(door, std::chrono::milliseconds(left));
  }
}

}  // namespace

void ProbeAnswers::feed(uint8_t byte, Instant now) {
  if (byte == 0) return;
  if (held_.empty()) {
    if (byte == 0x1B)
      held_.push_back(static_cast<char>(byte));
    else
      reply_.push_back(static_cast<char>(byte));
    return;
  }
  held_.push_back(static_cast<char>(byte));
  if (held_.size() == 2) {
    if (byte != '[') release();
    return;
  }
  if (isReportByte(byte) && held_.size() < 16) return;
  std::optional<int> column = byte == 'R' ? reportColumn(held_) : std::nullopt;
  if (!column) {
    release();
    return;
  }
  held_.clear();
  columns_.push_back(*column);
  if (!firstPosition_) firstPosition_ = now;
}

void ProbeAnswers::release() {
  reply_ += held_;
  held_.clear();
}

CallerProbe detectRip(Door& door, bool askCharset) {
  CallerProbe result;
  if (door.output().localOnly()) return result;
  door.output().sendRemote(RIP_HIDE);
  door.showNotice("");
  door.showNotice("Checking for RIP");
  door.output().sendRemote(RIP_QUERY);
  door.output().sendRemote(POSITION_REQUEST);
  if (askCharset) door.output().sendRemote(CHARSET_TEST);
  door.output().flushCaller();
  Instant sent = door.clock().steadyNow();

  ProbeRun run;
  run.reportsWanted = askCharset ? 2 : 1;
  door.input().noteFromCaller(false);
  // The terminal's time to answer, its answers taken as they come.
  waitForAnswers(door, run, sent + RIP_ANSWER_WAIT);
  for (int polls = 1; polls <= RIP_LAST_POLL + 1 && !run.answered(); ++polls) {
    door.output().checkCarrier();
    if (!takeWaiting(door, run) && polls % RIP_RELEASE_EVERY == 0) releaseTimeSlice(door);
    if (run.answered()) break;
    door.clock().delay(RIP_POLL_WAIT);
  }

  result.rip = run.answers.reply().compare(0, 3, "RIP") == 0;
  if (result.rip) {
    door.showNotice("Rip Detected");
    if (std::optional<uint8_t> byte = takeRipByte(door.input(), door.line()))
      run.answers.feed(*byte, door.clock().steadyNow());
  }
  if (run.answers.holding()) {
    // A report begun: its rest is taken, so none of it is read as keys.
    Instant end = door.clock().steadyNow() + REPORT_REST_WAIT;
    while (run.answers.holding() && millisecondsUntil(end, door.clock().steadyNow()) > 0) {
      door.output().checkCarrier();
      if (std::optional<uint8_t> byte = takeRipByte(door.input(), door.line()))
        run.answers.feed(*byte, door.clock().steadyNow());
      else
        waitForCaller(door, RIP_POLL_WAIT);
    }
    run.answers.release();
  }

  if (std::optional<Instant> first = run.answers.firstPosition())
    result.roundTrip = std::chrono::duration_cast<std::chrono::microseconds>(*first - sent);
  const std::vector<int>& columns = run.answers.columns();
  if (askCharset && columns.size() >= 2) result.utf8 = columns[1] - columns[0] == 1;
  door.output().printLine("");
  return result;
}

}  // namespace cdy
